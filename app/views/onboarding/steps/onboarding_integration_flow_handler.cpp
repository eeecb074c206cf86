/*
 * Runs the dialogs, controller calls and notices behind an integration's switch in the wizard. The
 * public toggle function checks that the request is possible, then passes it to a connect or a
 * disconnect path, which ask the user first and act in callbacks. Since the page or the controller
 * can vanish while a dialog or operation is open, those callbacks hold guarded pointers and copies
 * of the names. The optional done callback is handed down the path taken and is called when that
 * path ends, also after a refusal.
 */
#include "views/onboarding/steps/onboarding_integration_flow_handler.h"

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/integration_page_texts.h"
#include "core/foundation/l10n/texts/onboarding_texts.h"
#include "core/foundation/l10n/texts/sync_texts.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "views/onboarding/onboarding_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {
namespace {

// The bullet is aligned to the top so that it stays on the first line of a wrapped text.
QWidget *dialogBullet(const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("• "), row), 0, Qt::AlignTop);
    auto *label = new QLabel(text, row);
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    return row;
}

// Compares the exact dynamic type, so a class derived from one of these does not match. A new
// integration that connects through OAuth has to be added here, or handleConnect ends without
// doing anything for it.
bool isOAuthKind(const AvailableIntegration &integration)
{
    return typeid(integration) == typeid(OuraIntegration)
        || typeid(integration) == typeid(PolarIntegration)
        || typeid(integration) == typeid(GarminIntegration);
}

// Takes one of three ways by the integration's type: a credentials dialog, the OAuth consent
// followed by the controller's operation, or a plain return through done. texts is captured by
// reference in the OAuth callbacks, so it must outlive the whole operation and not just this call.
void handleConnect(QWidget *context, OnboardingController *controller,
    const IntegrationPtr &integration, const AppLocalizations &texts, std::function<void()> done)
{
    QPointer<QWidget> step(context);
    QPointer<OnboardingController> owner(controller);
    const QString name = integration->name();
    const QString display = integration->displayName();
    if (typeid(*integration) == typeid(IntervalsIntegration)) {
        auto link = controller->services().intervals;
        if (!link) {
            showVelmoraErrorSnackbar(
                context, tx(l10n::ipConnectionFailed), tx(l10n::syncNotInBuild).arg(display));
            // done goes to the status load here instead of being called directly, as it also does
            // after the credentials dialog.
            return controller->loadIntegrationStatuses(done);
        }
        link->showCredentialsDialog(context, texts(l10n::onbConnectIntervalsTitle),
            texts(l10n::onbConnectIntervalsText), [owner, done] {
                if (owner)
                    owner->loadIntegrationStatuses(done);
            });
        return;
    }
    // Other kinds have no connect flow here; they finish at once without a notice.
    if (!isOAuthKind(*integration)) {
        if (done)
            done();
        return;
    }
    showOAuthConsentDialog(
        context, texts, [step, owner, name, display, done, &texts](bool consent) {
            // A refusal and a dialog closed without an answer both arrive as false. Neither gets a
            // notice.
            if (!consent || !owner) {
                if (done)
                    done();
                return;
            }
            owner->connectOAuthIntegration(
                name, [step, owner, name, display, done, &texts](std::optional<OAuthError> error) {
                    // Notices need both the page and the controller, but done below runs whether
                    // or not they are still there.
                    if (step && owner) {
                        if (!error) {
                            // No error does not yet mean connected. If the controller does not
                            // list the integration as connected, the user is told to carry on in
                            // the browser.
                            if (owner->isIntegrationConnected(name))
                                showVelmoraSuccessSnackbar(step, tx(l10n::ipConnected),
                                    tx(l10n::syncConnectedText).arg(display));
                            else
                                showVelmoraInfoSnackbar(step, texts(l10n::onbContinueInBrowser),
                                    texts(l10n::onbContinueInBrowserText));
                        } else if (error->kind == OAuthError::Kind::timeout) {
                            // A timeout is shown as information, the two kinds below as errors. An
                            // error of a kind not tested here shows no notice.
                            showVelmoraInfoSnackbar(
                                step, texts(l10n::onbTimedOut), texts(l10n::onbTimedOutText));
                        } else if (error->kind == OAuthError::Kind::state) {
                            showVelmoraErrorSnackbar(
                                step, tx(l10n::ipConnectionFailed), error->message);
                        } else if (error->kind == OAuthError::Kind::unexpected) {
                            showVelmoraErrorSnackbar(step, tx(l10n::ipConnectionFailed),
                                tx(l10n::ipCouldNotConnect).arg(display, error->userMessage()));
                        }
                    }
                    if (done)
                        done();
                });
        });
}

