/*
 * Restores the newest backup in one of two ways, then ends the process. Both look the backup up on
 * a worker first. RestoreBackupDialog then opens one dialog that confirms, shows progress and
 * keeps errors in place for another try, while RestoreBackupDialogMobile goes through an alert, a
 * progress dialog and a result alert. Both run restoreWork, whose shares reach the bar through a
 * RestoreProgressRelay that must be finished before the outcome is shown. Windows can close while
 * work runs, so callbacks hold them by QPointer and test it first. Success leads to
 * showRestoreSuccessAndExit.
 */
#include "views/storage_dialogs/restore_backup_dialog.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/error_texts.h"
#include "core/foundation/logger.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/card/velmora_card.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "models/widget_models/value_formatting.h"
#include "views/storage_dialogs/dialog_labels.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace velmora {
namespace {

constexpr int kRestoreMaxWidthPx = 500;

// A caller may bring its own worker queue; otherwise the shared instance is used.
BackgroundWork &workOf(const RestoreDialogServices &services)
{
    return services.work ? *services.work : BackgroundWork::instance();
}

QWidget *topWindow(QWidget *context)
{
    return context ? context->window() : nullptr;
}

void showNoBackups(QWidget *context)
{
    showVelmoraInfoSnackbar(context, tx(l10n::rbNoBackupsTitle), tx(l10n::rbNoBackups));
}

/// Looks up the newest backup on a worker; found gets it (or none) only while context lives.
void findLatestBackup(BackupLocation location, const std::shared_ptr<BackupRestoreHelper> &helper,
    const RestoreDialogServices &services,
    std::function<void(std::optional<UnifiedBackupMetadata>)> found)
{
    // Not a child of the context: the answer comes even when the context has gone.
    auto *requests = new QObject;
    runInBackground(
        workOf(services), requests,
        [helper, location] { return helper->getLatestBackup(location); },
        [requests, found = std::move(found)](std::optional<UnifiedBackupMetadata> latest) {
            // Without a parent nothing else would free this object, so the answer does. found is
            // called even if the window has closed meanwhile, which is why the callers test their
            // own guard.
            requests->deleteLater();
            found(std::move(latest));
        });
}

/// The restore's bar with its percentage above it; moving until the first share arrives.
VelmoraProgressIndicator *makeRestoreProgress(QWidget *parent, int widthPx)
{
    auto *indicator = new VelmoraProgressIndicator(QStringLiteral("0%"), 0.0, parent);
    indicator->setObjectName(QStringLiteral("restore_progress_bar"));
    indicator->setFixedWidth(widthPx);
    return indicator;
}

void showRestoreShare(VelmoraProgressIndicator *indicator, double share)
{
    indicator->setProgress(share);
    // Only the label is clamped here: a share of 0.456 reads 46%, and 1.2 would read 100%.
    indicator->setLabel(QString::number(std::lround(std::clamp(share, 0.0, 1.0) * 100)) + u'%');
}

/// Carries the restore's share from its worker threads to the interface thread. At most one
/// delivery is queued at a time and it shows the newest share, so quick reports cannot flood
/// the event queue; after finish() nothing more is shown.
class RestoreProgressRelay final : public QObject
{
public:
    explicit RestoreProgressRelay(std::function<void(double)> show) : m_show(std::move(show)) { }

    /// Any thread.
    void post(double share)
    {
        // The share is stored before the flag is tested. If a delivery is already queued, it will
        // pick up this value: after posts of 0.4, 0.5 and 0.6 in quick succession, one delivery
        // shows 0.6.
        m_latest.store(share);
        if (!m_pending.exchange(true))
            QMetaObject::invokeMethod(
                this, [this] { deliver(); }, Qt::QueuedConnection);
    }
    /// The interface thread, when the restore has ended.
    void finish() { m_show = nullptr; }

private:
    void deliver()
    {
        // The flag is cleared before the share is read. A post arriving in between then queues
        // another delivery; in the reverse order its share could be stored but never shown, and
        // the bar would stop short of the last value.
        m_pending.store(false);
        if (m_show)
            m_show(m_latest.load());
    }

