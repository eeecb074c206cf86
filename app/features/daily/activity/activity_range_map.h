// Daily activity, stress, vitals and readiness: models, savers, syncs and the engine's readers.
#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/database/database_executor.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace velmora {

/// The query engine's "activity" rows: only the asked-for columns of each source's daily table
/// under "activity.<name>", one row per source and day, Oura then Polar then Garmin, with the
/// day's raw sample rows under "activity.duckdb_samples" when samples are asked for.
class ActivityRangeMap
{
public:
    ActivityRangeMap(DatabaseExecutor &database, ServiceRegistry &registry);

    /// Without integrations, Oura and Polar; without variables, each source's default columns.
    /// A failing source is logged and gives no rows.
    std::vector<ValueMap> operator()(const DateTime &start, const DateTime &end,
        bool getSamples = true, const std::optional<QStringList> &integrations = {},
        const std::optional<QStringList> &variables = {}) const;

private:
    DatabaseExecutor &m_database;
    ServiceRegistry &m_registry;
};

} // namespace velmora
