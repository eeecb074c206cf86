// The typed hits of the domain search, one kind per domain, and the set handed to its callers.
#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace velmora::domain_search {

/// In the order in which the search visits the domains and a result set lists them.
enum class SearchDomain { training, sleep, activity, widget, template_, plannedSession };

/// Every domain, in order.
const std::vector<SearchDomain> &allSearchDomains();
/// "plannedSession": the name in maps and de-duplication keys.
QString domainName(SearchDomain domain);
/// "SearchDomain.plannedSession".
QString domainText(SearchDomain domain);

enum class SortOrder { descending };
/// "SortOrder.descending".
QString sortOrderText(SortOrder order);

struct SearchOptions
{
    /// Absent: all six.
    std::optional<std::set<SearchDomain>> domains;
    /// Also match tags by name and widen the training, sleep and activity queries to them.
    bool includeTags = false;
    /// Carried only: each domain keeps the fixed order of its query.
    SortOrder sortOrder = SortOrder::descending;
    /// Most hits per domain; absent means no limit.
    std::optional<int> limit;
    /// Hits of a domain already shown, skipped before the limit.
    int offset = 0;

    bool searches(SearchDomain domain) const { return !domains || domains->count(domain) > 0; }
};

struct TrainingData
{
    QString type;
    double distance = 0.0;
    int64_t durationSeconds = 0;
    QString integration;
    DateTime startTime;
};

struct SleepData
{
    QString type;
    DateTime date;
    /// Seconds, in both source tables.
    int64_t duration = 0;
    int64_t score = 0;
    QString integration;
};

struct ActivityData
{
    DateTime date;
    int64_t calories = 0;
    int64_t steps = 0;
    QString integration;
};

struct WidgetData
{
    QString viewName;
    ValueMap config;
};

struct TemplateData
{
};

struct PlannedSessionData
{
    DateTime scheduledDate;
    std::optional<QString> workoutType;
};

/// One hit: the fields every kind shares. Immutable once built.
class SearchResult
{
public:
    virtual ~SearchResult() = default;

    QString id;
    QString displayName;
    QString previewText;
    QList<ValueMap> tags;
    std::optional<DateTime> timestamp;

    virtual SearchDomain domain() const = 0;
    /// The kind's class name ("SleepSearchResult").
    virtual QString kindName() const = 0;

    /// "id", "domain", "displayName", "previewText", "timestamp" (ISO-8601 or null), "tags".
    ValueMap toMap() const;
    /// "<displayName> - <previewText>", or the name alone without a preview.
    QString toDisplayString() const;
    /// "<kind>(id: <id>, domain: SearchDomain.<name>)".
    QString toString() const;

protected:
    SearchResult(
        QString id, QString displayName, QString previewText, std::optional<DateTime> timestamp);
};

using SearchResultRef = std::shared_ptr<const SearchResult>;
using SearchResultList = std::vector<SearchResultRef>;

template<typename Data, SearchDomain Domain> class TypedSearchResult : public SearchResult
{
public:
    Data data;
    SearchDomain domain() const override { return Domain; }

protected:
    TypedSearchResult(QString id, QString displayName, QString previewText,
        std::optional<DateTime> timestamp, const Data &facts)
        : SearchResult(
            std::move(id), std::move(displayName), std::move(previewText), std::move(timestamp)),
          data(facts)
    {
    }
};

class TrainingSearchResult final : public TypedSearchResult<TrainingData, SearchDomain::training>
{
public:
    TrainingSearchResult(QString id, QString sport, QString previewText, TrainingData data);
    QString kindName() const override { return QStringLiteral("TrainingSearchResult"); }
};

class SleepSearchResult final : public TypedSearchResult<SleepData, SearchDomain::sleep>
{
public:
    SleepSearchResult(QString id, QString previewText, SleepData data);
    QString kindName() const override { return QStringLiteral("SleepSearchResult"); }
};

class ActivitySearchResult final : public TypedSearchResult<ActivityData, SearchDomain::activity>
{
public:
    ActivitySearchResult(QString id, QString previewText, ActivityData data);
    QString kindName() const override { return QStringLiteral("ActivitySearchResult"); }
};

class WidgetSearchResult final : public TypedSearchResult<WidgetData, SearchDomain::widget>
{
public:
    WidgetSearchResult(QString id, QString title, QString previewText, WidgetData data);
    QString kindName() const override { return QStringLiteral("WidgetSearchResult"); }
};

class TemplateSearchResult final : public TypedSearchResult<TemplateData, SearchDomain::template_>
{
public:
    TemplateSearchResult(QString id, QString title, QString previewText, DateTime createdDate);
    QString kindName() const override { return QStringLiteral("TemplateSearchResult"); }
};

class PlannedSessionSearchResult final
    : public TypedSearchResult<PlannedSessionData, SearchDomain::plannedSession>
{
public:
    PlannedSessionSearchResult(
        QString id, QString title, QString previewText, PlannedSessionData data);
    QString kindName() const override { return QStringLiteral("PlannedSessionSearchResult"); }
};

/// Newest first: a later timestamp first, undated hits after all dated ones. A strict weak
/// order, so a stable sort keeps equal hits in the order they came.
bool newerFirst(const SearchResult &a, const SearchResult &b);
/// Stable sort by newerFirst.
void sortNewestFirst(SearchResultList &hits);

using ResultsByDomain = std::map<SearchDomain, SearchResultList>;

class SearchResultSet
{
public:
    SearchResultSet() = default;
    explicit SearchResultSet(ResultsByDomain resultsByDomain);

    /// In SearchDomain order; only the searched domains.
    const ResultsByDomain &resultsByDomain() const { return m_resultsByDomain; }
    /// That domain's list; a new empty list for a domain that was not searched.
    SearchResultList getResultsForDomain(SearchDomain domain) const;
    /// A new list of every hit, newest first.
    SearchResultList allResults() const;

private:
    ResultsByDomain m_resultsByDomain;
};

namespace SearchResultMerger {
/// The same domains, each list without a second hit of one "<domain>:<id>" key.
ResultsByDomain deduplicate(const ResultsByDomain &results);
/// Every hit of every domain, newest first.
SearchResultList merge(const ResultsByDomain &results);
} // namespace SearchResultMerger

} // namespace velmora::domain_search
