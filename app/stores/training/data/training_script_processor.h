// Training session model and store.
#pragma once

#include "core/foundation/types/value.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace velmora {

/// Runs the user's session scripts on a session's domain-prefixed map. The default keeps the
/// map as it is; the custom-metrics area registers the real one.
class TrainingScriptProcessor
{
public:
    virtual ~TrainingScriptProcessor() = default;
    /// The map after every session script ran; script errors are recorded in the map under
    /// "_script_processing_errors_<name>" / "_script_processing_error_general".
    virtual ValueMap applySessionScripts(ValueMap sessionMap) { return sessionMap; }
    /// The same for many sessions at once: the scripts are read once for all of them.
    virtual std::vector<ValueMap> applySessionScriptsToAll(std::vector<ValueMap> sessionMaps)
    {
        for (ValueMap &map : sessionMaps)
            map = applySessionScripts(std::move(map));
        return sessionMaps;
    }
    /// The names of the user's session scripts.
    virtual QStringList sessionScriptNames() { return {}; }
    /// The map after the one session script of that name ran (merged with what it returned);
    /// none when there is no such script or its run failed.
    virtual std::optional<ValueMap> applySessionScript(const QString &name, ValueMap sessionMap)
    {
        (void)name;
        (void)sessionMap;
        return std::nullopt;
    }
};

} // namespace velmora
