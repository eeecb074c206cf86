#pragma once

#include "stores/samples/duckdb/sample_codes.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

/// The read that takes sessions again in time order: its condition and its order.
struct SortedSessionReread
{
    QString where;
    QString order;
};

/// A walk over sessions' rows as they stream from the store stops at a session whose rows come
/// out of time order (older stores). This starts those walks again (`reset`) and gives the read
/// that takes their sessions sorted; nothing when every session came in order.
template<typename Walk, typename Id, typename Reset>
std::optional<SortedSessionReread> takeDisorderedSessionWalks(
    std::vector<Walk> &walks, const std::vector<Id> &sessionIds, Reset reset)
{
    QStringList again;
    for (size_t i = 0; i < walks.size(); ++i)
        if (walks[i].disordered) {
            again << QString::number(sessionIds[i]);
            reset(walks[i]);
        }
    if (again.isEmpty())
        return std::nullopt;
    return SortedSessionReread {
        QStringLiteral("duckdb_session_id IN (%1)").arg(again.join(QStringLiteral(", "))),
        QStringLiteral(" ORDER BY duckdb_session_id, timestamp, rowid")};
}

/// Doubles every single quote, for text a caller encloses in single quotes. The sample store
/// binds its values instead; this stays for SQL text that other areas still compose.
QString escapeSql(const QString &text);

/// Turns integration source keys into sample-store codes (see sample_codes.h).
class IntegrationTypeConverter
{
public:
    int toSql(const QString &sourceKey) const { return sourceToInt(sourceKey); }
};

/// A value fits an unsigned column of `maxValue` only when finite, whole-numbered after
/// truncation and within 0..maxValue; anything else is stored as NULL rather than failing the
/// whole write.
inline std::optional<int64_t> fitUnsigned(double value, int64_t maxValue)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double t = std::trunc(value);
    if (t < 0 || t > double(maxValue))
        return std::nullopt;
    return int64_t(t);
}

/// For the kill tests: in a process started with VELMORA_FAULT_POINT set to `name`, prints
/// "fault point <name>" to standard error and waits there to be killed. Otherwise returns.
void waitAtFaultPoint(const char *name);

inline std::optional<double> finiteOrNull(double value)
{
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace velmora
