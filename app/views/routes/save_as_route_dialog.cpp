/*
 * Asks for a route name in a dialog and stores the session as a route on a background writer.
 * showSaveAsRouteDialog() builds the form, whose save() copies what the job needs, runs it in the
 * routes write lane and handles the result in a second callback. While the job runs, m_saving
 * blocks another save. The form may be gone when the result comes, so the job never touches it and
 * the callback checks it first.
 */
#include "views/routes/save_as_route_dialog.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/write_lanes.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/route_pages_texts.h"
#include "core/foundation/l10n/texts/toast_texts.h"
#include "core/foundation/logger.h"
#include "features/routes/use_cases/route_use_cases.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/training/model/training_session.h"
#include "views/routes/route_view_services.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace velmora {

namespace {

class SaveAsRouteForm : public QWidget
{
public:
    SaveAsRouteForm(QWidget *context, std::shared_ptr<const RouteViewServices> services,
        std::shared_ptr<const TrainingSession> session,
        std::function<void(const SavedRoute &)> onSaved, DialogCloser<bool> close, QWidget *parent)
        : QWidget(parent), m_context(context), m_services(std::move(services)),
          m_session(std::move(session)), m_onSaved(std::move(onSaved)), m_close(std::move(close))
    {
        setObjectName(QStringLiteral("saveAsRouteForm"));
        setMaximumWidth(400);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        TextInputOptions options;
        options.hint = tx(l10n::rtRouteName);
        options.autofocus = true;
        // Enter calls save() directly and does not pass through the button, so the button's
        // disabled state alone would not stop a second save.
        options.onSubmitted = [this](const QString &) { save(); };
        m_name = new VelmoraTextField(options, this);
        m_name->setObjectName(QStringLiteral("routeNameField"));
        m_name->setText(defaultRouteName(*m_session, m_services->datePattern));
        column->addWidget(m_name);
        auto *row = new QHBoxLayout();
        row->addStretch();
        // Closing with no value marks a cancel; a successful save closes with true.
        m_cancel = new VelmoraOutlinedButton(
            tx(l10n::commonCancel), [this] { m_close(std::nullopt); }, this);
        m_cancel->setObjectName(QStringLiteral("saveRouteCancel"));
        m_save = new VelmoraButton(
            tx(l10n::rtSaveRoute), [this] { save(); }, this);
        m_save->setObjectName(QStringLiteral("saveRouteButton"));
        m_busy = new QProgressBar(this);
        m_busy->setObjectName(QStringLiteral("saveRouteProgress"));
        // An empty range makes the progress bar run without a percentage, as the job reports no
        // progress.
        m_busy->setRange(0, 0);
        m_busy->setTextVisible(false);
        m_busy->setFixedSize(16, 16);
        m_busy->hide();
        row->addWidget(m_cancel);
        row->addWidget(m_save);
        row->addWidget(m_busy);
        column->addLayout(row);
    }

    void save()
    {
        const QString name = m_name->text().trimmed();
        // A name of spaces only is trimmed to nothing and ignored without a message. The m_saving
        // check stops a repeated Enter from storing the route twice.
        if (name.isEmpty() || m_saving)
            return;
        setSaving(true);
        // The shared pointers are copied for the worker, which keeps the stores and the session
        // alive even if the form and its services go away.
        auto database = m_services->database;
        auto samples = m_services->samples;
        auto sessions = m_services->sessions;
        auto session = m_session;
        QPointer<QWidget> context(m_context);
        // Copies again, since the result callback still uses both after close(true), when the
        // form's own members can no longer be relied on.
        auto onSaved = m_onSaved;
        auto close = m_close;
        QPointer<SaveAsRouteForm> self(this);
        // The text is fetched here, before the job starts, so the worker only carries a ready
        // string.
        const QString notOpen = tx(l10n::rtStoresNotOpen);
        writeInBackground(
            write_lanes::routes(), this,
            [database, samples, sessions, session, name, notOpen]() -> Result<SavedRoute> {
                // Both stores are required, whereas a missing session repository only skips the
                // matching of earlier runs below.
                if (!database || !samples)
                    return Failure(notOpen, FailureKind::state);
                auto saved = saveRouteFromSession(*database, *samples, name, *session);
                // The runs stored before the route join it; the route stays saved if they
                // cannot be read.
                if (saved.isSuccess() && sessions)
                    if (auto joined
                        = matchStoredSessionsToRoute(*database, *samples, *sessions, saved.value());
                        joined.isFailure())
                        getLogger("routes").error(
                            QStringLiteral("Could not match the stored sessions to route ")
                                + saved.value().id,
                            joined.error().message);
                // Returns the outcome of the save alone; a failed match has been logged and does
                // not turn it into a failure.
                return saved;
            },
            [self, context, onSaved, close, name](Result<SavedRoute> saved) {
                // A result that arrives after the form is gone is dropped, with neither a message
                // nor a call to onSaved.
                if (!self)
                    return;
                if (saved.isFailure()) {
                    // Brings the buttons back and leaves the typed name in place, so the user can
                    // try again.
                    self->setSaving(false);
                    showVelmoraSnackbar(self, tx(l10n::commonError),
                        tx(l10n::rttRouteNotSaved).arg(saved.error().message), SnackbarType::error);
                    return;
                }
                const SavedRoute route = saved.value();
                close(true);
                // Shown on the widget behind the dialog, because the form goes away with the
                // dialog. That widget may be gone as well, and onSaved is called even then.
                if (context)
                    showVelmoraSnackbar(context, tx(l10n::rttRouteSaved),
                        tx(l10n::rttRouteSavedText).arg(name), SnackbarType::success);
                if (onSaved)
                    onSaved(route);
            });
    }

private:
    // Keeps the flag and the controls in step: while saving, the progress bar takes the place of
    // the save button and cancel is disabled.
    void setSaving(bool saving)
    {
        m_saving = saving;
        m_cancel->setEnabled(!saving);
        m_save->setEnabledFlag(!saving);
        m_save->setVisible(!saving);
        m_busy->setVisible(saving);
    }

    // Not owned by the form and possibly destroyed before it, hence the guarded pointer.
    QPointer<QWidget> m_context;
    std::shared_ptr<const RouteViewServices> m_services;
    std::shared_ptr<const TrainingSession> m_session;
    std::function<void(const SavedRoute &)> m_onSaved;
    DialogCloser<bool> m_close;
    VelmoraTextField *m_name = nullptr;
    VelmoraOutlinedButton *m_cancel = nullptr;
    VelmoraButton *m_save = nullptr;
    QProgressBar *m_busy = nullptr;
    bool m_saving = false;
};

} // namespace

void showSaveAsRouteDialog(QWidget *context, std::shared_ptr<const RouteViewServices> services,
    std::shared_ptr<const TrainingSession> session, std::function<void(const SavedRoute &)> onSaved)
{
    VelmoraDialogOptions options;
    options.title = tx(l10n::rtSaveAsRouteTitle);
    options.message = tx(l10n::rtSaveAsRouteText);
    options.maxWidth = 400;
    // The builder holds a guarded pointer, not the raw one, and hands it on to the form.
    QPointer<QWidget> ctx(context);
    // The dialog's own result is ignored: the form reports a success itself through onSaved.
    VelmoraDialog::show<bool>(
        context,
        [ctx, services, session, onSaved](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            return new SaveAsRouteForm(ctx, services, session, onSaved, std::move(close), parent);
        },
        options, {}, [](std::optional<bool>) {});
}

} // namespace velmora
