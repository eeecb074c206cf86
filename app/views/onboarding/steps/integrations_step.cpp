/*
 * Draws the wizard's integration cards and turns a press on one into a request to connect or
 * disconnect. The step keeps no integration state of its own: the controller holds it, and each
 * changed signal makes the step drop its content and build it again from the controller's answers.
 * Card and switch share one callback that leads to handleOnboardingIntegrationToggle, where the
 * dialogs and the operation run. The outcome reaches the page through a later rebuild, not through
 * a return value.
 */
#include "core/foundation/common/platform_capabilities.h"
#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/onboarding_texts.h"
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/info_box/velmora_info_box.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/kit_form.h"
#include "views/onboarding/onboarding_controller.h"
#include "views/onboarding/onboarding_style.h"
#include "views/onboarding/onboarding_wizard_screen.h"
#include "views/onboarding/steps/onboarding_integration_flow_handler.h"
#include "views/onboarding/steps/onboarding_steps.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {
namespace {

/// One integration's card; a press anywhere toggles it unless it is disabled or busy.
class IntegrationCard : public QFrame
{
public:
    // interactive is fixed for the card's life; a card becomes pressable or stops being so by
    // being replaced in a rebuild.
    IntegrationCard(std::function<void()> onToggle, bool interactive, QWidget *parent)
        : QFrame(parent), m_onToggle(std::move(onToggle)), m_interactive(interactive)
    {
        if (interactive)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    // The base handler is not called, so the press counts as handled here and does not travel on
    // to the parent widgets. Nothing of the card is touched after the callback, which may lead to
    // a rebuild that schedules this card for deletion.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_interactive && m_onToggle)
            m_onToggle();
    }

private:
    std::function<void()> m_onToggle;
    bool m_interactive;
};

// Makes a centred, wrapping label owned by parent. A bold one is enlarged to 1.3 times its font
// size, so 10 pt becomes 13 pt. A colour is set only for an alpha below 1.0; at the default the
// label keeps the colour its palette gives it.
QLabel *centred(const QString &text, QWidget *parent, double alpha = 1.0, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    if (bold) {
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.3);
        label->setProperty("role", QStringLiteral("titleLarge"));
    }
    label->setFont(font);
    if (alpha < 1.0) {
        QColor colour = label->palette().color(QPalette::WindowText);
        colour.setAlphaF(float(alpha));
        setLabelColor(label, colour);
    }
    return label;
}

} // namespace

