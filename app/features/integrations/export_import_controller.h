#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/clock.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/integrations.h"
#include "core/foundation/types/snackbar_type.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class SyncReporter;

/// A toast an export import's controller asks the window for.
struct ImportNotice
{
    SnackbarType type = SnackbarType::info;
    QString title;
    QString message;
};

/// What the account-export imports (Garmin, Polar) share: the dialog's source, override and
/// range selections and the state of the running or last import, mirrored into the shared sync
/// progress. One per integration for the process, so an import outlives its dialog. Interface
/// thread; the runs go to workers.
class ExportImportController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY changed)
    Q_PROPERTY(QString importStatusText READ importStatusText NOTIFY changed)
    Q_PROPERTY(double importProgress READ importProgress NOTIFY changed)
public:
    using NoticeSink = std::function<void(const ImportNotice &)>;
    /// The pickers: a path, or none when the user cancelled.
    using Picker = std::function<std::optional<QString>()>;

    ~ExportImportController() override;

    /// Where the controller and its imports log; "integrations" unless set.
    void setLogger(Logger &logger) { m_logger = &logger; }

    bool overrideExistingData = false;
    bool importAllDates = false;
    std::optional<QString> selectedPath;
    std::pair<DateTime, DateTime> dateRange;

    bool isImporting() const { return m_isImporting; }
    double importProgress() const { return m_importProgress; }
    QString importStatusText() const { return m_importStatusText; }
    /// Changes each time the dialog opens with no import running.
    int formKey() const { return m_formKey; }
    /// Set when an import was asked for without a source; cleared when the dialog opens.
    bool noFileSelected() const { return m_noFileSelected; }

    /// The dialog's data-type checkboxes, in the dialog's order.
    virtual int kindCount() const = 0;
    bool kindOn(int index) const;
    void setKind(int index, bool on);
    void setOverrideExistingData(bool on);
    void setImportAllDates(bool on);

    /// The dialog opens: with no import running the per-run state goes back to ready and the
    /// range ends now.
    void dialogOpened();
    /// The range the picker reported; a missing start is 28 days before now, a missing end now.
    void setDateRange(std::optional<DateTime> start, std::optional<DateTime> end);
    /// The zip picker, and the folder picker when that is cancelled; a double cancel keeps
    /// the previous path.
    void selectHistoryDataSource(const Picker &pickZip, const Picker &pickFolder);
    bool isFormValid() const;
    /// Starts one import on a worker; reports every outcome itself.
    virtual void importHistoricalData() = 0;

Q_SIGNALS:
    void changed();
    /// An import ended, successfully or not.
    void importFinished();

protected:
    /// name keys the sync-progress entries; failureLog is logged for a failed run.
    ExportImportController(
        QString name, QString failureLog, NoticeSink notices, const Clock &clock, QObject *parent);

    virtual bool &kindFlag(int index) = 0;
    virtual const AvailableIntegration &syncIntegration() const = 0;

    Logger &logger() const { return *m_logger; }
    const Clock &clock() const { return m_clock; }
    void notify(SnackbarType type, const QString &title, const QString &message);
    /// Asked for without a source: the flag and the error toast.
    void refuseWithoutSource(const QString &message);
    /// The run's services could not be built: nothing started.
    void failBeforeStart(const QString &why);
    /// The run is under way with this status, shown as syncing.
    void markStarted(std::shared_ptr<SyncReporter> reporter, const QString &statusText);
    /// Between files the run asks this; true once the program quits or this controller goes.
    std::function<bool()> stopCheck();
    void onProgress(double fraction, const QString &statusText);
    /// The run ended with an error: logged, shown, and the sync entry finished.
    void finishFailed(const QString &why);
    /// The run ended with this status, the bar full; the sync entry is finished under it.
    void finishWithStatus(const QString &statusText);
    /// The run ended with this status after the driver finished its own sync entry: the bar
    /// is full, so the dialog reads as finished rather than at its last progress line.
    void finishWithoutSyncEntry(const QString &statusText);
    /// The run ended, whatever the outcome: redraws and tells the listeners.
    void endRun();

private:
    QString m_name;
    QString m_failureLog;
    NoticeSink m_notices;
    const Clock &m_clock;
    Logger *m_logger;
    bool m_isImporting = false;
    double m_importProgress = 0.0;
    QString m_importStatusText;
    bool m_noFileSelected = false;
    int m_formKey = 0;
    bool m_rangeChosen = false;
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::shared_ptr<SyncReporter> m_reporter;
};

} // namespace velmora
