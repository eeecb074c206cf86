#pragma once

#include "stores/database/database_executor.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace velmora {

class TableDescriptor;

/// The one relational store of the application: one SQLite file opened lazily by the first
/// statement, one writer connection (all writes, transactions, raw statements) and four
/// pooled readers (selects outside a transaction), and one table description per table.
/// Thread-safe; every call is synchronous.
class VelmoraDatabase : public DatabaseExecutor
{
public:
    static constexpr int kSchemaVersion = 36;
    static constexpr int kReaderCount = 4;

    /// Builds the object over the data directory; nothing on disk is touched until the first
    /// statement.
    explicit VelmoraDatabase(QString appDirectory);
    ~VelmoraDatabase() override;
    VelmoraDatabase(const VelmoraDatabase &) = delete;
    VelmoraDatabase &operator=(const VelmoraDatabase &) = delete;

    /// namespacedStorageName("velmora.sqlite").
    static QString getDatabaseFileName();
    QString databaseFilePath() const;

    /// Selects outside a transaction run on an idle reader; inside one (on this thread) on
    /// the writer, so they see the transaction's own changes.
    Result<QList<ValueMap>> select(const QString &sql, const ValueList &params = {}) override;
    Result<StatementOutcome> execute(const QString &sql, const ValueList &params = {}) override;

    /// Runs work on the writer inside one transaction: committed when it succeeds, rolled back
    /// as a whole when it fails or throws (the exception is passed on). A transaction started
    /// inside another becomes a savepoint of it.
    VoidResult transaction(const std::function<VoidResult(DatabaseExecutor &)> &work) override;
    /// A transaction of this database is open on the calling thread, which then holds the
    /// writer: work on another thread that writes would wait for it to end.
    bool inTransactionOnThisThread() const;

    /// Called after each commit with the tables whose rows it changed, on the thread that
    /// committed; nothing is reported for a rolled-back transaction. Keep it short: post the
    /// news to the thread that needs it.
    using TableChangeListener = std::function<void(const QSet<QString> &tables)>;
    /// The id to remove the listener by.
    int addTableChangeListener(TableChangeListener listener);
    /// Once this returns, the listener is not running and is never called again.
    void removeTableChangeListener(int id);

    /// Ends every connection; later statements fail.
    void close();

    /// The 35 tables in creation order.
    static const std::vector<const TableDescriptor *> &schemaTables();

    // Table accessors, in declaration order (the creation order).
    static const TableDescriptor &devices();
    static const TableDescriptor &ouraSleeps();
    static const TableDescriptor &trainingSessions();
    static const TableDescriptor &trainingSessionSessions();
    static const TableDescriptor &trainingSessionLaps();
    static const TableDescriptor &trainingSessionDevices();
    static const TableDescriptor &polarSleeps();
    static const TableDescriptor &garminSleeps();
    static const TableDescriptor &appleHealthSleeps();
    static const TableDescriptor &appleHealthVitals();
    static const TableDescriptor &appleHealthActivities();
    static const TableDescriptor &ouraActivitySummary();
    static const TableDescriptor &enabledProIntegrations();
    static const TableDescriptor &tags();
    static const TableDescriptor &abstractTags();
    static const TableDescriptor &ouraStressEntities();
    static const TableDescriptor &ouraSensingEntities();
    static const TableDescriptor &polarActivitySummary();
    static const TableDescriptor &polarCardioLoadEntities();
    static const TableDescriptor &polarSensingEntities();
    static const TableDescriptor &intervalsStresses();
    static const TableDescriptor &intervalsSensingEntities();
    static const TableDescriptor &intervalsSleeps();
    static const TableDescriptor &intervalsActivityMetrics();
    static const TableDescriptor &garminDailyActivityEntities();
    static const TableDescriptor &garminStressEntities();
    static const TableDescriptor &customMetricManualInputValues();
    static const TableDescriptor &sessionLinks();
    static const TableDescriptor &templateTags();
    static const TableDescriptor &savedRoutes();
    static const TableDescriptor &routeSections();
    static const TableDescriptor &sectionEfforts();
    static const TableDescriptor &routeSessionMatches();
    static const TableDescriptor &powerBestEfforts();
    static const TableDescriptor &capacityEstimates();

private:
    // transaction() with the writer locked.
    VoidResult runTransaction(const std::function<VoidResult(DatabaseExecutor &)> &work);

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

/// The message every statement fails with when the database file cannot be created or written.
QString cannotAccessDatabaseMessage(const QString &path);

} // namespace velmora
