/*
 * Builds three pages of the onboarding wizard: signing in or registering, entering training zones,
 * and picking a dashboard template. The pages share the small label, spinner, scroll and card
 * helpers at the top, and they read from and write to one OnboardingController, which also moves
 * the wizard on. The sign-in page redraws itself from its member state whenever that state or the
 * signed-in user changes. The other two build their widgets once, keep the current choice locally,
 * and hand it to the controller just before nextStep; skipping calls nextStep without storing
 * anything.
 */
#include "core/foundation/l10n/app_localizations.h"

#include "core/foundation/l10n/texts/assistant_page_texts.h"
#include "core/foundation/l10n/texts/onboarding_texts.h"
#include "features/dashboards/dashboard/screens/templates/premade_dashboards.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/kit_form.h"
#include "views/authentication/auth_notifier.h"
#include "views/authentication/hosted_auth_client.h"
#include "views/authentication/owned_task.h"
#include "views/onboarding/onboarding_controller.h"
#include "views/onboarding/onboarding_rules.h"
#include "views/onboarding/onboarding_style.h"
#include "views/onboarding/onboarding_wizard_screen.h"
#include "views/onboarding/steps/onboarding_steps.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {
namespace {

// Scales the font relative to the label's own default, so a 10 pt base gives 13 pt, and wraps so
// that long translations grow downwards instead of widening the page.
QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("onboarding_heading"));
    label->setProperty("role", QStringLiteral("titleLarge"));
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// Fades the text by lowering the alpha of the palette's own text colour, so it follows a light or
// dark palette. With small set, a 10 pt font becomes 8.5 pt. Text is centred; callers that want a
// left edge change the alignment afterwards.
QLabel *faint(const QString &text, QWidget *parent, double alpha = 0.7, bool small = false)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QColor colour = label->palette().color(QPalette::WindowText);
    colour.setAlphaF(float(alpha));
    setLabelColor(label, colour);
    if (small) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        label->setFont(font);
    }
    return label;
}

QLabel *smallTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QWidget *spinner(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("onboarding_spinner"));
    // A minimum equal to the maximum puts QProgressBar in its busy state, which animates without a
    // value.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(120, 4);
    return bar;
}

// Hands content over to the scroll area, which becomes its parent and deletes it; callers
// therefore create content without a parent.
QScrollArea *setupScrolling(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width. Without it the content would stay at its own
    // size, and wrapped labels would not reflow when the window is resized.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    return scroll;
}

/// A card that selects on a press anywhere in it.
class SelectableCard : public QFrame
{
public:
    SelectableCard(std::function<void()> onPressed, QWidget *parent)
        : QFrame(parent), m_onPressed(std::move(onPressed))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Plain labels ignore mouse presses, so a press on one travels up to the card and lands here.
    // A radio button takes its own press, which is why the cards also connect their radio's
    // clicked signal to the same selection.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_onPressed)
            m_onPressed();
    }

private:
    std::function<void()> m_onPressed;
};

// Redraws the frame of a card for its selection state. The style sheet selects by object name, so
// the card must be named before this runs, and the rule does not spread to the labels inside. The
// border colour passed in counts only while selected; an unselected card takes the theme's
// outline.
void styleCard(QWidget *card, bool selected, bool strong, const QColor &border)
{
    const AppTheme &theme = kitTheme(card);
    QColor tint = theme.scheme.primary;
    tint.setAlphaF(0.08f);
    card->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border: %3px solid %4; border-radius: 10px; }")
            .arg(card->objectName(), selected ? cssColor(tint) : QStringLiteral("transparent"))
            .arg(selected && strong ? 2 : 1)
            .arg(cssColor(selected ? border : theme.outlineColor)));
}

} // namespace

// ---- Sign-in step ----------------------------------------------------------------------------

