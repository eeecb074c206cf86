// The domain search: typed hits per domain for the assistant's attachment pickers and mentions.
#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "features/search/data/search/search_statements.h"
#include "features/search/models/domain_search_results.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace velmora {

class AbstractDashboardRepository;
class AbstractPlannedTrainingSessionRepository;
class AbstractTrainingSessionTemplateRepository;
class DatabaseExecutor;
class ServiceRegistry;

namespace domain_search {

/// The matched tags and their merged periods, handed to the relational queries.
struct TagRows
{
    std::vector<search_sql::TagMatch> rows;
    search_sql::TagRanges ranges;

    static TagRows of(std::vector<search_sql::TagMatch> rows);
};

/// The relational queries. Each takes the LIKE patterns of the text (none: no text term), the
/// matched tags (none: no widening), and pages in the statement: with a limit it reads rows
/// offset to offset + limit of its order; without one, every row. Blocking.
struct TrainingQuery
{
    static Result<SearchResultList> query(DatabaseExecutor &db,
        const std::optional<QStringList> &patterns, const std::optional<TagRows> &tags,
        std::optional<int> limit, int offset);
};

struct SleepQuery
{
    static Result<SearchResultList> queryPolar(DatabaseExecutor &db,
        const std::optional<QStringList> &patterns, const std::optional<TagRows> &tags,
        std::optional<int> limit, int offset);
    static Result<SearchResultList> queryOura(DatabaseExecutor &db,
        const std::optional<QStringList> &patterns, const std::optional<TagRows> &tags,
        std::optional<int> limit, int offset);
};

struct ActivityQuery
{
    static Result<SearchResultList> queryOura(DatabaseExecutor &db,
        const std::optional<QStringList> &patterns, const std::optional<TagRows> &tags,
        std::optional<int> limit, int offset);
    static Result<SearchResultList> queryPolar(DatabaseExecutor &db,
        const std::optional<QStringList> &patterns, const std::optional<TagRows> &tags,
        std::optional<int> limit, int offset);
};

/// The store-backed queries load everything and page in memory; a store that cannot be read
/// gives an empty list. Blocking.
struct WidgetQuery
{
    static SearchResultList search(AbstractDashboardRepository &store, std::optional<int> limit,
        int offset, const std::optional<QString> &text);
};

struct TemplateQuery
{
    static SearchResultList search(AbstractTrainingSessionTemplateRepository &store,
        std::optional<int> limit, int offset, const std::optional<QString> &text);
};

struct PlannedSessionQuery
{
    /// Without a template store the hits have no template facts.
    static SearchResultList search(AbstractPlannedTrainingSessionRepository &store,
        std::optional<int> limit, int offset, const std::optional<QString> &text,
        AbstractTrainingSessionTemplateRepository *templates);
};

/// The stores of the three file-backed domains; a null one was not registered.
struct DomainSearchStores
{
    std::shared_ptr<AbstractDashboardRepository> dashboards;
    std::shared_ptr<AbstractTrainingSessionTemplateRepository> templates;
    std::shared_ptr<AbstractPlannedTrainingSessionRepository> plannedSessions;

    static DomainSearchStores fromRegistry(ServiceRegistry &registry);
};

struct VelmoraSearchQuery
{
    /// Searches the options' domains (all six when none are named) in SearchDomain order. A
    /// failing tag query is logged and the search goes on without tags; a missing store is
    /// logged and gives its domain an empty list; a failing relational statement or an
    /// unreadable night date fails the search (logged). Blocking: call it from a worker.
    static Result<SearchResultSet> search(DatabaseExecutor &db, const DomainSearchStores &stores,
        const SearchOptions &options, const std::optional<QString> &text,
        Logger &log = getLogger("search"));
};

/// The tags any pattern matches (none without patterns); a failure is logged and gives none.
std::optional<TagRows> queryTags(
    DatabaseExecutor &db, const std::optional<QStringList> &patterns, Logger &log);

} // namespace domain_search
} // namespace velmora
