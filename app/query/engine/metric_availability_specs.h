// Metric query engine, metric catalogue and the local HTTP API.
#pragma once

#include "core/foundation/types/value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace velmora {

enum class DatabaseType { sqlite, duckdb };

/// One existence probe: does `table` hold a row meeting the where clause with every required
/// column set? Table and column names are fixed here; only the arguments are bound.
struct TableCheck
{
    QString table;
    std::optional<QString> whereClause; // "?" placeholders, filled from whereArgs
    ValueList whereArgs;
    QStringList requiredColumns;
    DatabaseType databaseType = DatabaseType::sqlite;
};

/// A probe for the variables of a domain whose field matches; `alternatives` are tried when
/// `check` finds nothing (a value can live in more than one table).
struct ConditionalTableCheck
{
    std::optional<QString> fieldSuffix;
    std::optional<QString> fieldContains;
    TableCheck check;
    std::vector<TableCheck> alternatives;
};

struct DomainMetricAvailabilitySpec
{
    std::vector<std::pair<QString, std::vector<TableCheck>>> integrationChecks; // in order
    std::vector<ConditionalTableCheck> conditionalChecks; // first match
};

/// The probes per domain, in the order sleep, activity, training, stress, sensing.
const std::vector<std::pair<QString, DomainMetricAvailabilitySpec>> &metricAvailabilitySpecs();
const DomainMetricAvailabilitySpec *findMetricAvailabilitySpec(const QString &domain);
/// The conditional check that applies to a field of the domain, or null.
const ConditionalTableCheck *findConditionalCheck(
    const DomainMetricAvailabilitySpec &spec, const QString &field);

/// "SELECT 1 FROM <table> [WHERE <conditions>] LIMIT 1".
QString availabilityStatement(const TableCheck &check);
/// The cache key of a conditional probe: "training|training_samples|hr".
QString conditionalCacheKey(const QString &domain, const TableCheck &check);

} // namespace velmora