IntegrationsStep::IntegrationsStep(
    OnboardingController *controller, const AppLocalizations &texts, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_texts(texts), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("IntegrationsStep"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The step is the receiver, so the connection ends with it. The direct call below draws the
    // first page without waiting for a signal.
    connect(controller, &OnboardingController::changed, this, &IntegrationsStep::rebuild);
    rebuild();
}

void IntegrationsStep::rebuild()
{
    // Deletion waits for the event loop because a rebuild can start inside a click on a widget of
    // the old content, and a sender must not be destroyed during its own signal.
    if (m_content)
        m_content->deleteLater();
    m_content = new QWidget(this);
    m_layout->addWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    // Until the statuses are read the page is just this bar, without cards or navigation buttons.
    // A range of 0 to 0 makes it a moving busy indicator.
    if (!m_controller->integrationStatusesLoaded()) {
        auto *bar = new QProgressBar(m_content);
        bar->setObjectName(QStringLiteral("onboarding_spinner"));
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedSize(120, 4);
        column->addStretch(1);
        column->addWidget(bar, 0, Qt::AlignCenter);
        column->addStretch(1);
        return;
    }
    column->addWidget(centred(m_texts(l10n::onbIntegrationsTitle), m_content, 1.0, true));
    column->addWidget(centred(m_texts(l10n::onbIntegrationsSubtitle), m_content, 0.7));
    if (!m_controller->isSignedIn()) {
        auto *info = new VelmoraTextInfoBox(
            m_texts(platformHasAppleHealthStore() ? l10n::onbIntegrationsSignInInfo
                                                  : l10n::onbIntegrationsSignInInfoWithoutHealth),
            {}, m_content);
        info->setObjectName(QStringLiteral("onboarding_integrations_sign_in_info"));
        column->addWidget(info);
    }
    // Has no parent yet; the scroll area takes ownership in setWidget below.
    auto *list = new QWidget;
    auto *cards = new QVBoxLayout(list);
    const AppTheme &theme = kitTheme(this);
    for (const IntegrationPtr &integration : getAvailableIntegrations()) {
        const QString name = integration->name();
        const bool connected = m_controller->isIntegrationConnected(name);
        const bool loading = m_controller->isIntegrationLoading(name);
        // An empty optional means the integration can be toggled; a value is the text shown to the
        // user in place of the description.
        const auto reason = m_controller->getIntegrationDisabledReason(*integration);
        const bool disabled = reason.has_value();
        QPointer<IntegrationsStep> self(this);
        // The wanted state comes from the status at drawing time: a card drawn as connected passes
        // false and so asks to disconnect. The guarded pointer turns a call after the step's end
        // into nothing.
        const auto toggle = [self, integration, connected] {
            if (self)
                handleOnboardingIntegrationToggle(
                    self, self->m_controller, integration, !connected, self->m_texts);
        };
        auto *card = new IntegrationCard(toggle, !disabled && !loading, list);
        card->setObjectName(QStringLiteral("integration_card_") + name);
        QColor tint = theme.scheme.primary;
        tint.setAlphaF(0.08f);
        // The selector names this one card, so border and tint do not spread to its child labels.
        // The integration's name is part of that selector and therefore has to be usable in a
        // style sheet identifier.
        card->setStyleSheet(
            QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
                .arg(card->objectName(), connected ? cssColor(tint) : QStringLiteral("transparent"),
                    cssColor(connected ? theme.scheme.primary : theme.outlineColor)));
        auto *row = new QHBoxLayout(card);
        if (integration->icon()) {
            // Painted, not set as label text: the card's style sheet would replace the icon
            // font and show the code point in the text font.
            auto *icon = new QLabel(card);
            icon->setObjectName(QStringLiteral("integration_icon"));
            QColor colour = theme.scheme.primary;
            if (disabled)
                colour.setAlphaF(0.4f);
            icon->setPixmap(lucideIcon(integration->icon(), 20, colour).pixmap(20, 20));
            icon->setFixedSize(24, 24);
            icon->setAlignment(Qt::AlignCenter);
            row->addWidget(icon);
        }
        auto *titles = new QVBoxLayout;
        auto *title = new QLabel(integration->displayName(), card);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setEnabled(!disabled);
        // The disabled reason wins over the busy text, and both win over the description. The
        // optional is read only when it holds a value.
        auto *subtitle = new QLabel(disabled ? *reason
                : loading                    ? m_texts(l10n::onbWorking)
                                             : integration->description(),
            card);
        subtitle->setObjectName(QStringLiteral("integration_subtitle"));
        subtitle->setWordWrap(true);
        subtitle->setEnabled(!disabled);
        titles->addWidget(title);
        titles->addWidget(subtitle);
        row->addLayout(titles, 1);
        if (loading) {
            auto *busy = new QProgressBar(card);
            busy->setObjectName(QStringLiteral("integration_busy"));
            busy->setRange(0, 0);
            busy->setTextVisible(false);
            busy->setFixedSize(24, 4);
            row->addWidget(busy);
        }
        auto *toggleSwitch = new VelmoraSwitch(card);
        toggleSwitch->setObjectName(QStringLiteral("integration_switch"));
        toggleSwitch->setCheckable(true);
        toggleSwitch->setChecked(connected);
        toggleSwitch->setEnabled(!disabled && !loading);
        // A checkable button has already flipped when clicked arrives. Drawn off, it is turned on
        // by the click, set back to off here, and then a connect is requested, so a cancelled
        // dialog leaves it showing the true state. setChecked does not emit clicked, so this
        // cannot call itself.
        connect(toggleSwitch, &QAbstractButton::clicked, card, [toggleSwitch, connected, toggle] {
            toggleSwitch->setChecked(connected); // the card shows what the re-read finds
            toggle();
        });
        row->addWidget(toggleSwitch);
        cards->addWidget(card);
    }
    cards->addStretch(1);
    auto *scroll = new QScrollArea(m_content);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    auto *controller = m_controller;
    // Skipping moves on by a single step here, just as the next button does. The callbacks hold
    // the controller itself, not the step.
    column->addWidget(new StepNavigationButtons(
        false, [controller] { controller->nextStep(); }, [controller] { controller->nextStep(); },
        m_texts(l10n::onbSkipForNow), m_content));
    column->addWidget(centred(m_texts(l10n::onbIntegrationsLater), m_content, 0.5));
}

} // namespace velmora