    // Read and cleared on the interface thread only, so it needs no lock; the two atomics below
    // are what the worker threads touch.
    std::function<void(double)> m_show;
    std::atomic<double> m_latest {0.0};
    std::atomic<bool> m_pending {false};
};

/// Made on the interface thread; its last owner may be a worker, so it is deleted by its own
/// thread's event loop.
std::shared_ptr<RestoreProgressRelay> makeProgressRelay(std::function<void(double)> show)
{
    return std::shared_ptr<RestoreProgressRelay>(new RestoreProgressRelay(std::move(show)),
        [](RestoreProgressRelay *relay) { relay->deleteLater(); });
}

/// The restore on a worker, its share relayed to `relay`.
auto restoreWork(std::shared_ptr<BackupRestoreHelper> helper, UnifiedBackupMetadata backup,
    std::shared_ptr<RestoreProgressRelay> relay)
{
    // Everything is captured by value, so the restore does not depend on the dialog that started
    // it. The helper, the backup and the relay live as long as this work does.
    return [helper = std::move(helper), backup = std::move(backup), relay = std::move(relay)] {
        // The restore runs as a statement of its own, so cause is filled in before the pair copies
        // it. It stays none if the restore gives no reason.
        RestoreRefusal cause = RestoreRefusal::none;
        Result<bool> result
            = helper->restoreBackup(backup, &cause, [relay](double share) { relay->post(share); });
        return std::make_pair(std::move(result), cause);
    };
}

} // namespace

