// The generic search's results for the command palette.
#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace velmora {

class DatabaseExecutor;
class ServiceRegistry;

/// Holds the maps of the last completed generic search, newest first. Lives on the interface
/// thread; the search runs on a worker.
class SearchController : public QObject
{
    Q_OBJECT

public:
    /// A null database fails every search.
    explicit SearchController(
        std::shared_ptr<DatabaseExecutor> database, QObject *parent = nullptr);
    /// Over the registered database.
    static std::shared_ptr<SearchController> fromRegistry(ServiceRegistry &registry);

    const QList<ValueMap> &results() const { return m_results; }

    /// Searches in the background. On success the results are replaced and resultsChanged is
    /// emitted; on failure they stay and the error goes to onDone and searchFailed. A search
    /// that a newer one overtook reports nothing, so an older answer never replaces a newer.
    void search(const QString &text, std::function<void(const VoidResult &)> onDone = {});

Q_SIGNALS:
    void resultsChanged();
    void searchFailed(const QString &message);

private:
    std::shared_ptr<DatabaseExecutor> m_database;
    QList<ValueMap> m_results;
};

/// Registers the one SearchController, built over the database at its first lookup.
void registerSearchServices(ServiceRegistry &registry);

} // namespace velmora
