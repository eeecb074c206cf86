/*
 * Builds three of the wizard's pages, the welcome, the list of benefits and the assistant's
 * introduction, from a few shared label helpers. Each constructor lays out its page once and hands
 * its buttons callbacks that tell the controller to move, skip or finish. The introduction alone
 * does more: it redraws its scrolled part when the theme turns from light to dark or back, and it
 * ends the onboarding and reports a failure to save.
 */
#include "core/foundation/l10n/app_localizations.h"

#include "core/foundation/l10n/texts/assistant_page_texts.h"
#include "core/foundation/l10n/texts/onboarding_texts.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/kit_form.h"
#include "views/onboarding/onboarding_controller.h"
#include "views/onboarding/onboarding_style.h"
#include "views/onboarding/onboarding_wizard_screen.h"
#include "views/onboarding/steps/onboarding_steps.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {
namespace {

const QString kCapabilityMark = QStringLiteral("•");
const QString kQuestionMark = QStringLiteral("?");

// scale multiplies the label's own font size: at 10 pt the default gives 13 pt and the welcome
// page's 1.6 gives 16 pt.
QLabel *boldHeading(const QString &text, QWidget *parent, double scale = 1.3)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("onboarding_heading"));
    label->setProperty("role", QStringLiteral("titleLarge"));
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// The faint colour is the label's current text colour at 70% opacity, worked out once when the
// label is made.
QLabel *secondaryText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("onboarding_subtitle"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QColor faint = label->palette().color(QPalette::WindowText);
    faint.setAlphaF(0.7f);
    setLabelColor(label, faint);
    return label;
}

// The fixed width makes the texts of successive rows start at the same x position, whichever mark
// is used. The colour is read from the parent's theme at the time of the call.
QLabel *glyphLabel(const QString &mark, QWidget *parent)
{
    auto *icon = new QLabel(mark, parent);
    QFont font = icon->font();
    font.setBold(true);
    icon->setFont(font);
    setLabelColor(icon, kitTheme(parent).scheme.primary);
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    icon->setFixedWidth(22);
    return icon;
}

// Wraps content in a frameless scroll area, which becomes its owner; callers can therefore create
// content without a parent.
QScrollArea *scrolling(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which switches the content's background filling on. With both fills
    // off, the page behind shows through.
    content->setAutoFillBackground(false);
    return scroll;
}

} // namespace

// Mark and text are both aligned to the top, so the mark stays beside the first line when the text
// wraps. The text takes all the remaining width.
QWidget *buildCapabilityItem(const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("onboarding_capability"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 3, 0, 3);
    layout->addWidget(glyphLabel(kCapabilityMark, row), 0, Qt::AlignTop);
    auto *label = new QLabel(text, row);
    label->setWordWrap(true);
    layout->addWidget(label, 1, Qt::AlignTop);
    return row;
}

// The stretches at both ends centre the column vertically while there is room; in a lower window
// the scroll area takes over. The button callbacks hold the plain controller pointer, so the
// controller must live at least as long as this page.
WelcomeStep::WelcomeStep(
    OnboardingController *controller, const AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WelcomeStep"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addStretch(1);
    auto *logo = new VelmoraIconSvg(VelmoraSvgVariant::bike, content);
    logo->setFixedSize(120, 120);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(boldHeading(texts(l10n::onbWelcomeTitle), content, 1.6));
    column->addWidget(secondaryText(texts(l10n::onbWelcomeSubtitle), content));
    column->addSpacing(24);
    auto *start = new VelmoraButton(
        texts(l10n::onbGetStarted), [controller] { controller->nextStep(); }, content);
    start->setObjectName(QStringLiteral("onboarding_get_started_button"));
    start->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(start);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(new OnboardingSkipForNowButton(
        texts(l10n::onbSkipForNow), [controller] { controller->skipToEnd(); }, content));
    auto *dot = new QLabel(QStringLiteral("  •  "), content);
    dot->setEnabled(false);
    row->addWidget(dot);
    // Step 2 is the sign-in page, so this jumps over the value proposition, while the button to
    // its left skips to the end.
    auto *account = new VelmoraTextButton(
        texts(l10n::onbAlreadyHaveAccount), [controller] { controller->goToStep(2); }, content);
    account->setObjectName(QStringLiteral("onboarding_have_account_button"));
    row->addWidget(account);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrolling(content, this));
}

// Only the list scrolls; the heading above and the navigation buttons below stay in place.
ValuePropositionStep::ValuePropositionStep(
    OnboardingController *controller, const AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ValuePropositionStep"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(boldHeading(texts(l10n::onbValueTitle), this));
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    // The order here is the order on screen. Pointers are used so that the texts are not copied
    // into the list.
    for (const LocalizedText *line : {&l10n::onbValue1, &l10n::onbValue2, &l10n::onbValue3,
             &l10n::onbValue4, &l10n::onbValue5, &l10n::onbValue6, &l10n::onbValue7})
        column->addWidget(buildCapabilityItem(texts(*line), list));
    column->addStretch(1);
    layout->addWidget(scrolling(list, this), 1);
    // Whether this is the last step is decided once, at construction, from the controller's
    // current step.
    layout->addWidget(new StepNavigationButtons(
        controller->currentStep() == OnboardingController::lastStep,
        [controller] { controller->nextStep(); }, [controller] { controller->skipToEnd(); },
        texts(l10n::onbSkipForNow), this));
}

