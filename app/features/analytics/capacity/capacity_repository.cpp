/*
 * Holds the SQL for reading recent VO2max values and for writing and deleting a session's estimate
 * rows. It opens no transaction itself, so a caller that replaces a set must run the delete and
 * the inserts on an executor inside one. Database errors are handed back as results.
 */
#include "features/analytics/capacity/capacity_repository.h"

#include "stores/database/database_executor.h"

#include <QUuid>

#include <algorithm>

namespace velmora {

CapacityRepository::CapacityRepository(DatabaseExecutor &database, UuidGenerator uuid)
    : m_database(database), m_uuid(uuid ? std::move(uuid) : UuidGenerator([] {
          return QUuid::createUuid().toString(QUuid::WithoutBraces);
      }))
{
}

Result<std::vector<double>> CapacityRepository::getRecentSessionVo2MaxValues()
{
    // Sorting newest first lets LIMIT keep the latest ten; the list is turned round below to run
    // oldest first.
    auto rows
        = m_database.select(QStringLiteral("SELECT vo2_max FROM training_sessions WHERE vo2_max IS "
                                           "NOT NULL ORDER BY start_time DESC LIMIT 10"));
    if (!rows)
        return rows.error();
    std::vector<double> values;
    for (const auto &row : rows.value()) {
        // A value that does not read as a number is skipped, so fewer than ten may come back.
        if (auto v = row["vo2_max"].asNumber())
            values.push_back(*v);
    }
    std::reverse(values.begin(), values.end());
    return values;
}

VoidResult CapacityRepository::insertEstimate(const QString &metricType, const DateTime &recordedAt,
    const QString &sessionId, const QString &source, double value)
{
    // The placeholders are positional, so the values must follow the column order.
    auto inserted = m_database.execute(
        QStringLiteral("INSERT INTO capacity_estimates "
                       "(id, metric_type, value, source, session_id, recorded_at) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {m_uuid(), metricType, value, source, sessionId, recordedAt});
    if (!inserted)
        return inserted.error();
    return VoidResult::success();
}

VoidResult CapacityRepository::deleteSessionEstimates(const QString &sessionId)
{
    auto deleted = m_database.execute(
        QStringLiteral("DELETE FROM capacity_estimates WHERE session_id = ?"), {sessionId});
    if (!deleted)
        return deleted.error();
    return VoidResult::success();
}

} // namespace velmora
