#pragma once

#include "core/foundation/types/clock.h"
#include "query/engine/metric_query_readers.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

namespace velmora {

/// The distinct values a metric took in the last year, for the value suggestions of the filter
/// editors; tag variables come from the tag store. Answers are kept five minutes per variable.
class MetricValueSuggestionsProvider
{
public:
    using TagNameSuggestions = std::function<Result<QStringList>()>;

    MetricValueSuggestionsProvider(MetricQueryReaders readers, TagNameSuggestions tagNames,
        const Clock &clock = Clock::system());

    /// Sorted by code units; failures of the query or the tag store are returned, not cached.
    Result<QStringList> getDistinctValues(const QString &variable);

    /// The variable's value in a row as text: the key itself, else its last dot-part, else the
    /// first key ending in ".<variable>" or ".<last part>".
    static std::optional<QString> extractValue(const ValueMap &row, const QString &variable);

private:
    struct CachedSuggestions
    {
        QStringList values;
        DateTime cachedAt;
    };
    bool isExpired(const CachedSuggestions &entry) const;

    MetricQueryReaders m_readers;
    TagNameSuggestions m_tagNames;
    const Clock &m_clock;
    std::mutex m_mutex;
    QHash<QString, CachedSuggestions> m_cache;
};

} // namespace velmora
