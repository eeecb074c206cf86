#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace velmora {

class DatabaseExecutor;
class VelmoraDatabase;

/// A select that stays current: start() reads it off the interface thread and emits the rows,
/// and every later commit that changes one of its tables reads it again. Changes that arrive
/// while a read runs are folded into one more read after it, so the last rows emitted are
/// always those of the latest commit. Lives on the interface thread.
class WatchedSelect : public QObject
{
    Q_OBJECT
public:
    using Read = std::function<Result<QList<ValueMap>>(DatabaseExecutor &)>;

    /// sql with bound params; tables are those it reads.
    WatchedSelect(std::shared_ptr<VelmoraDatabase> database, QString sql, ValueList params,
        QStringList tables, QObject *parent = nullptr);
    /// A read of several statements (run on a reader, outside a transaction).
    WatchedSelect(std::shared_ptr<VelmoraDatabase> database, Read read, QStringList tables,
        QObject *parent = nullptr);
    ~WatchedSelect() override;

    /// Reads the current rows and starts listening; a second call does nothing.
    void start();
    /// Stops listening; a read in flight is dropped.
    void cancel();
    bool isActive() const { return m_listenerId != 0; }

Q_SIGNALS:
    void rowsChanged(const QList<ValueMap> &rows);
    void failed(const velmora::Failure &failure);

private:
    void onTablesChanged();
    void readNow();

    std::shared_ptr<VelmoraDatabase> m_database;
    Read m_read;
    QSet<QString> m_tables;
    int m_listenerId = 0;
    bool m_reading = false;
    bool m_stale = false;
    QObject *m_requests = nullptr; // the context of the reads, replaced on cancel
};

} // namespace velmora
