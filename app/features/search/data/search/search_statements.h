// The statement pieces that the generic and the domain search share: the pattern table over one
// bound JSON list, bound id lists, the tag query and the day and time ranges of matched tags.
#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "models/tags/tag_rows.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

class DatabaseExecutor;

namespace search_sql {

/// A matching tag row with what the searches need besides its map.
struct TagHit
{
    ValueMap map;
    std::optional<QString> sessionId;
    DateTime startTime;
    DateTime endTime;
    QDate startDay;
    QDate endDay;
};

/// A tag that the typed text matched: what widens the searches, without its row map.
struct TagMatch
{
    QString id;
    std::optional<QString> sessionId;
    DateTime startTime;
    DateTime endTime;
    QDate startDay;
    QDate endDay;
};

/// Sorted, merged closed intervals; membership by binary search, so covering thousands of
/// tags costs a logarithm per row, and the statements never grow with the tags.
template<typename T> class IntervalSet
{
public:
    void add(T from, T to)
    {
        if (to < from)
            return;
        m_raw.emplace_back(from, to);
    }
    void build()
    {
        std::sort(m_raw.begin(), m_raw.end());
        for (const auto &interval : m_raw) {
            if (!m_merged.empty() && interval.first <= m_merged.back().second) {
                m_merged.back().second = std::max(m_merged.back().second, interval.second);
                continue;
            }
            m_merged.push_back(interval);
        }
        m_raw.clear();
    }
    bool isEmpty() const { return m_merged.empty(); }
    bool contains(T value) const
    {
        auto it = std::upper_bound(m_merged.begin(), m_merged.end(), value,
            [](const T &v, const std::pair<T, T> &interval) { return v < interval.first; });
        return it != m_merged.begin() && value <= std::prev(it)->second;
    }

private:
    std::vector<std::pair<T, T>> m_raw;
    std::vector<std::pair<T, T>> m_merged;
};

/// The matched day tags' periods: start and end times in stored seconds, calendar days as Julian
/// days. A tag given to a session is found through its session only.
struct TagRanges
{
    IntervalSet<int64_t> times;
    IntervalSet<int64_t> days;

    static TagRanges of(const std::vector<TagMatch> &tags);
};

/// A typed tag joined with its type, as both searches hand it out.
ValueMap tagRowMap(const TypedTag &typed);
TagHit tagHit(const TypedTag &typed);

/// Typed tag rows with a WHERE clause (starting with a blank) over the aliases t (tags) and a
/// (abstract_tags), after an optional WITH clause.
Result<std::vector<TagHit>> selectTagHits(
    DatabaseExecutor &db, const QString &where, const ValueList &params, const QString &with = {});
/// The tags whose id, type code or custom name any of the patterns matches. Reads only what
/// the widening needs: a short text can match every tag of ten years.
Result<std::vector<TagMatch>> selectTagsMatching(DatabaseExecutor &db, const Value &patterns);

/// Binds the patterns (the statement's first parameter) once per statement, not once per row.
extern const QString kWithPatterns;
/// True when any bound pattern matches one of the columns; needs kWithPatterns. Columns are
/// written with their table's alias: json_each has columns of its own ("id", "type").
QString anyPatternMatches(const QStringList &columns);
/// "<column> IN" one bound JSON list.
QString inList(const QString &column);

/// The calendar day of a stored date text ("yyyy-MM-dd", or a date-time text).
Result<QDate> dayOfText(const Value &v, const char *table);

/// The ids of the sessions linked to the tags or starting inside one of the tag times.
Result<QStringList> sessionIdsOfTags(
    DatabaseExecutor &db, const std::vector<TagMatch> &tags, const IntervalSet<int64_t> &tagTimes);
/// The keys (by keyColumn) of the rows whose calendar day one of the tag days covers; a text
/// day column must hold dates, else the read fails.
Result<QStringList> keysOnTaggedDays(DatabaseExecutor &db, const IntervalSet<int64_t> &tagDays,
    const QString &table, const QString &keyColumn, const QString &dayColumn, bool dayIsText);

} // namespace search_sql
} // namespace velmora
