#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/clock.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/integrations.h"
#include "core/foundation/types/snackbar_type.h"
#include "features/integrations/garmin/history_file_parsing/garmin_history_data_parse_and_save.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class ServiceRegistry;

enum class GarminHistoryImportError { noFileSelected };

/// A toast the controller asks the window for.
struct GarminImportNotice
{
    SnackbarType type = SnackbarType::info;
    QString title;
    QString message;
};

/// The Garmin export import's state: the dialog's selections and the running or last import.
/// One for the process, registered at start-up, so an import outlives its dialog. Lives on the
/// interface thread; the import runs on a worker.
class GarminIntegrationInfoController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY changed)
    Q_PROPERTY(QString importStatusText READ importStatusText NOTIFY changed)
    Q_PROPERTY(double importProgress READ importProgress NOTIFY changed)
public:
    using NoticeSink = std::function<void(const GarminImportNotice &)>;
    /// Builds the run's services on the interface thread; the run itself uses them on a worker.
    using ServicesFactory = std::function<GarminHistoryImportServices()>;
    /// The pickers: a path, or none when the user cancelled.
    using Picker = std::function<std::optional<QString>()>;

    GarminIntegrationInfoController(ServicesFactory services, NoticeSink notices,
        const Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~GarminIntegrationInfoController() override;

    /// Where the controller and its imports log; "integrations" unless set.
    void setLogger(Logger &logger) { m_logger = &logger; }

    const GarminIntegration &integration() const { return m_integration; }

    bool importTrainingSessions = true;
    bool importDailyActivity = false;
    bool importHeartRateZones = false;
    bool importPowerZones = false;
    bool importSleepData = false;
    bool overrideExistingData = false;
    bool importAllDates = false;
    std::optional<QString> selectedPath;
    std::pair<DateTime, DateTime> dateRange;

    bool isImporting() const { return m_isImporting; }
    double importProgress() const { return m_importProgress; }
    QString importStatusText() const { return m_importStatusText; }
    std::optional<GarminHistoryImportError> importError() const { return m_importError; }
    /// Changes each time the dialog opens with no import running.
    int formKey() const { return m_formKey; }

    /// The dialog opens: with no import running the per-run state goes back to ready and the
    /// range ends now.
    void dialogOpened();
    /// A setter of a selection; tells the dialog to redraw.
    void setSelection(const std::function<void(GarminIntegrationInfoController &)> &change);
    /// The range the picker reported; a missing start is 28 days before now, a missing end now.
    void setDateRange(std::optional<DateTime> start, std::optional<DateTime> end);

    /// The zip picker, and the folder picker when that is cancelled; a double cancel keeps
    /// the previous path.
    void selectHistoryDataSource(const Picker &pickZip, const Picker &pickFolder);
    bool isFormValid() const;
    /// The kinds the checkboxes ask for, in the driver's order.
    std::vector<GarminHistoryFileType> selectedKinds() const;
    /// Starts one import on a worker; reports every outcome itself.
    void importHistoricalData();

    /// The summary of a run's counts ("" when nothing was stored).
    static QString summaryOf(const GarminImportCounts &counts);

Q_SIGNALS:
    void changed();
    /// An import ended, successfully or not.
    void importFinished();

private:
    void onProgress(double fraction, const QString &statusText);
    void notify(SnackbarType type, const QString &title, const QString &message);

    ServicesFactory m_services;
    NoticeSink m_notices;
    const Clock &m_clock;
    Logger *m_logger = nullptr;
    GarminIntegration m_integration;
    bool m_isImporting = false;
    double m_importProgress = 0.0;
    QString m_importStatusText;
    std::optional<GarminHistoryImportError> m_importError;
    int m_formKey = 0;
    bool m_rangeChosen = false;
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::shared_ptr<SyncReporter> m_reporter;
};

/// Registers the one controller over the registry's stores and toaster sink.
void registerGarminHistoryImport(
    ServiceRegistry &registry, GarminIntegrationInfoController::NoticeSink notices);

} // namespace velmora
