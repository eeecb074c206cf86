/*
 * Runs the generic search on a worker and publishes its outcome. The first lambda given to
 * runInBackground does the blocking query; the second stores the list or reports the error. A null
 * database is accepted at construction and only turns up as a failed search.
 */
#include "features/search/search_controller.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/search/generic_search.h"
#include "stores/database/velmora_database.h"

namespace velmora {

SearchController::SearchController(std::shared_ptr<DatabaseExecutor> database, QObject *parent)
    : QObject(parent), m_database(std::move(database))
{
}

std::shared_ptr<SearchController> SearchController::fromRegistry(ServiceRegistry &registry)
{
    return std::make_shared<SearchController>(registry.tryFind<VelmoraDatabase>());
}

void SearchController::search(const QString &text, std::function<void(const VoidResult &)> onDone)
{
    // The worker lambda holds its own copies of the database pointer and the text, so it reads no
    // member and keeps the database alive while it runs.
    runInBackground(
        this,
        [database = m_database, text]() -> Result<QList<ValueMap>> {
            if (!database)
                return Failure(
                    QStringLiteral("The database is not registered"), FailureKind::state);
            return performGenericSearch(*database, text);
        },
        [this, onDone = std::move(onDone)](Result<QList<ValueMap>> found) {
            if (!found) {
                getLogger("search").warning(
                    QStringLiteral("Generic search failed"), found.error().message);
                Q_EMIT searchFailed(found.error().message);
                if (onDone)
                    onDone(found.error());
                return;
            }
            // The list is replaced before the signal, so a slot that calls results() sees the new
            // hits; onDone runs last.
            m_results = std::move(found.value());
            Q_EMIT resultsChanged();
            if (onDone)
                onDone(VoidResult {});
        });
}

void registerSearchServices(ServiceRegistry &registry)
{
    // The factory holds a reference, so the registry must still exist at the first lookup.
    registry.lazyPut<SearchController>(
        [&registry] { return SearchController::fromRegistry(registry); });
}

} // namespace velmora

#include "moc_search_controller.cpp"
