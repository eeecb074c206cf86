#pragma once

#include <QString>

#include <functional>

namespace velmora {

/// Opens a stored session's details by id. Registered by the application once the details view
/// is there, so views below it (table row menus) can offer "Show details" without linking it.
struct SessionDetailsOpener
{
    std::function<void(const QString &sessionId)> open;
};

} // namespace velmora