void handleDisconnect(QWidget *context, OnboardingController *controller,
    const IntegrationPtr &integration, const AppLocalizations &texts, std::function<void()> done)
{
    QPointer<QWidget> step(context);
    QPointer<OnboardingController> owner(controller);
    // Worked out before the dialog opens, so the callbacks need only this flag and the names, not
    // the integration itself.
    const bool intervals = typeid(*integration) == typeid(IntervalsIntegration);
    const QString name = integration->name();
    const QString display = integration->displayName();
    VelmoraDialog::confirmDestructive(
        context, texts(l10n::onbDisconnectText), texts(l10n::onbDisconnectTitle),
        [step, owner, intervals, name, display, done](std::optional<bool> confirmed) {
            // An empty answer counts as no, so closing the dialog keeps the connection.
            if (!confirmed.value_or(false) || !owner) {
                if (done)
                    done();
                return;
            }
            // One report serves both disconnect operations. The page is needed only for the
            // notice; done runs even if the page has gone.
            const auto report = [step, display, done](VoidResult result) {
                if (step) {
                    if (result.isFailure())
                        showVelmoraErrorSnackbar(step, tx(l10n::syncDisconnectFailed),
                            tx(l10n::syncCouldNotDisconnect).arg(display, result.error().message));
                    else
                        showVelmoraSuccessSnackbar(step, tx(l10n::syncDisconnected),
                            tx(l10n::syncDisconnectedText).arg(display));
                }
                if (done)
                    done();
            };
            if (intervals)
                owner->disconnectIntervalsIntegration(report);
            else
                owner->disconnectOAuthIntegration(name, report);
        },
        texts(l10n::onbCancel), texts(l10n::onbDisconnect));
}

} // namespace

// done is called without a check, so it must hold a function, unlike the optional done of the
// toggle function.
void showOAuthConsentDialog(
    QWidget *context, const AppLocalizations &texts, std::function<void(bool)> done)
{
    const bool narrow = isShellMobileSize(context);
    VelmoraDialogOptions options;
    options.title = texts(l10n::onbConnectToService);
    options.maxWidth = 520;
    options.useBottomSheet = narrow;
    std::vector<VelmoraDialogAction<bool>> actions;
    // The buttons exist in one place only. On a wide window they are dialog actions; on a narrow
    // one this list stays empty and the body gets its own row below.
    if (!narrow) {
        actions.push_back({texts(l10n::onbCancel), false, VelmoraDialogActionStyle::cancel});
        actions.push_back({texts(l10n::onbConnect), true, VelmoraDialogActionStyle::primary});
    }
    VelmoraDialog::show<bool>(
        context,
        [narrow, &texts](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            auto *body = new QWidget(parent);
            body->setObjectName(QStringLiteral("onboarding_oauth_consent"));
            auto *column = new QVBoxLayout(body);
            // Makes a wrapping label that belongs to the body.
            const auto text = [body](const QString &t) {
                auto *label = new QLabel(t, body);
                label->setWordWrap(true);
                return label;
            };
            column->addWidget(text(texts(l10n::onbConsentIntro)));
            column->addWidget(dialogBullet(texts(l10n::onbConsentBullet1), body));
            column->addWidget(dialogBullet(texts(l10n::onbConsentBullet2), body));
            column->addWidget(text(texts(l10n::onbConsentRevoke)));
            column->addWidget(dialogBullet(texts(l10n::onbConsentBullet3), body));
            column->addWidget(dialogBullet(texts(l10n::onbConsentBullet4), body));
            if (narrow) {
                // Equal stretch factors let the two buttons share the width of the bottom sheet.
                // Each closes the dialog with the same value as its wide counterpart: false for
                // cancel, true for connect.
                auto *row = new QHBoxLayout;
                row->addWidget(new VelmoraTextButton(
                                   texts(l10n::onbCancel), [close] { close(false); }, body),
                    1);
                row->addWidget(new VelmoraButton(
                                   texts(l10n::onbConnect), [close] { close(true); }, body),
                    1);
                column->addLayout(row);
            }
            return body;
        },
        options, actions, [done](std::optional<bool> answer) { done(answer.value_or(false)); });
}

void handleOnboardingIntegrationToggle(QWidget *context, OnboardingController *controller,
    const IntegrationPtr &integration, bool wanted, const AppLocalizations &texts,
    std::function<void()> done)
{
    // The null checks come first because the later conditions use both pointers. The state is
    // asked for again here, since it may have changed after the card was drawn, for instance when
    // a second press follows while an operation runs.
    if (!controller || !integration || !controller->isIntegrationToggleEnabled(*integration)
        || controller->isIntegrationLoading(integration->name())) {
        if (done)
            done();
        return;
    }
    // Only one branch runs, so done can be moved into it.
    if (wanted)
        handleConnect(context, controller, integration, texts, std::move(done));
    else
        handleDisconnect(context, controller, integration, texts, std::move(done));
}

} // namespace velmora