SignInStep::SignInStep(
    OnboardingController *controller, const AppLocalizations &texts, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_texts(texts), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("SignInStep"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The notifier is optional. Without it the step still shows the form, and submitting ends in
    // the "Auth not available" error.
    if (auto *auth = controller->services().auth.data())
        connect(auth, &AuthNotifier::changed, this, &SignInStep::rebuild);
    rebuild();
}

// Replaces the whole content according to whether a user is known. It runs from the constructor,
// from the notifier's signal and from the form's own handlers, so everything that must survive a
// redraw lives in members, not in the widgets.
void SignInStep::rebuild()
{
    if (m_content)
        m_content->deleteLater();
    const auto *auth = m_controller->services().auth.data();
    if (auth && auth->userInfo()) {
        m_content = buildSignedInView();
        if (!m_hasAutoAdvanced) {
            // Set before the call is queued, so further change signals for the same signed-in user
            // do not queue a second advance.
            m_hasAutoAdvanced = true;
            QPointer<SignInStep> self(this);
            // After the current frame, and only while this step is still shown.
            QMetaObject::invokeMethod(
                this,
                [self] {
                    if (self && self->m_controller->currentStep() == 2)
                        self->m_controller->nextStep();
                },
                Qt::QueuedConnection);
        }
    } else {
        // Being signed out arms the automatic advance again for the next sign-in.
        m_hasAutoAdvanced = false;
        m_content = buildForm();
    }
    m_layout->addWidget(m_content);
}

// Shown only briefly, between the sign-in becoming known and the queued advance; the spinner tells
// the user that the wizard moves on by itself. The stretches above and below centre the group
// vertically.
QWidget *SignInStep::buildSignedInView()
{
    auto *view = new QWidget(this);
    view->setObjectName(QStringLiteral("onboarding_signed_in_view"));
    auto *column = new QVBoxLayout(view);
    column->addStretch(1);
    auto *icon = new VelmoraIconSvg(VelmoraSvgVariant::bike, view);
    icon->setFixedSize(72, 72);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(heading(m_texts(l10n::onbSignedInTitle), view));
    column->addWidget(faint(m_texts(l10n::onbSignedInText), view));
    column->addWidget(spinner(view), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

// Draws the form from m_isRegisterMode, m_email, m_password, m_errorMessage and m_isLoading. Both
// modes share the same fields, so switching mode or failing a sign-in keeps what was typed.
QWidget *SignInStep::buildForm()
{
    // No parent yet: setupScrolling gives the form to its scroll area at the end.
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("onboarding_sign_in_form"));
    auto *column = new QVBoxLayout(form);
    column->setSpacing(10);
    column->addWidget(heading(
        m_texts(m_isRegisterMode ? l10n::onbCreateAccountTitle : l10n::onbSignInTitle), form));
    for (const LocalizedText *line :
        {&l10n::onbSignInLine1, &l10n::onbSignInLine2, &l10n::onbSignInLine3})
        column->addWidget(buildCapabilityItem(m_texts(*line), form));
    TextInputOptions email;
    email.label = m_texts(l10n::onbEmail);
    // Mirrors each edit into the member that the next rebuild and the submit handlers read. The
    // old error is cleared by hiding its label in place; a rebuild here would replace the field
    // being typed in and lose its focus and cursor.
    email.onChanged = [this](const QString &text) {
        m_email = text;
        if (!m_errorMessage.isEmpty()) {
            m_errorMessage.clear();
            if (auto *error = findChild<QLabel *>(QStringLiteral("onboarding_sign_in_error")))
                error->hide();
        }
    };
    auto *emailField = new VelmoraDenseTextField(email, form);
    emailField->setObjectName(QStringLiteral("onboarding_email_field"));
    emailField->setText(m_email);
    TextInputOptions password;
    password.label = m_texts(l10n::onbPassword);
    password.obscured = true;
    password.onChanged = [this](const QString &text) {
        m_password = text;
        if (!m_errorMessage.isEmpty()) {
            m_errorMessage.clear();
            if (auto *error = findChild<QLabel *>(QStringLiteral("onboarding_sign_in_error")))
                error->hide();
        }
    };
    auto *passwordField = new VelmoraDenseTextField(password, form);
    passwordField->setObjectName(QStringLiteral("onboarding_password_field"));
    passwordField->setText(m_password);
    column->addWidget(emailField);
    column->addWidget(passwordField);
    // Created even without a message but then hidden, so that it takes no room in the layout.
    auto *error = new QLabel(m_errorMessage, form);
    error->setObjectName(QStringLiteral("onboarding_sign_in_error"));
    error->setWordWrap(true);
    setLabelColor(error, kitTheme(this).scheme.error);
    error->setVisible(!m_errorMessage.isEmpty());
    column->addWidget(error);
    // The spinner takes the submit button's place while a request runs, so the form offers no
    // second submit until finish clears the flag and rebuilds.
    if (m_isLoading) {
        column->addWidget(spinner(form), 0, Qt::AlignHCenter);
    } else {
        auto *submit = new VelmoraButton(
            m_texts(m_isRegisterMode ? l10n::onbCreateAccount : l10n::onbSignIn),
            [this] { m_isRegisterMode ? handleRegister() : handleSignIn(); }, form);
        submit->setObjectName(QStringLiteral("onboarding_sign_in_submit"));
        submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(submit);
    }
    auto *flip = new VelmoraTextButton(
        m_texts(m_isRegisterMode ? l10n::onbHaveAccountSignIn : l10n::onbNoAccountCreate),
        [this] {
            m_isRegisterMode = !m_isRegisterMode;
            // Queued so that the form holding this button is swapped only after the button's press
            // handler has returned.
            QMetaObject::invokeMethod(this, &SignInStep::rebuild, Qt::QueuedConnection);
        },
        form);
    flip->setObjectName(QStringLiteral("onboarding_sign_in_mode_button"));
    column->addWidget(flip, 0, Qt::AlignHCenter);
    column->addWidget(new OnboardingSkipForNowButton(
        m_texts(l10n::onbSkipForNow), [this] { m_controller->nextStep(); }, form));
    column->addWidget(faint(m_texts(l10n::onbSignInLater), form, 0.5, true));
    column->addStretch(1);
    return setupScrolling(form, this);
}

// Common end of both requests. The advance flag says whether a user came back, and the error, if
// there is one, is the raw text that gets mapped to a message for the form.
void SignInStep::finish(bool advance, std::optional<QString> error)
{
    if (error)
        m_errorMessage = mapOnboardingSignInError(*error);
    // Must come before rebuild, which reads the flag to choose between the spinner and the submit
    // button.
    m_isLoading = false;
    // The signed-in view advances too once the user is known: this step advances once, and
    // only while it is shown.
    if (!advance)
        rebuild();
    else if (m_controller->currentStep() == 2)
        m_controller->nextStep();
}

// Ends the current session first and signs in from the sign-out callback, so the two requests run
// in sequence. The outcome reaches the form through finish.
void SignInStep::handleSignIn()
{
    if (m_email.isEmpty() || m_password.isEmpty()) {
        m_errorMessage = tx(l10n::onbEnterBoth);
        rebuild();
        return;
    }
    m_isLoading = true;
    m_errorMessage.clear();
    // Draws the spinner before the request starts. A redraw caused by the notifier's signal during
    // the sign-out still finds m_isLoading set and shows the spinner again.
    rebuild();
    QPointer<AuthNotifier> auth = m_controller->services().auth;
    QPointer<SignInStep> self(this);
    if (!auth)
        return finish(false, QStringLiteral("Auth not available"));
    // Copies are taken now, since the fields stay editable while the request runs. The email loses
    // surrounding spaces; the password is sent exactly as typed, because spaces can be part of it.
    const QString email = m_email.trimmed();
    const QString password = m_password;
    // The callbacks can arrive after the step or the notifier has been destroyed, so both are held
    // as QPointer and tested again at each stage. A vanished step ends the chain silently; a
    // vanished notifier is reported on the form.
    auth->signOut([self, auth, email, password] {
        if (!self)
            return;
        if (!auth)
            return self->finish(false, QStringLiteral("Auth not available"));
        auth->signInWithEmailAndPassword(email, password, [self](Result<AuthResponse> response) {
            if (!self)
                return;
            if (response.isFailure())
                return self->finish(false, response.error().message);
            // A response without a user counts as not advancing, so the form comes back with the
            // submit button.
            self->finish(response.value().user.has_value(), std::nullopt);
        });
    });
}

// Registers through the auth client directly instead of the notifier, with the same input check
// and the same ending as handleSignIn.
void SignInStep::handleRegister()
{
    if (m_email.isEmpty() || m_password.isEmpty()) {
        m_errorMessage = tx(l10n::onbEnterBoth);
        rebuild();
        return;
    }
    m_isLoading = true;
    m_errorMessage.clear();
    rebuild();
    auto client = m_controller->services().authClient;
    if (!client)
        return finish(false, QStringLiteral("Auth not available"));
    const QString email = m_email.trimmed();
    const QString password = m_password;
    // Reduces the client's result to what finish needs: hasUser becomes its advance flag and error
    // its message.
    struct Outcome
    {
        bool hasUser = false;
        std::optional<QString> error;
    };
    // The work part captures the client and copies of the texts, and touches neither this nor a
    // widget. Members and widgets are used again only in the second function, which calls finish.
    runOwnedTask(
        this,
        [client, email, password]() -> Outcome {
            const auto result = client->signUp(email, password);
            if (const auto *error = std::get_if<AuthClientError>(&result)) {
                // A service error maps from its message; it carries the code in the text too.
                if (const auto *service = std::get_if<AuthServiceError>(error)) {
                    // Without a status the service was never reached: the transport's failure.
                    if (!service->statusCode && !service->code)
                        return {false, QStringLiteral("network: ") + service->message};
                    // Message and code are joined by a space, giving for instance "Too short
                    // weak_password". Without a code the text is the message followed by that
                    // space.
                    return {false,
                        service->message + QLatin1Char(' ') + service->code.value_or(QString())};
                }
                return {false, authClientErrorText(*error)};
            }
            return {std::get<AuthResponse>(result).user.has_value(), std::nullopt};
        },
        [this](Outcome outcome) { finish(outcome.hasUser, outcome.error); });
}

// ---- Training zones step ---------------------------------------------------------------------

TrainingZonesStep::TrainingZonesStep(
    OnboardingController *controller, const AppLocalizations &texts, QWidget *parent)
    : QWidget(parent), m_controller(controller),
      m_selectedUnit(controller->pendingSpeedUnit().value_or(SpeedUnit::meters))
{
    setObjectName(QStringLiteral("TrainingZonesStep"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setSpacing(8);
    column->addWidget(heading(texts(l10n::onbZonesTitle), content));
    column->addWidget(faint(texts(l10n::onbZonesSubtitle), content));
    column->addSpacing(8);
    // Makes an ordinary text field: nothing here restricts typing to digits. Whether the text is a
    // number is decided in saveAndContinue.
    const auto numberField
        = [content](const QString &label, const QString &value, const QString &name) {
              TextInputOptions options;
              options.label = label;
              auto *field = new VelmoraDenseTextField(options, content);
              field->setObjectName(name);
              field->setText(value);
              return field;
          };
    column->addWidget(smallTitle(texts(l10n::onbMaxHr), content));
    auto *hrHelp = faint(texts(l10n::onbMaxHrHelp), content);
    // The helper centres its text; under a left-aligned title the explanation has to start at the
    // same edge.
    hrHelp->setAlignment(Qt::AlignLeft);
    column->addWidget(hrHelp);
    m_maxHr = numberField(texts(l10n::wizMaxHrField),
        QString::number(controller->pendingMaxHeartRate().value_or(180)),
        QStringLiteral("onboarding_max_hr_field"));
    column->addWidget(m_maxHr);
    column->addWidget(smallTitle(texts(l10n::onbFtp), content));
    auto *ftpHelp = faint(texts(l10n::onbFtpHelp), content);
    ftpHelp->setAlignment(Qt::AlignLeft);
    column->addWidget(ftpHelp);
    m_ftp = numberField(texts(l10n::wizFtpField),
        QString::number(controller->pendingFtp().value_or(250)),
        QStringLiteral("onboarding_ftp_field"));
    column->addWidget(m_ftp);
    column->addWidget(smallTitle(texts(l10n::onbSpeedUnit), content));
    auto *units = new QHBoxLayout;
    units->addWidget(buildSpeedUnitOption(SpeedUnit::meters, texts(l10n::onbMetric), content), 1);
    units->addWidget(buildSpeedUnitOption(SpeedUnit::miles, texts(l10n::onbImperial), content), 1);
    column->addLayout(units);
    column->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The fields scroll, while the navigation buttons and the note are added to the outer layout
    // and stay visible in a low window.
    layout->addWidget(setupScrolling(content, this), 1);
    layout->addWidget(new StepNavigationButtons(
        false, [this] { saveAndContinue(); }, [controller] { controller->nextStep(); },
        texts(l10n::onbSkipForNow), this));
    layout->addWidget(faint(texts(l10n::onbZonesLater), this, 0.5, true));
    // Has to follow the creation of both unit cards, since it styles the cards collected in
    // m_unitCards.
    selectUnit(m_selectedUnit);
}

// Builds one choice and registers it in m_unitCards, which is how selectUnit finds it later. The
// object name set here is also what styleCard uses as its selector.
QWidget *TrainingZonesStep::buildSpeedUnitOption(
    SpeedUnit unit, const QString &label, QWidget *parent)
{
    auto *card = new SelectableCard([this, unit] { selectUnit(unit); }, parent);
    card->setObjectName(unit == SpeedUnit::meters ? QStringLiteral("onboarding_unit_meters")
                                                  : QStringLiteral("onboarding_unit_miles"));
    auto *row = new QHBoxLayout(card);
    auto *radio = new QRadioButton(card);
    radio->setObjectName(QStringLiteral("unit_radio"));
    // The radios sit in different cards, and Qt groups exclusive buttons by parent, so it could
    // not link them anyway. selectUnit does the linking by setting every check mark itself.
    radio->setAutoExclusive(false);
    connect(radio, &QRadioButton::clicked, this, [this, unit] { selectUnit(unit); });
    auto *text = new QLabel(label, card);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    row->addWidget(radio);
    row->addWidget(text, 1);
    m_unitCards.emplace_back(unit, card);
    return card;
}

// Does not return early when the unit is unchanged: clicking a checked, non-exclusive radio
// unchecks it first, and this pass checks it again. setChecked does not emit clicked, so the loop
// cannot call back into itself.
void TrainingZonesStep::selectUnit(SpeedUnit unit)
{
    m_selectedUnit = unit;
    for (const auto &[u, card] : m_unitCards) {
        styleCard(card, u == unit, false, kitTheme(card).scheme.primary);
        if (auto *radio = card->findChild<QRadioButton *>())
            radio->setChecked(u == unit);
    }
}

// Judges each field on its own. The text "185" is stored as 185, while an empty field or "18x"
// fails to parse, and the controller keeps the value it had. The unit always holds a valid choice
// and is stored unconditionally.
void TrainingZonesStep::saveAndContinue()
{
    bool ok = false;
    const qlonglong maxHr = m_maxHr->text().toLongLong(&ok);
    if (ok)
        m_controller->setMaxHeartRate(maxHr);
    const qlonglong ftp = m_ftp->text().toLongLong(&ok);
    if (ok)
        m_controller->setFtp(ftp);
    // The setters come before nextStep, so the values are in the controller by the time the wizard
    // moves.
    m_controller->setSpeedUnit(m_selectedUnit);
    m_controller->nextStep();
}

// ---- Dashboard template step -----------------------------------------------------------------

DashboardTemplateStep::DashboardTemplateStep(
    OnboardingController *controller, const AppLocalizations &texts, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_texts(texts)
{
    setObjectName(QStringLiteral("DashboardTemplateStep"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading(texts(l10n::onbDashboardTitle), this));
    layout->addWidget(faint(texts(l10n::onbDashboardSubtitle), this));
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->addWidget(buildEmptyDashboardOption(list));
    // Of each premade dashboard only its id and the number of its widgets are used here, to label
    // the card.
    for (const auto &[id, widgets] :
        getPremadeDashboards(QStringLiteral("polar"), QStringLiteral("oura")))
        column->addWidget(buildTemplateCard(id, int(widgets.size()), list));
    column->addStretch(1);
    layout->addWidget(setupScrolling(list, this), 1);
    layout->addWidget(new StepNavigationButtons(
        false,
        [this] {
            // The choice stays in this step until now. An empty optional is stored as well and
            // stands for the empty dashboard, so it differs from skipping, which leaves the
            // controller's value untouched.
            m_controller->setSelectedDashboardTemplate(m_selectedTemplate);
            m_controller->nextStep();
        },
        [controller] { controller->nextStep(); }, texts(l10n::onbSkipForNow), this));
    // Needs the complete m_cards list, so it follows the building of the cards.
    restyle();
}

// Builds the card for one premade id and registers it in m_cards under that id, for restyle to
// compare with the selection.
QWidget *DashboardTemplateStep::buildTemplateCard(
    const QString &id, int widgetCount, QWidget *parent)
{
    auto *card = new SelectableCard([this, id] { select(id); }, parent);
    card->setObjectName(QStringLiteral("template_card_") + id);
    auto *column = new QVBoxLayout(card);
    auto *row = new QHBoxLayout;
    // An id outside the three known ones leaves both empty; the card then shows a plain mark
    // instead of a picture and has no description line, but can be selected like the others.
    std::optional<VelmoraSvgVariant> picture;
    const LocalizedText *description = nullptr;
    if (id == kPremadeRunning) {
        picture = VelmoraSvgVariant::running;
        description = &l10n::onbRunningDescription;
    } else if (id == kPremadeCycling) {
        picture = VelmoraSvgVariant::bike;
        description = &l10n::onbCyclingDescription;
    } else if (id == kPremadeSleep) {
        picture = VelmoraSvgVariant::sleep;
        description = &l10n::onbSleepDescription;
    }
    const AppTheme &theme = kitTheme(parent);
    QColor tint = theme.scheme.primary;
    tint.setAlphaF(0.12f);
    auto *iconBox = new QFrame(card);
    iconBox->setObjectName(QStringLiteral("template_icon"));
    iconBox->setFixedSize(40, 40);
    iconBox->setStyleSheet(QStringLiteral("#template_icon { background: %1; border-radius: 8px; }")
                               .arg(cssColor(tint)));
    auto *iconLayout = new QVBoxLayout(iconBox);
    iconLayout->setContentsMargins(6, 6, 6, 6);
    if (picture) {
        iconLayout->addWidget(new VelmoraIconSvg(*picture, iconBox));
    } else {
        auto *mark = new QLabel(QStringLiteral("▦"), iconBox);
        mark->setAlignment(Qt::AlignCenter);
        iconLayout->addWidget(mark);
    }
    row->addWidget(iconBox);
    auto *titles = new QVBoxLayout;
    auto *title = smallTitle(premadeTemplateDisplayName(id, m_texts.localeName()), card);
    title->setObjectName(QStringLiteral("template_title"));
    titles->addWidget(title);
    // Zero has its own wording and never reaches the plural rules; a count of 3 goes through
    // plural.
    auto *count = new QLabel(widgetCount == 0 ? m_texts(l10n::onbNoWidgets)
                                              : m_texts.plural(l10n::onbWidgetCount, widgetCount),
        card);
    count->setObjectName(QStringLiteral("template_widget_count"));
    titles->addWidget(count);
    row->addLayout(titles, 1);
    auto *radio = new QRadioButton(card);
    radio->setAutoExclusive(false);
    connect(radio, &QRadioButton::clicked, this, [this, id] { select(id); });
    row->addWidget(radio);
    column->addLayout(row);
    if (description) {
        auto *text = new QLabel(m_texts(*description), card);
        text->setWordWrap(true);
        column->addWidget(text);
    }
    m_cards.emplace_back(id, card);
    return card;
}

// The card for starting without a template. It is registered with an empty optional as its id, so
// it needs no special case when the selection is compared.
QWidget *DashboardTemplateStep::buildEmptyDashboardOption(QWidget *parent)
{
    auto *card = new SelectableCard([this] { select(std::nullopt); }, parent);
    card->setObjectName(QStringLiteral("template_card_empty"));
    auto *row = new QHBoxLayout(card);
    auto *icon = new QLabel(QStringLiteral("+"), card);
    QFont font = icon->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    icon->setFont(font);
    icon->setAlignment(Qt::AlignCenter);
    // Same size as the icon box of the template cards, so the text columns line up.
    icon->setFixedSize(40, 40);
    row->addWidget(icon);
    row->addWidget(new QLabel(m_texts(l10n::onbEmptyDashboard), card), 1);
    auto *radio = new QRadioButton(card);
    radio->setAutoExclusive(false);
    connect(radio, &QRadioButton::clicked, this, [this] { select(std::nullopt); });
    row->addWidget(radio);
    m_cards.emplace_back(std::nullopt, card);
    return card;
}

// Restyles even when the same card is chosen again, because a click on its checked radio has just
// unchecked it.
void DashboardTemplateStep::select(std::optional<QString> templateId)
{
    m_selectedTemplate = std::move(templateId);
    restyle();
}

void DashboardTemplateStep::restyle()
{
    for (const auto &[id, card] : m_cards) {
        // Comparing optionals covers both kinds of card: two empty ones are equal, and an empty
        // one never equals an id, so exactly the cards matching the selection light up.
        const bool selected = id == m_selectedTemplate;
        const AppTheme &theme = kitTheme(card);
        // A selected card gets the 2 px border. The empty dashboard keeps the outline colour even
        // then, so its selection shows through width, tint and radio and not through the primary
        // colour.
        styleCard(card, selected, true, id ? theme.scheme.primary : theme.outlineColor);
        if (auto *radio = card->findChild<QRadioButton *>())
            radio->setChecked(selected);
    }
}

} // namespace velmora
