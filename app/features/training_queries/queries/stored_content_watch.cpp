#include "features/training_queries/queries/stored_content_watch.h"

#include "core/foundation/common/stored_data_changes.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"

#include <QCoreApplication>
#include <QObject>

#include <mutex>
#include <utility>

namespace velmora {

namespace {

template<typename T> bool sameOwner(const std::weak_ptr<T> &a, const std::shared_ptr<T> &b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

struct StoredContentWatch::State
{
    TablesTouched touches;
    std::function<void()> dropped;
    mutable std::mutex mutex;
    // Bumped by every change and every new store: a ticket holding an older one is turned away.
    quint64 generation = 0;
    uint64_t samplesSerial = 0;
    std::weak_ptr<VelmoraDatabase> database;
    std::weak_ptr<DuckDBService> samples;
    int listener = -1;

    // The owner's lock may be held while it asks `current`: its drop runs after this one's.
    void bumpAndDrop(std::unique_lock<std::mutex> &lock)
    {
        ++generation;
        lock.unlock();
        if (dropped)
            dropped();
    }
};

StoredContentWatch::StoredContentWatch(TablesTouched touches, std::function<void()> dropped)
    : m_state(std::make_shared<State>())
{
    m_state->touches = std::move(touches);
    m_state->dropped = std::move(dropped);
    if (!QCoreApplication::instance())
        return;
    std::weak_ptr<State> weak = m_state;
    // Imports, syncs and deletes announce themselves; the commits and the sample store's
    // counter catch every other write, this catches the rest.
    m_announcements = QObject::connect(&StoredDataChanges::instance(), &StoredDataChanges::changed,
        &StoredDataChanges::instance(), [weak] {
            if (auto state = weak.lock()) {
                std::unique_lock lock(state->mutex);
                state->bumpAndDrop(lock);
            }
        });
}

StoredContentWatch::~StoredContentWatch()
{
    QObject::disconnect(m_announcements);
    std::shared_ptr<VelmoraDatabase> database;
    int listener = -1;
    {
        std::lock_guard lock(m_state->mutex);
        database = m_state->database.lock();
        listener = std::exchange(m_state->listener, -1);
    }
    // Outside the lock: the removal waits for a running listener, which takes it.
    if (database && listener >= 0)
        database->removeTableChangeListener(listener);
}

void StoredContentWatch::follow(
    const std::shared_ptr<VelmoraDatabase> &database, const std::shared_ptr<DuckDBService> &samples)
{
    std::shared_ptr<VelmoraDatabase> previous;
    int previousListener = -1;
    {
        std::unique_lock lock(m_state->mutex);
        if (sameOwner(m_state->database, database) && sameOwner(m_state->samples, samples))
            return;
        if (!sameOwner(m_state->database, database)) {
            previous = m_state->database.lock();
            previousListener = std::exchange(m_state->listener, -1);
        }
        m_state->database = database;
        m_state->samples = samples;
        m_state->bumpAndDrop(lock);
    }
    if (previous && previousListener >= 0)
        previous->removeTableChangeListener(previousListener);
    if (!database)
        return;
    std::weak_ptr<State> weak = m_state;
    const int id = database->addTableChangeListener([weak](const QSet<QString> &tables) {
        auto state = weak.lock();
        if (!state || (state->touches && !state->touches(tables)))
            return;
        std::unique_lock lock(state->mutex);
        state->bumpAndDrop(lock);
    });
    bool kept = false;
    {
        std::unique_lock lock(m_state->mutex);
        if (sameOwner(m_state->database, database) && m_state->listener < 0) {
            m_state->listener = id;
            kept = true;
            // A commit before the listener went unseen: nothing read before it is kept.
            m_state->bumpAndDrop(lock);
        }
    }
    if (!kept)
        database->removeTableChangeListener(id);
}

StoredContentWatch::Ticket StoredContentWatch::begin(const DuckDBService &samples)
{
    const uint64_t serial = samples.contentSerial();
    std::unique_lock lock(m_state->mutex);
    const auto followed = m_state->samples.lock();
    if (followed.get() != &samples || m_state->listener < 0)
        return {};
    if (serial != m_state->samplesSerial) {
        m_state->samplesSerial = serial;
        m_state->bumpAndDrop(lock);
        lock.lock();
    }
    return {m_state->generation, serial, true};
}

bool StoredContentWatch::unchanged(const Ticket &ticket) const
{
    if (!ticket.usable)
        return false;
    std::lock_guard lock(m_state->mutex);
    return ticket.generation == m_state->generation
        && ticket.samplesSerial == m_state->samplesSerial;
}

bool StoredContentWatch::current(const Ticket &ticket, const DuckDBService &samples) const
{
    // A write during the reading may or may not be in it: such a reading is shown, never kept.
    const uint64_t serial = samples.contentSerial();
    return ticket.samplesSerial == serial && unchanged(ticket);
}

void StoredContentWatch::drop()
{
    std::unique_lock lock(m_state->mutex);
    m_state->bumpAndDrop(lock);
}

} // namespace velmora
