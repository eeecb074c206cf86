#pragma once

#include <QString>

namespace velmora {

/// Why the zones of intervals.icu did not reach the profile.
struct SyncZonesFailure
{
    enum class Kind {
        network, // the sport settings could not be obtained
        save, // the profile could not be loaded, updated or saved
    };
    Kind kind = Kind::network;
    QString message;

    static SyncZonesFailure networkFailure(QString message)
    {
        return {Kind::network, std::move(message)};
    }
    static SyncZonesFailure saveFailure(QString message)
    {
        return {Kind::save, std::move(message)};
    }
    bool isSaveFailure() const { return kind == Kind::save; }
};

} // namespace velmora
