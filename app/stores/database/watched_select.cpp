/*
 * Keeps the result of a select up to date by reading it again after commits. start() registers a
 * listener and does the first read; a commit that touches a watched table posts onTablesChanged()
 * to this object's thread, and readNow() runs the query in the background and emits its result.
 * The m_reading and m_stale flags allow one read at a time.
 */
#include "stores/database/watched_select.h"

#include "core/foundation/common/run_in_background.h"
#include "stores/database/velmora_database.h"

#include <QMetaObject>
#include <QPointer>

namespace velmora {

WatchedSelect::WatchedSelect(std::shared_ptr<VelmoraDatabase> database, QString sql,
    ValueList params, QStringList tables, QObject *parent)
    : WatchedSelect(
        std::move(database),
        [sql = std::move(sql), params = std::move(params)](
            DatabaseExecutor &db) { return db.select(sql, params); },
        std::move(tables), parent)
{
}

WatchedSelect::WatchedSelect(
    std::shared_ptr<VelmoraDatabase> database, Read read, QStringList tables, QObject *parent)
    : QObject(parent), m_database(std::move(database)), m_read(std::move(read)),
      m_tables(tables.begin(), tables.end()), m_requests(new QObject(this))
{
}

WatchedSelect::~WatchedSelect()
{
    cancel();
}

void WatchedSelect::start()
{
    if (m_listenerId != 0 || !m_database)
        return;
    const QSet<QString> tables = m_tables;
    // Runs on the committing thread; removal in cancel() waits for a call in progress, so this
    // object is alive whenever it runs, and a posted call is dropped with the object.
    m_listenerId = m_database->addTableChangeListener([this, tables](const QSet<QString> &changed) {
        if (changed.intersects(tables))
            QMetaObject::invokeMethod(this, &WatchedSelect::onTablesChanged, Qt::QueuedConnection);
    });
    // Read after the listener is in place, so a commit between the two still triggers another
    // read.
    readNow();
}

void WatchedSelect::cancel()
{
    if (m_listenerId == 0)
        return;
    m_database->removeTableChangeListener(m_listenerId);
    m_listenerId = 0;
    m_reading = false;
    m_stale = false;
    delete m_requests;
    m_requests = new QObject(this);
}

void WatchedSelect::onTablesChanged()
{
    // A call posted before cancel() can still arrive after it.
    if (m_listenerId == 0)
        return;
    if (m_reading) {
        m_stale = true;
        return;
    }
    readNow();
}

void WatchedSelect::readNow()
{
    m_reading = true;
    m_stale = false;
    // The copied shared pointer keeps the database alive for the read even if this object is
    // destroyed meanwhile.
    runInBackground(
        m_requests,
        [database = m_database, read = m_read]() -> Result<QList<ValueMap>> {
            return read(*database);
        },
        [this](Result<QList<ValueMap>> rows) {
            m_reading = false;
            // Three commits during one read cause one further read, and the outdated result, error
            // included, is not emitted.
            if (m_stale) {
                // A commit landed during the read: its rows may predate it.
                readNow();
                return;
            }
            if (rows)
                Q_EMIT rowsChanged(rows.value());
            else
                Q_EMIT failed(rows.error());
        });
}

} // namespace velmora

#include "moc_watched_select.cpp"
