/*
 * Shows the wizard one step at a time below a top bar and a header with a back arrow and progress.
 * The screen owns the controller and follows its changed signal: showStep reads the current step,
 * updates the header and replaces the step's widget when the index differs from the one shown.
 * Each step is handed the controller, whose pending values outlast that step's widget. A change of
 * language or look clears the shown index first, so that the same step is built again.
 */
#include "views/onboarding/onboarding_wizard_screen.h"

#include "core/foundation/l10n/texts/assistant_page_texts.h"

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/onboarding_texts.h"
#include "kit/shell_frame/top_bar/desktop_window_top_bar.h"
#include "kit/shell_kit/navigation/navigation_texts.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/utils/kit_form.h"
#include "views/onboarding/onboarding_controller.h"
#include "views/onboarding/onboarding_geometry.h"
#include "views/onboarding/onboarding_rules.h"
#include "views/onboarding/steps/onboarding_steps.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace velmora {
namespace {

constexpr int kContentMaxWidthPx = 640;

// Blends each channel on its own, alpha included: t = 0 gives a, t = 1 gives b and 0.5 the middle.
QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t),
        float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace

// Starts at rest: the previous and the current step are the same and m_progress is 1, so the first
// paint shows the final colours without an animation.
OnboardingProgressIndicator::OnboardingProgressIndicator(
    int currentStep, int totalSteps, QWidget *parent)
    : QWidget(parent), m_currentStep(currentStep), m_totalSteps(totalSteps),
      m_previousShown(onboardingProgressStep(currentStep)), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("OnboardingProgressIndicator"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_animation->setDuration(220);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toDouble();
        update();
    });
}

void OnboardingProgressIndicator::setCurrentStep(int currentStep)
{
    if (currentStep == m_currentStep)
        return;
    // Must be read before m_currentStep changes, since shownStep derives from it. Going from step
    // 0 to 1 shows 1 both times, so that animation changes nothing visible.
    m_previousShown = shownStep();
    m_currentStep = currentStep;
    m_progress = 0;
    // Starting an animation that is already running does nothing; the stop makes a quick second
    // step begin again from 0.
    m_animation->stop();
    m_animation->start();
    update();
}

int OnboardingProgressIndicator::shownStep() const
{
    // Needs at least two steps in total, or the upper bound falls below the lower one and the
    // clamp is undefined. With seven, step 0 shows as 1 and step 6 as 6.
    return std::clamp(m_currentStep, 1, m_totalSteps - 1);
}

QString OnboardingProgressIndicator::countText() const
{
    return QStringLiteral("%1/%2").arg(shownStep()).arg(m_totalSteps - 1);
}

QSize OnboardingProgressIndicator::sizeHint() const
{
    // The last 6 pixels are room under the segments for the glow, which reaches 3 pixels below
    // them. The fixed vertical policy makes the sum, 38, the widget's height.
    return {240, kProgressLabelHeightPx + kProgressGapPx + kProgressSegmentHeightPx + 6};
}

void OnboardingProgressIndicator::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = kitTheme(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont small = font();
    small.setPixelSize(12);
    p.setFont(small);
    p.setPen(theme.scheme.onSurface);
    const QRect labelRect(0, 0, width(), kProgressLabelHeightPx);
    p.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter, tx(l10n::wizSetupProgress));
    QFont bold = small;
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(theme.scheme.primary);
    p.drawText(labelRect, Qt::AlignRight | Qt::AlignVCenter, countText());

    // One segment fewer than there are steps, because the welcome has none of its own.
    const int count = m_totalSteps - 1;
    const auto rects
        = progressSegmentRects(width(), kProgressLabelHeightPx + kProgressGapPx, count);
    // The dark theme's container roles equal its page colour; the outline colour stands in there.
    const QColor rest = theme.scheme.brightness == Brightness::Dark
        ? theme.outlineColor
        : theme.scheme.surfaceContainerHighest;
    // shown counts from 1 and i from 0: a shown step of 3 fills indexes 0 to 2.
    const auto colourAt
        = [&](int shown, int i) { return i <= shown - 1 ? theme.scheme.primary : rest; };
    for (int i = 0; i < count; ++i) {
        const QRectF r = rects[size_t(i)];
        // A segment with the same colour before and after blends into itself, so only the
        // difference animates: from 2 to 4, indexes 2 and 3 fade in, and going back they fade out.
        const QColor colour
            = mix(colourAt(m_previousShown, i), colourAt(shownStep(), i), m_progress);
        const bool current = i == shownStep() - 1;
        const bool wasCurrent = i == m_previousShown - 1;
        // The glow passes from the old segment to the new one: at a progress of 0.25 they have
        // 0.75 and 0.25 of it. When both are the same segment the parts add up to 1 and it stays
        // steady.
        const double shadow = (current ? m_progress : 0.0) + (wasCurrent ? 1.0 - m_progress : 0.0);
        if (shadow > 0.01) {
            QColor glow = theme.scheme.primary;
            glow.setAlphaF(float(0.28 * shadow));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            // Drawn before the segment, which covers its middle; the larger overhang below makes
            // the segment look raised.
            p.drawRoundedRect(r.adjusted(-1, -1, 1, 3), r.height() / 2 + 1, r.height() / 2 + 1);
        }
        // Needed again for segments without a glow, where the pen could still be the one of the
        // count text and would draw an outline.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
}

