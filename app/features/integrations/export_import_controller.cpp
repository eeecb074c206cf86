/*
 * Keeps the dialog selections and run state of an account-export import and mirrors that state
 * into the sync progress. A subclass supplies the data kinds and the run: it calls markStarted(),
 * hands stopCheck() to the worker, feeds onProgress(), then calls one of the finish methods and
 * last endRun(). The finish methods set the final state without emitting changed(), so the redraw
 * depends on endRun(). The stop flag is shared with the running worker and is set on quit or
 * destruction.
 */
#include "features/integrations/export_import_controller.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/stored_data_changes.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/import_texts.h"
#include "core/foundation/l10n/texts/integration_page_texts.h"
#include "features/integrations/sync_progress.h"

#include <QCoreApplication>

namespace velmora {

namespace {

// 365 days of 86,400 seconds.
constexpr int64_t kDefaultRangeSeconds = 31'536'000;
// 28 days of 86,400 seconds.
constexpr int64_t kMissingStartSeconds = 2'419'200;

} // namespace

ExportImportController::ExportImportController(
    QString name, QString failureLog, NoticeSink notices, const Clock &clock, QObject *parent)
    : QObject(parent), m_name(std::move(name)), m_failureLog(std::move(failureLog)),
      m_notices(std::move(notices)), m_clock(clock), m_logger(&getLogger("integrations")),
      m_stop(std::make_shared<std::atomic<bool>>(false))
{
    // One clock reading serves both ends, so the range is exactly as long as the constant.
    const DateTime now = m_clock.now();
    dateRange = {now.add(Duration::seconds(-kDefaultRangeSeconds)), now};
    // A running import stops between files when the program quits; its folders still go.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [stop = m_stop] { stop->store(true); });
}

ExportImportController::~ExportImportController()
{
    // The closures from stopCheck() co-own the flag, so a worker can still read it after this
    // object is gone.
    m_stop->store(true);
}

bool ExportImportController::kindOn(int index) const
{
    // kindFlag() returns a writable reference for setKind(); the cast is sound because the flag is
    // just read here. The index is passed on unchecked and must lie from 0 to kindCount() - 1.
    return const_cast<ExportImportController *>(this)->kindFlag(index);
}

void ExportImportController::setKind(int index, bool on)
{
    kindFlag(index) = on;
    Q_EMIT changed();
}

void ExportImportController::setOverrideExistingData(bool on)
{
    overrideExistingData = on;
    Q_EMIT changed();
}

void ExportImportController::setImportAllDates(bool on)
{
    importAllDates = on;
    Q_EMIT changed();
}

void ExportImportController::dialogOpened()
{
    // A dialog reopened during a run must show that run's status and progress, so nothing is
    // reset.
    if (m_isImporting)
        return;
    ++m_formKey;
    m_noFileSelected = false;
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

void ExportImportController::setDateRange(
    std::optional<DateTime> start, std::optional<DateTime> end)
{
    const DateTime now = m_clock.now();
    // Stays set for the controller's lifetime, so later openings of the dialog keep the picked
    // range.
    m_rangeChosen = true;
    // A missing start counts back from now, not from the given end. An end 40 days ago without a
    // start gives a start after the end, which isFormValid() refuses unless all dates are
    // imported.
    dateRange
        = {start ? *start : now.add(Duration::seconds(-kMissingStartSeconds)), end ? *end : now};
    Q_EMIT changed();
}

void ExportImportController::selectHistoryDataSource(
    const Picker &pickZip, const Picker &pickFolder)
{
    // A picker that is not set and an empty path both count as cancelled.
    std::optional<QString> picked = pickZip ? pickZip() : std::nullopt;
    if (!picked || picked->isEmpty())
        picked = pickFolder ? pickFolder() : std::nullopt;
    if (picked && !picked->isEmpty())
        selectedPath = *picked;
    Q_EMIT changed();
}

bool ExportImportController::isFormValid() const
{
    if (!selectedPath)
        return false;
    // The start must be strictly earlier: equal ends are refused. With all dates chosen the range
    // is not looked at.
    if (!importAllDates && !(dateRange.first < dateRange.second))
        return false;
    for (int i = 0; i < kindCount(); ++i)
        if (kindOn(i))
            return true;
    return false;
}

void ExportImportController::notify(SnackbarType type, const QString &title, const QString &message)
{
    if (m_notices)
        m_notices(ImportNotice {type, title, message});
}

void ExportImportController::refuseWithoutSource(const QString &message)
{
    m_noFileSelected = true;
    notify(SnackbarType::error, tx(l10n::commonError), message);
    Q_EMIT changed();
}

// Comes before markStarted(), so there is no sync entry to finish, and importFinished() is not
// emitted.
void ExportImportController::failBeforeStart(const QString &why)
{
    (*m_logger).error(m_failureLog, why);
    m_importStatusText = tx(l10n::hiImportFailedBecause).arg(why);
    notify(SnackbarType::error, tx(l10n::hiImportFailedTitle), tx(l10n::hiErrorImporting).arg(why));
    Q_EMIT changed();
}

void ExportImportController::markStarted(
    std::shared_ptr<SyncReporter> reporter, const QString &statusText)
{
    // Kept for the whole run, because the startSync() below needs its finishSync() from
    // finishFailed() or finishWithStatus().
    m_reporter = std::move(reporter);
    m_isImporting = true;
    m_importProgress = 0.0;
    m_importStatusText = statusText;
    if (m_reporter) {
        m_reporter->startSync(syncIntegration());
        m_reporter->setSyncStatus(m_name, statusText);
    }
    // Every run uses the same flag, so it is cleared here, before the worker is launched.
    m_stop->store(false);
    Q_EMIT changed();
}

std::function<bool()> ExportImportController::stopCheck()
{
    // Captures the shared flag and not this, since the worker asks from its own thread and may
    // outlast the controller.
    return [stop = m_stop] { return stop->load() || BackgroundWork::instance().isShutDown(); };
}

void ExportImportController::onProgress(double fraction, const QString &statusText)
{
    m_importProgress = fraction;
    (*m_logger).debug(QStringLiteral("Progress: %1, Status: %2").arg(fraction).arg(statusText));
    m_importStatusText = statusText;
    if (m_reporter)
        m_reporter->setSyncStatus(m_name, statusText);
    Q_EMIT changed();
}

void ExportImportController::finishFailed(const QString &why)
{
    // The progress value stays where the run stopped; the successful endings set it to 1.0.
    m_isImporting = false;
    (*m_logger).error(m_failureLog, why);
    m_importStatusText = tx(l10n::hiImportFailedBecause).arg(why);
    if (m_reporter) {
        m_reporter->setSyncStatus(m_name, tx(l10n::importFailedTitle));
        m_reporter->finishSync(syncIntegration());
    }
    notify(SnackbarType::error, tx(l10n::hiImportFailedTitle), tx(l10n::hiErrorImporting).arg(why));
}

void ExportImportController::finishWithStatus(const QString &statusText)
{
    m_isImporting = false;
    // A run with little to do ends before its last progress step: the bar still shows the end.
    m_importProgress = 1.0;
    m_importStatusText = statusText;
    if (m_reporter) {
        m_reporter->setSyncStatus(m_name, statusText);
        m_reporter->finishSync(syncIntegration());
    }
}

// m_reporter is left alone here, as touching it would finish the entry a second time.
void ExportImportController::finishWithoutSyncEntry(const QString &statusText)
{
    m_isImporting = false;
    m_importProgress = 1.0;
    m_importStatusText = statusText;
}

void ExportImportController::endRun()
{
    m_isImporting = false;
    // Whatever the outcome: a failed run keeps what it stored before it stopped.
    StoredDataChanges::instance().announce();
    // Redraw first, so that listeners of importFinished() meet a dialog already showing the final
    // state.
    Q_EMIT changed();
    Q_EMIT importFinished();
}

} // namespace velmora

#include "moc_export_import_controller.cpp"
