#pragma once

#include "core/foundation/types/value.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace velmora {

class ServiceRegistry;

/// velmora_query: the metric query engine over the user's stores; rows past 5,000 are cut.
Value velmoraQueryTool(ServiceRegistry &registry, const ValueMap &arguments);
/// sqlite_query: one read-only statement on a read-only connection of its own, bounded in time
/// and rows. Never throws: every failure is the failure reply.
Value sqliteQueryTool(ServiceRegistry &registry, const ValueMap &arguments);
/// get_users_metrics: the queryable-metric catalogue filtered, grouped by domain.
Value getUsersMetricsTool(ServiceRegistry &registry, const ValueMap &arguments);

/// Bounds of the read-only SQL tool.
struct SqlToolLimits
{
    int maxRows = 1000;
    std::chrono::milliseconds maxDuration {5000};
    qsizetype maxAnswerBytes = qsizetype(8) << 20; // rows past it are cut, as past maxRows
};
/// The longest text or blob a statement of the tool may make or read.
constexpr int kMaxSqlValueBytes = 1 << 20;
/// The limits sqliteQueryTool runs under (tests shorten them).
SqlToolLimits &sqlToolLimits();

/// "Column not found: <reference>" for each column the statement names that the store's
/// tables do not have; none when the statement cannot be parsed.
QStringList validateColumnReferences(const QString &sql);

constexpr int kVelmoraQueryMaxRows = 5000;

} // namespace velmora