OnboardingSkipForNowButton::OnboardingSkipForNowButton(
    const QString &text, std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *button = new VelmoraTextButton(text, std::move(onPressed), this);
    button->setObjectName(QStringLiteral("onboarding_skip_button"));
    row->addStretch(1);
    row->addWidget(button);
    row->addStretch(1);
}

StepNavigationButtons::StepNavigationButtons(bool isLastStep, std::function<void()> onNext,
    std::function<void()> onSkip, const QString &skipText, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StepNavigationButtons"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    auto *next = new VelmoraButton(
        isLastStep ? tx(l10n::wizFinish) : tx(l10n::wizContinue), std::move(onNext), this);
    next->setObjectName(QStringLiteral("onboarding_next_button"));
    next->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(next);
    // An empty onSkip leaves the skip button out, as the last step does.
    if (onSkip && !isLastStep)
        column->addWidget(new OnboardingSkipForNowButton(skipText, std::move(onSkip), this));
}

// Builds the frame once; afterwards only the widget inside m_stepLayout is exchanged. The header,
// the progress and that layout must exist before the first showStep, which uses all three.
OnboardingWizardScreen::OnboardingWizardScreen(
    OnboardingServices services, UiLanguage *language, QWidget *parent)
    : QWidget(parent), m_controller(new OnboardingController(std::move(services), this)),
      m_language(language)
{
    setObjectName(QStringLiteral("OnboardingWizardScreen"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // No sidebar button: the wizard has no sidebar to line up with.
    DesktopWindowTopBarInputs inputs;
    inputs.onOpenCommandDialog = [this] { Q_EMIT commandPaletteRequested(); };
    // Read back from the controller, because services has been moved into it by now.
    auto topBar = m_controller->services().topBar;
    m_topBar = new DesktopWindowTopBar(
        std::move(inputs), topBar ? topBar : std::make_shared<DesktopWindowTopBarServices>(), this);
    page->addWidget(m_topBar);

    auto *centre = new QHBoxLayout;
    centre->setContentsMargins(16, 16, 16, 16);
    page->addLayout(centre, 1);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("onboarding_content"));
    content->setMaximumWidth(kContentMaxWidthPx);
    centre->addStretch(0);
    centre->addWidget(content, 1);
    centre->addStretch(0);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);

    m_header = new QWidget(content);
    m_header->setObjectName(QStringLiteral("onboarding_header"));
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 8);
    m_back = new VelmoraIconButton(
        char32_t(glyph::arrowLeft), [this] { m_controller->previousStep(); }, {}, 16, m_header);
    m_back->setObjectName(QStringLiteral("onboarding_back_button"));
    m_progress = new OnboardingProgressIndicator(0, OnboardingController::totalSteps, m_header);
    headerRow->addWidget(m_back);
    headerRow->addWidget(m_progress, 1);
    column->addWidget(m_header);
    m_stepLayout = new QVBoxLayout;
    column->addLayout(m_stepLayout, 1);

    // The back arrow only asks the controller to move; the screen learns of the new step through
    // this signal.
    connect(m_controller, &OnboardingController::changed, this, &OnboardingWizardScreen::showStep);
    if (language)
        connect(language, &UiLanguage::changed, this, [this] {
            // No step has the index -1, so showStep takes the current one as new and rebuilds it
            // with the texts of the new language.
            m_shownStep = -1;
            showStep();
        });
    // The steps take their colours and icons when made: a switch of the look remakes the one shown.
    onLookChange(
        this,
        [this] {
            m_shownStep = -1;
            showStep();
        },
        true);
    // No signal has announced the starting step, so it is shown by hand.
    showStep();
}

OnboardingWizardScreen::~OnboardingWizardScreen() = default;

void OnboardingWizardScreen::showStep()
{
    const int index = m_controller->currentStep();
    m_header->setVisible(index > 0);
    m_progress->setCurrentStep(index);
    // A changed signal that leaves the step alone ends here, so the step's widgets keep what they
    // hold. The header lines above may run each time, since an equal step does not restart the
    // animation.
    if (index == m_shownStep)
        return;
    // Each step is made anew whenever it becomes current.
    m_shownStep = index;
    // Deletion waits for the event loop, because the change may come from a button inside the old
    // step whose handler is still running.
    if (m_step)
        m_step->deleteLater();
    // English serves when no language was given or its object is gone, which the QPointer reports
    // as null.
    const AppLocalizations &texts
        = lookupAppLocalizations(m_language ? m_language->code() : QStringLiteral("en"));
    m_step = buildStep(index, texts);
    m_stepLayout->addWidget(m_step);
}

QWidget *OnboardingWizardScreen::buildStep(int index, const AppLocalizations &texts)
{
    switch (index) {
    case 1:
        return new ValuePropositionStep(m_controller, texts, this);
    case 2:
        return new SignInStep(m_controller, texts, this);
    case 3:
        return new IntegrationsStep(m_controller, texts, this);
    case 4:
        return new TrainingZonesStep(m_controller, texts, this);
    case 5:
        return new DashboardTemplateStep(m_controller, texts, this);
    case 6:
        return new AiIntroStep(m_controller, texts, this);
    // Index 0 lands here, as would an index outside the cases above, so a step widget is always
    // returned.
    default:
        return new WelcomeStep(m_controller, texts, this);
    }
}

} // namespace velmora

#include "moc_onboarding_wizard_screen.cpp"
