#include "features/integrations/garmin/garmin_integration_info_controller.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/run_in_background.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/integrations/sync_loading_controller.h"

#include <QCoreApplication>
#include <QStringList>

namespace velmora {

namespace {

constexpr int64_t kDefaultRangeSeconds = 31'536'000;
constexpr int64_t kMissingStartSeconds = 2'419'200;
const QString kGarminName = QStringLiteral("garmin");

struct ProgressReport
{
    double fraction = 0.0;
    QString statusText;
};

} // namespace

GarminIntegrationInfoController::GarminIntegrationInfoController(
    ServicesFactory services, NoticeSink notices, const Clock &clock, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_notices(std::move(notices)),
      m_clock(clock), m_logger(&getLogger("integrations")),
      m_stop(std::make_shared<std::atomic<bool>>(false))
{
    const DateTime now = m_clock.now();
    dateRange = {now.add(Duration::seconds(-kDefaultRangeSeconds)), now};
    // A running import stops between files when the program quits; its folders still go.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [stop = m_stop] { stop->store(true); });
}

GarminIntegrationInfoController::~GarminIntegrationInfoController()
{
    m_stop->store(true);
}

void GarminIntegrationInfoController::dialogOpened()
{
    if (m_isImporting)
        return;
    ++m_formKey;
    m_importError.reset();
    m_importProgress = 0.0;
    m_importStatusText.clear();
    // Until the user picks a range, the default one ends when the dialog opens: fixed at
    // start-up, a window left open for days would miss the newest days.
    if (!m_rangeChosen) {
        const DateTime now = m_clock.now();
        dateRange = {now.add(Duration::seconds(-kDefaultRangeSeconds)), now};
    }
    Q_EMIT changed();
}

void GarminIntegrationInfoController::setSelection(
    const std::function<void(GarminIntegrationInfoController &)> &change)
{
    change(*this);
    Q_EMIT changed();
}

void GarminIntegrationInfoController::setDateRange(
    std::optional<DateTime> start, std::optional<DateTime> end)
{
    const DateTime now = m_clock.now();
    m_rangeChosen = true;
    dateRange
        = {start ? *start : now.add(Duration::seconds(-kMissingStartSeconds)), end ? *end : now};
    Q_EMIT changed();
}

void GarminIntegrationInfoController::selectHistoryDataSource(
    const Picker &pickZip, const Picker &pickFolder)
{
    std::optional<QString> picked = pickZip ? pickZip() : std::nullopt;
    if (!picked || picked->isEmpty())
        picked = pickFolder ? pickFolder() : std::nullopt;
    if (picked && !picked->isEmpty())
        selectedPath = *picked;
    Q_EMIT changed();
}

bool GarminIntegrationInfoController::isFormValid() const
{
    if (!selectedPath)
        return false;
    if (!importAllDates && !(dateRange.first < dateRange.second))
        return false;
    return !selectedKinds().empty();
}

std::vector<GarminHistoryFileType> GarminIntegrationInfoController::selectedKinds() const
{
    std::vector<GarminHistoryFileType> kinds;
    if (importTrainingSessions)
        kinds.push_back(GarminHistoryFileType::trainingSession);
    if (importDailyActivity) {
        kinds.push_back(GarminHistoryFileType::dailyWellness);
        kinds.push_back(GarminHistoryFileType::dailyActivity);
    }
    if (importHeartRateZones)
        kinds.push_back(GarminHistoryFileType::heartRateZones);
    if (importPowerZones)
        kinds.push_back(GarminHistoryFileType::powerZones);
    if (importSleepData)
        kinds.push_back(GarminHistoryFileType::sleepData);
    return kinds;
}

QString GarminIntegrationInfoController::summaryOf(const GarminImportCounts &counts)
{
    QStringList pieces;
    if (const int64_t n = counts.value(QStringLiteral("trainingSession")); n > 0)
        pieces << QStringLiteral("Imported %1 training sessions").arg(n);
    // A day read from both of its files is one saved day: the saved days are the count.
    if (const int64_t m = counts.value(QStringLiteral("dailyActivity")); m > 0)
        pieces << QStringLiteral("Imported %1 daily activity records").arg(m);
    if (const int64_t s = counts.value(QStringLiteral("sleepData")); s > 0)
        pieces << QStringLiteral("Imported %1 sleep records").arg(s);
    if (counts.value(QStringLiteral("heartRateZones")) > 0)
        pieces << QStringLiteral("Updated heart rate zones");
    if (counts.value(QStringLiteral("powerZones")) > 0)
        pieces << QStringLiteral("Updated power zones");
    return pieces.join(QStringLiteral(", "));
}

void GarminIntegrationInfoController::notify(
    SnackbarType type, const QString &title, const QString &message)
{
    if (m_notices)
        m_notices(GarminImportNotice {type, title, message});
}

void GarminIntegrationInfoController::onProgress(double fraction, const QString &statusText)
{
    m_importProgress = fraction;
    (*m_logger).debug(QStringLiteral("Progress: %1, Status: %2").arg(fraction).arg(statusText));
    m_importStatusText = statusText;
    if (m_reporter)
        m_reporter->setSyncStatus(kGarminName, statusText);
    Q_EMIT changed();
}

void GarminIntegrationInfoController::importHistoricalData()
{
    if (m_isImporting)
        return;
    if (!selectedPath) {
        m_importError = GarminHistoryImportError::noFileSelected;
        notify(SnackbarType::error, QStringLiteral("Error"),
            QStringLiteral("Please select a Garmin Connect export zip file or folder"));
        Q_EMIT changed();
        return;
    }
    const std::vector<GarminHistoryFileType> kinds = selectedKinds();
    if (kinds.empty()) {
        notify(SnackbarType::error, QStringLiteral("Error"),
            QStringLiteral("Please select at least one data type to import"));
        return;
    }
    GarminHistoryImportServices services;
    try {
        services = m_services();
    } catch (const std::exception &e) {
        const QString why = QString::fromLocal8Bit(e.what());
        (*m_logger).error(QStringLiteral("Failed to import Garmin Connect history data"), why);
        m_importStatusText = QStringLiteral("Import failed: ") + why;
        notify(SnackbarType::error, QStringLiteral("Import Failed"),
            QStringLiteral("Error importing data: ") + why);
        Q_EMIT changed();
        return;
    }
    m_reporter = services.reporter;
    m_isImporting = true;
    m_importProgress = 0.0;
    m_importStatusText = QStringLiteral("Preparing import...");
    if (m_reporter) {
        m_reporter->startSync(m_integration);
        m_reporter->setSyncStatus(kGarminName, m_importStatusText);
    }
    Q_EMIT changed();
    notify(SnackbarType::info, QStringLiteral("Import Started"),
        QStringLiteral("Importing historical data from Garmin Connect export folder, this might "
                       "take a while."));

    m_stop->store(false);
    auto stop = m_stop;
    services.stopRequested
        = [stop] { return stop->load() || BackgroundWork::instance().isShutDown(); };
    std::optional<GarminImportDates> dates;
    if (!importAllDates)
        dates = GarminImportDates {
            dateRange.first.toLocal().date(), dateRange.second.toLocal().date()};
    const bool overrideExisting = overrideExistingData;
    const QString path = *selectedPath;
    runInBackgroundWithProgress<ProgressReport>(
        this,
        [services = std::move(services), kinds, overrideExisting, path, dates, logger = m_logger](
            const std::function<void(ProgressReport)> &report) mutable {
            GarminHistoryDataParseAndSave driver(std::move(services), *logger);
            return driver.parseAndSaveHistoryData(
                kinds,
                [&report](double fraction, const QString &text) {
                    report(ProgressReport {fraction, text});
                },
                overrideExisting, path, dates);
        },
        [this](ProgressReport p) { onProgress(p.fraction, p.statusText); },
        [this](Result<GarminImportCounts> result) {
            m_isImporting = false;
            if (result.isFailure()) {
                const QString why = result.error().message;
                (*m_logger).error(
                    QStringLiteral("Failed to import Garmin Connect history data"), why);
                m_importStatusText = QStringLiteral("Import failed: ") + why;
                if (m_reporter) {
                    m_reporter->setSyncStatus(kGarminName, QStringLiteral("Import failed"));
                    m_reporter->finishSync(m_integration);
                }
                notify(SnackbarType::error, QStringLiteral("Import Failed"),
                    QStringLiteral("Error importing data: ") + why);
            } else {
                const QString summary = summaryOf(result.value());
                m_importStatusText = summary;
                if (m_reporter) {
                    m_reporter->setSyncStatus(kGarminName, summary);
                    m_reporter->finishSync(m_integration);
                }
                if (summary.isEmpty())
                    notify(SnackbarType::info, QStringLiteral("Import Complete"),
                        QStringLiteral("Import completed with no new data found"));
                else
                    notify(SnackbarType::success, QStringLiteral("Import Complete"), summary);
            }
            Q_EMIT changed();
            Q_EMIT importFinished();
        });
}

void registerGarminHistoryImport(
    ServiceRegistry &registry, GarminIntegrationInfoController::NoticeSink notices)
{
    if (registry.isRegistered<GarminIntegrationInfoController>())
        return;
    registry.put(std::make_shared<GarminIntegrationInfoController>(
        [&registry] { return GarminHistoryImportServices::fromRegistry(registry); },
        std::move(notices)));
}

} // namespace velmora
