#pragma once

#include <QMetaObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace velmora {

class DuckDBService;
class VelmoraDatabase;

/// Tells the results kept from the stores when they may no longer be what the stores hold:
/// a commit to the tables they are read from, any committed write to or reopening of the
/// sample store, every announcement of changed data, and other stores than the last (a
/// restore). Each of these calls `dropped` (outside the watch's lock) and turns away every
/// ticket taken before it, so a reading that began before a change keeps nothing. Thread-safe.
class StoredContentWatch
{
public:
    using TablesTouched = std::function<bool(const QSet<QString> &tables)>;
    StoredContentWatch(TablesTouched touches, std::function<void()> dropped);
    ~StoredContentWatch();
    StoredContentWatch(const StoredContentWatch &) = delete;
    StoredContentWatch &operator=(const StoredContentWatch &) = delete;

    /// The stores the next readings come from.
    void follow(const std::shared_ptr<VelmoraDatabase> &database,
        const std::shared_ptr<DuckDBService> &samples);

    /// What one reading may use: taken before it reads, handed back with what it read.
    struct Ticket
    {
        quint64 generation = 0;
        uint64_t samplesSerial = 0;
        bool usable = false;
    };
    Ticket begin(const DuckDBService &samples);
    /// Nothing changed since the ticket was taken (the sample store's counter read now).
    bool current(const Ticket &ticket, const DuckDBService &samples) const;
    /// As current, without reading the sample store again: for looking up what was kept.
    bool unchanged(const Ticket &ticket) const;
    /// Drops as a change does.
    void drop();

private:
    struct State;
    std::shared_ptr<State> m_state;
    QMetaObject::Connection m_announcements;
};

} // namespace velmora