void quitApplicationAfterRestore()
{
    // Queued, so the dialog's own close finishes before the event loop returns.
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

// Both values change together, so listeners never see a finished restore with the error of an
// earlier one. An unchanged state emits nothing, which spares a needless refit of the dialog.
void RestoreBackupState::setRestoring(bool restoring, const QString &errorMessage)
{
    if (m_isRestoring == restoring && m_errorMessage == errorMessage)
        return;
    m_isRestoring = restoring;
    m_errorMessage = errorMessage;
    Q_EMIT changed();
}

// Builds all the widgets once, including the error box and the progress bar that are hidden at
// first; refresh() alone decides which are visible. The state object is a child of the content and
// goes with it.
RestoreBackupDialogContent::RestoreBackupDialogContent(BackupLocation location,
    std::shared_ptr<BackupRestoreHelper> helper, UnifiedBackupMetadata backup,
    RestoreDialogServices services, DialogCloser<bool> close, QWidget *parent)
    : QWidget(parent), m_helper(std::move(helper)), m_backup(std::move(backup)),
      m_services(std::move(services)), m_close(std::move(close)),
      m_state(new RestoreBackupState(this))
{
    setObjectName(QStringLiteral("restore_backup_content"));
    const AppTheme theme = appThemeOf(parent);
    const ComponentKitTheme kit = kitThemeOf(parent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(makeStyledLabel(tx(l10n::rbLatestFrom).arg(backupLocationName(location)),
        theme.bodyMedium, theme.scheme.onSurface, this, QStringLiteral("restore_intro")));

    auto *cardBody = new QWidget;
    auto *cardRow = new QHBoxLayout(cardBody);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(12);
    cardRow->addWidget(
        new VelmoraGlyph(glyph::history, 24, theme.scheme.primary, cardBody), 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    TextStyle timeStyle = theme.titleSmall;
    timeStyle.weight = 600;
    lines->addWidget(makeStyledLabel(m_backup.formattedTimestamp(), timeStyle,
        theme.scheme.onSurface, cardBody, QStringLiteral("restore_backup_time")));
    if (m_backup.deviceName)
        lines->addWidget(makeStyledLabel(*m_backup.deviceName, theme.bodySmall,
            theme.scheme.onSurface, cardBody, QStringLiteral("restore_backup_device")));
    lines->addWidget(makeStyledLabel(m_backup.formattedSize(), theme.bodySmall, kit.mutedForeground,
        cardBody, QStringLiteral("restore_backup_size")));
    cardRow->addLayout(lines, 1);
    auto *card = new VelmoraCard(cardBody, this);
    card->setObjectName(QStringLiteral("restore_backup_card"));
    card->setPadding(12);
    layout->addWidget(card);

    m_errorBox = new QFrame(this);
    m_errorBox->setObjectName(QStringLiteral("restore_error_box"));
    m_errorBox->setAttribute(Qt::WA_StyledBackground);
    QColor errorFill = theme.scheme.error;
    errorFill.setAlphaF(0.12);
    // The rule is bound to the object name, so the glyph and the label inside do not take on the
    // border and fill. The name set above and the selector must stay the same.
    m_errorBox->setStyleSheet(
        QStringLiteral("#restore_error_box { background: %1; border: 1px solid"
                       " %2; border-radius: 8px; }")
            .arg(cssColor(errorFill), cssColor(theme.scheme.error)));
    auto *errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(12, 10, 12, 10);
    errorRow->addWidget(
        new VelmoraGlyph(glyph::circleAlert, 18, theme.scheme.error, m_errorBox), 0, Qt::AlignTop);
    // Starts empty; refresh() puts the state's error message in.
    m_errorLabel = makeStyledLabel(
        {}, theme.bodySmall, theme.scheme.error, m_errorBox, QStringLiteral("restore_error_text"));
    errorRow->addWidget(m_errorLabel, 1);
    layout->addWidget(m_errorBox);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    auto *cancel = new VelmoraTextButton(
        tx(l10n::commonCancel), [this] { m_close(std::nullopt); }, this);
    cancel->setObjectName(QStringLiteral("restore_cancel"));
    m_cancel = cancel;
    auto *restore = new VelmoraButton(
        tx(l10n::rbRestore), [this] { restoreBackup(); }, this);
    restore->setObjectName(QStringLiteral("restore_confirm"));
    m_restore = restore;
    m_progress = makeRestoreProgress(this, 96);
    actions->addWidget(cancel);
    actions->addWidget(m_progress);
    actions->addWidget(restore);
    layout->addSpacing(4);
    layout->addLayout(actions);

    // The signal comes only on a change, so the first refresh is called by hand. It shows the
    // restore button and hides the bar and the error box.
    connect(m_state, &RestoreBackupState::changed, this, &RestoreBackupDialogContent::refresh);
    refresh();
}

QSize RestoreBackupDialogContent::sizeHint() const
{
    // Asks for 500 - 48 = 452 pixels in width whatever the labels would like; the height still
    // follows the layout.
    return {kRestoreMaxWidthPx - 48, QWidget::sizeHint().height()};
}

// The one place where the state becomes visible. While a restore runs, the bar takes the place of
// the restore button.
void RestoreBackupDialogContent::refresh()
{
    const bool restoring = m_state->isRestoring();
    // The cast relies on the constructor having made m_cancel a VelmoraTextButton. During a
    // restore its handler is taken away, so the dialog cannot be closed under the running work;
    // afterwards it closes without a result again.
    static_cast<VelmoraTextButton *>(m_cancel)->setOnPressed(restoring
            ? std::function<void()>()
            : std::function<void()>([this] { m_close(std::nullopt); }));
    m_restore->setVisible(!restoring);
    m_progress->setVisible(restoring);
    m_errorLabel->setText(m_state->errorMessage());
    m_errorBox->setVisible(!m_state->errorMessage().isEmpty());
    // Showing or hiding the error box changes the height needed, so the panel has to be placed
    // anew.
    refitDialog(this);
}

void RestoreBackupDialogContent::restoreBackup()
{
    // This test stops a press during a restore. The answer below tests again, because a restore
    // may have started while the question was open.
    if (m_state->isRestoring())
        return;
    const QString message
        = tx(l10n::rbRestoreFrom)
              .arg(m_backup.timestamp.toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
        + QStringLiteral("\n\n") + tx(l10n::rbReplaceWarning);
    QPointer<RestoreBackupDialogContent> self(this);
    VelmoraDialog::confirm(this, message, tx(l10n::rbRestore), tx(l10n::rbRestoreBackup),
        [self](std::optional<bool> answer) {
            // Comparing the optional with true treats "no" and a question closed without an answer
            // alike: neither restores.
            if (!self || answer != true || self->m_state->isRestoring())
                return;
            // Set back before the bar appears, or a second try would open with the share at which
            // the failed one stopped.
            showRestoreShare(self->m_progress, 0.0);
            self->m_state->setRestoring(true, {});
            // The callback holds the content weakly, so a share that arrives after the dialog has
            // gone is dropped.
            auto relay = makeProgressRelay([self](double share) {
                if (self)
                    showRestoreShare(self->m_progress, share);
            });
            runInBackground(workOf(self->m_services), self->m_state,
                restoreWork(self->m_helper, self->m_backup, relay),
                [self, relay](std::pair<Result<bool>, RestoreRefusal> outcome) {
                    // First of all, so that a delivery still in the event queue cannot move the
                    // bar after the outcome is known.
                    relay->finish();
                    if (self)
                        self->onRestored(outcome.first, outcome.second);
                });
        });
}

// There are three outcomes: a Failure carries its own message, false is explained by cause, and
// true closes the dialog. The first two end the restoring state, which brings the restore button
// back for another try.
void RestoreBackupDialogContent::onRestored(const Result<bool> &result, RestoreRefusal cause)
{
    if (result.isFailure()) {
        getLogger("settings")
            .error(QStringLiteral("Error restoring backup"), result.error().message);
        m_state->setRestoring(false, tx(l10n::rbErrorRestoring).arg(result.error().message));
        return;
    }
    if (!result.value()) {
        m_state->setRestoring(false, restoreFailedMessage(cause));
        return;
    }
    // Closing may destroy this content, so the window and the services are copied out before
    // m_close and no member is used after it. If the window goes too, the pointer is null and the
    // process quits without a message.
    QPointer<QWidget> window = topWindow(this);
    const RestoreDialogServices services = m_services;
    m_close(true);
    showRestoreSuccessAndExit(window, services);
}

namespace {

// Gives the exit timer a QObject owner: as a child of the window it is freed with the window, or
// earlier through deleteLater.
class ExitTimerKeeper : public QObject
{
public:
    ExitTimerKeeper(QObject *parent, std::unique_ptr<ToastTimer> exitTimer)
        : QObject(parent), timer(std::move(exitTimer))
    {
    }
    const std::unique_ptr<ToastTimer> timer;
};

} // namespace

void showRestoreSuccessAndExit(QWidget *context, const RestoreDialogServices &services)
{
    // Either path ends the process; whichever comes first wins.
    auto quitOnce = std::make_shared<std::function<void()>>(services.quit);
    // The shared function is emptied before it is called, so a press on the button followed by the
    // timeout calls quit once. When services.quit is empty, nothing is called.
    auto quit = [quitOnce] {
        if (auto q = std::exchange(*quitOnce, nullptr))
            q();
    };
    // With no window there is nothing to show the message on, so the exit is not delayed.
    if (!context) {
        quit();
        return;
    }
    // The window keeps the timer: one that kept itself through its own callback was never freed
    // when the button quit first, and freed itself while its callback still ran.
    QPointer<ExitTimerKeeper> keeper = new ExitTimerKeeper(
        context, services.makeTimer ? services.makeTimer() : std::make_unique<QtToastTimer>());
    // Shared by the button and the timer. deleteLater lets a running timer callback return before
    // the timer itself is freed.
    const auto quitAndDrop = [quit, keeper] {
        quit();
        if (keeper)
            keeper->deleteLater();
    };
    VelmoraDialogOptions options;
    options.title = tx(l10n::rbComplete);
    options.message = tx(l10n::rbCompleteMessage);
    options.barrierDismissible = false;
    // Narrow windows show an alert, which honours the option; wide ones need the held content.
    DialogContent<bool> holdOpen;
    if (!isMobileSize(context))
        holdOpen = [](QWidget *parent, DialogCloser<bool>) { return makeHoldOpenContent(parent); };
    // The answer is ignored on purpose: however this dialog is closed, the data has been replaced
    // and the process has to end.
    VelmoraDialog::show<bool>(context, std::move(holdOpen), options,
        {{tx(l10n::rbCloseApp), true, VelmoraDialogActionStyle::primary}},
        [quitAndDrop](std::optional<bool>) { quitAndDrop(); });
    // Without a press, the process ends after this delay.
    keeper->timer->start(kRestoreExitDelayMs, quitAndDrop);
}

// done hears false when there is no window or no backup. Otherwise it is handed to the dialog and
// gets its result: true after a restore, nothing on Cancel.
void RestoreBackupDialog::show(QWidget *context, BackupLocation location,
    RestoreDialogServices services, DialogDone<bool> done)
{
    if (!context) {
        done(false);
        return;
    }
    auto helper = std::make_shared<BackupRestoreHelper>(services.backups);
    QPointer<QWidget> guard(context);
    findLatestBackup(location, helper, services,
        [guard, location, helper, services, done](std::optional<UnifiedBackupMetadata> latest) {
            // The window may have closed during the lookup.
            if (!guard)
                return done(false);
            if (!latest) {
                showNoBackups(guard);
                return done(false);
            }
            VelmoraDialogOptions options;
            options.title = tx(l10n::rbRestoreFromBackup);
            options.maxWidth = kRestoreMaxWidthPx;
            options.barrierDismissible = false;
            // The content is made when the dialog asks for it, after this callback's own backup
            // may have gone, so the closure keeps its own copy.
            DialogContent<bool> content
                = [location, helper, backup = *latest, services](
                      QWidget *parent, DialogCloser<bool> close) -> QWidget * {
                keepDialogOpenOnOutsidePress(parent);
                return new RestoreBackupDialogContent(
                    location, helper, backup, services, std::move(close), parent);
            };
            VelmoraDialog::show<bool>(guard, std::move(content), options, {}, done);
        });
}

namespace {

// Asks, restores behind a progress dialog and reports through done. On success done is called once
// the closing message is up, before the process ends.
void confirmAndRestore(QWidget *context, const UnifiedBackupMetadata &backup,
    std::shared_ptr<BackupRestoreHelper> helper, RestoreDialogServices services,
    std::function<void(bool)> done)
{
    const QString titleLine = formatDate(
        backup.timestamp, VelmoraThemeProvider::dateFormatOf(context) + QStringLiteral(" HH:mm"));
    // With a device name the line reads like "Laptop • 1.5 MB"; without one, or with an empty one,
    // just "1.5 MB".
    QString subtitle = backup.formattedSize();
    if (backup.deviceName && !backup.deviceName->isEmpty())
        subtitle = *backup.deviceName + QStringLiteral(" • ") + subtitle;
    const QString message = tx(l10n::rbRestoreLatest) + QStringLiteral("\n\n") + titleLine + u'\n'
        + subtitle + QStringLiteral("\n\n") + tx(l10n::rbReplaceWarning);
    QPointer<QWidget> guard(context);
    VelmoraDialog::alert<bool>(context, tx(l10n::rbRestoreFromBackup), message,
        {{tx(l10n::commonCancel), false, VelmoraDialogActionStyle::cancel},
            {tx(l10n::rbRestore), true, VelmoraDialogActionStyle::destructive}},
        [guard, backup, helper, services, done](std::optional<bool> answer) {
            // Cancel, closing the alert and a window that has gone all count as not restored.
            if (answer != true || !guard)
                return done(false);
            // The progress dialog closes through the closer its content hands out.
            auto closeProgress = std::make_shared<DialogCloser<bool>>();
            // The bar is created inside the content function, while the relay needs it from
            // outside, so both share this slot. The QPointer in it turns null when the progress
            // dialog is destroyed, and later shares are then skipped.
            auto bar = std::make_shared<QPointer<VelmoraProgressIndicator>>();
            VelmoraDialogOptions options;
            options.barrierDismissible = false;
            DialogContent<bool> content = [closeProgress, bar](
                                              QWidget *parent, DialogCloser<bool> close) {
                keepDialogOpenOnOutsidePress(parent);
                *closeProgress = std::move(close);
                auto *body = new QWidget(parent);
                body->setObjectName(QStringLiteral("restore_progress"));
                auto *row = new QHBoxLayout(body);
                *bar = makeRestoreProgress(body, 72);
                row->addWidget(*bar);
                row->addWidget(makeStyledLabel(tx(l10n::rbRestoring), appThemeOf(parent).bodyMedium,
                    {}, body, QStringLiteral("restore_progress_text")));
                return body;
            };
            // This dialog asks nothing, so its result is dropped; the outcome comes from the
            // worker's callback below.
            VelmoraDialog::show<bool>(
                guard, std::move(content), options, {}, [](std::optional<bool>) {});
            // Not a child of the context: a finished restore must end the process even then.
            auto *requests = new QObject;
            auto relay = makeProgressRelay([bar](double share) {
                if (*bar)
                    showRestoreShare(*bar, share);
            });
            runInBackground(workOf(services), requests, restoreWork(helper, backup, relay),
                [guard, requests, closeProgress, relay, services, done](
                    std::pair<Result<bool>, RestoreRefusal> outcome) {
                    // Stops the bar before the progress dialog is closed.
                    relay->finish();
                    const Result<bool> &result = outcome.first;
                    requests->deleteLater();
                    // With the window gone, an error has nowhere to be shown and only done hears
                    // of it. A successful restore still ends the process, since the stores beneath
                    // it have been replaced.
                    if (!guard) {
                        const bool restored = result.isSuccess() && result.value();
                        if (restored)
                            showRestoreSuccessAndExit(nullptr, services);
                        return done(restored);
                    }
                    // Closed before any result is shown, so the alert or the closing message does
                    // not stack on the progress dialog. The closer is empty if the content was
                    // never built.
                    if (*closeProgress)
                        (*closeProgress)(std::nullopt);
                    if (result.isFailure()) {
                        getLogger("settings")
                            .error(
                                QStringLiteral("Error restoring backup"), result.error().message);
                        VelmoraDialog::alert<bool>(guard, tx(l10n::commonError),
                            tx(l10n::rbErrorRestoring).arg(result.error().message),
                            {{tx(l10n::rbOk), true, VelmoraDialogActionStyle::primary}},
                            [](std::optional<bool>) {});
                        return done(false);
                    }
                    // The service reported failure without an error message, so the text is formed
                    // from the cause.
                    if (!result.value()) {
                        VelmoraDialog::alert<bool>(guard, tx(l10n::rbRestoreFailed),
                            restoreFailedMessage(outcome.second),
                            {{tx(l10n::rbOk), true, VelmoraDialogActionStyle::primary}},
                            [](std::optional<bool>) {});
                        return done(false);
                    }
                    showRestoreSuccessAndExit(guard, services);
                    done(true);
                });
        });
}

} // namespace

// Starts like RestoreBackupDialog::show, with the same early answers of false, but leaves the rest
// to confirmAndRestore. The helper is shared, so the lookup and the later restore use the same
// one.
void RestoreBackupDialogMobile::show(QWidget *context, BackupLocation location,
    RestoreDialogServices services, std::function<void(bool)> done)
{
    if (!context) {
        done(false);
        return;
    }
    auto helper = std::make_shared<BackupRestoreHelper>(services.backups);
    QPointer<QWidget> guard(context);
    findLatestBackup(location, helper, services,
        [guard, helper, services, done](std::optional<UnifiedBackupMetadata> latest) {
            if (!guard)
                return done(false);
            if (!latest) {
                showNoBackups(guard);
                return done(false);
            }
            confirmAndRestore(guard, *latest, helper, services, done);
        });
}

} // namespace velmora

#include "moc_restore_backup_dialog.cpp"