QWidget *AiIntroStep::buildExampleQuestion(const QString &text, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("onboarding_example_question"));
    const AppTheme &theme = kitTheme(parent);
    // The selector includes the object name because QLabel is itself a QFrame: a plain QFrame rule
    // would also draw a box around the labels inside.
    box->setStyleSheet(
        QStringLiteral("QFrame#onboarding_example_question { background: %1; border: 1px solid %2; "
                       "border-radius: 10px; }")
            .arg(cssColor(theme.scheme.surfaceContainer), cssColor(theme.outlineColor)));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->addWidget(glyphLabel(kQuestionMark, box), 0, Qt::AlignTop);
    auto *label = new QLabel(text, box);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return box;
}

AiIntroStep::AiIntroStep(
    OnboardingController *controller, const AppLocalizations &texts, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_texts(texts), m_language(texts.localeName())
{
    setObjectName(QStringLiteral("AiIntroStep"));
    // Must be set before buildContent runs, which picks the accent colour by it. It also records
    // what was drawn, for the comparison in changeEvent.
    m_drawnDark = kitTheme(parent).scheme.brightness == Brightness::Dark;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = scrolling(buildContent(), this);
    layout->addWidget(m_scroll, 1);
    // Looked up now and captured by value, so the callback for the result needs neither the step
    // nor its texts.
    const QString notSaved = texts(l10n::onbProfileNotSaved);
    QPointer<AiIntroStep> self(this);
    layout->addWidget(new StepNavigationButtons(
        true,
        [self, notSaved] {
            if (!self)
                return;
            // The failure is shown where it can be: the wizard may have been replaced already.
            QPointer<QWidget> host = self->window();
            // The language is the one in force when the page was built. Success shows nothing
            // here; a failure is shown only if the window still exists.
            self->m_controller->completeOnboarding(
                self->m_language, [host, notSaved](VoidResult result) {
                    if (result.isFailure() && host)
                        showVelmoraErrorSnackbar(host, notSaved, result.error().message);
                });
        },
        {}, QString(), this));
}

QWidget *AiIntroStep::buildContent()
{
    const AppLocalizations &texts = m_texts;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    // The values are ARGB, and name() leaves the alpha out: 0xFFC2185B enters the markup below as
    // #c2185b.
    const QColor accent = QColor::fromRgba(m_drawnDark ? 0xFFFECACA : 0xFFC2185B);
    auto *heading = boldHeading(QString(), content);
    heading->setTextFormat(Qt::RichText);
    // Escaping comes before arg, so special characters in the translated sentence stay plain text
    // while the inserted span is still read as markup. In the reverse order the tag itself would
    // be shown.
    heading->setText(texts(l10n::wizMeetAssistant)
                         .toHtmlEscaped()
                         .arg(QStringLiteral("<span style=\"color:%1\">%2</span>")
                                  .arg(accent.name(), QString::fromLatin1(kAssistantName))));
    column->addWidget(heading);
    column->addWidget(secondaryText(texts(l10n::onbAiSubtitle), content));
    column->addSpacing(8);
    for (const LocalizedText *example :
        {&l10n::onbAiExample1, &l10n::onbAiExample2, &l10n::onbAiExample3})
        column->addWidget(buildExampleQuestion(texts(*example), content));
    column->addSpacing(8);
    auto *can = new QLabel(texts(l10n::onbAiCan), content);
    QFont bold = can->font();
    bold.setBold(true);
    can->setFont(bold);
    column->addWidget(can);
    for (const LocalizedText *line :
        {&l10n::onbAiCan1, &l10n::onbAiCan2, &l10n::onbAiCan3, &l10n::onbAiCan4})
        column->addWidget(buildCapabilityItem(texts(*line), content));
    column->addStretch(1);
    return content;
}

void AiIntroStep::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The cards and the accent carry colours of their own: a switch between light and dark
    // draws them anew, on the next turn, once the theme's palette and sheet are both in place.
    if (event->type() != QEvent::PaletteChange || m_redrawQueued)
        return;
    m_redrawQueued = true;
    // The step is the timer's context, so the call is dropped if the step is destroyed first.
    // Several palette changes in one turn lead to one redraw, because the flag stays set until
    // this runs.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the early return below; otherwise a palette change that keeps the
        // brightness would block every later redraw.
        m_redrawQueued = false;
        const bool dark = kitTheme(this).scheme.brightness == Brightness::Dark;
        if (dark == m_drawnDark)
            return;
        m_drawnDark = dark;
        // Saved because replacing the widget puts the scroll bars back to 0. On restoring, the
        // scroll bar limits the value to its new range.
        const int scrolled = m_scroll->verticalScrollBar()->value();
        QWidget *content = buildContent();
        content->setAutoFillBackground(false);
        // takeWidget gives up ownership, so the old content has to be deleted here. The timer
        // callback is not running inside a signal of one of its children, so it can go at once.
        delete m_scroll->takeWidget();
        m_scroll->setWidget(content);
        m_scroll->verticalScrollBar()->setValue(scrolled);
    });
}

} // namespace velmora
