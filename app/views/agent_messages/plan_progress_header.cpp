/*
 * Draws the plan card above the composer from the stored steps and replaces the whole card
 * whenever something changes. A new plan, a tap on the title row, a language switch and a
 * brightness change lead to the same rebuild, which deletes the old card and reads the steps and
 * the expanded flag afresh. A new plan passes through the folding rule first, so the card is drawn
 * once in its final state, while a tap flips the flag directly. The local helpers turn steps into
 * bar segments, icons and rows and know nothing of the header.
 */
#include "views/agent_messages/plan_progress_header.h"

#include "core/foundation/l10n/texts/assistant_chat_texts.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "kit/components/card/platform_cards.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "views/agent_composer/composer_style.h"
#include "views/agent_messages/message_parts.h"
#include "views/agent_messages/message_rules.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velmora {

namespace {

// Fixed rather than taken from the theme, so done marks keep one green in light and dark.
const QColor kPlanGreen(0x43, 0xA0, 0x47);

// Lays a translucent colour over an opaque one and returns an opaque result. With alpha 0.7, a
// channel of 0.2 over 1.0 gives 0.14 + 0.3 = 0.44. The alpha of under is ignored, so it must be
// opaque.
QColor blend(const QColor &over, const QColor &under)
{
    const double a = over.alphaF();
    return QColor::fromRgbF(over.redF() * a + under.redF() * (1 - a),
        over.greenF() * a + under.greenF() * (1 - a), over.blueF() * a + under.blueF() * (1 - a));
}

/// One segment per step: green full, a running sweep, or a faint full bar.
class SegmentedPlanBar : public QWidget
{
public:
    // The bar keeps its own steps and has no setter. A changed plan gets a new bar from the
    // header's rebuild, which also starts the sweep from the left again.
    SegmentedPlanBar(QList<PlanStep> steps, QWidget *parent)
        : QWidget(parent), m_steps(std::move(steps)), m_sweep(new QVariantAnimation(this))
    {
        setFixedHeight(4);
        m_sweep->setStartValue(0.0);
        m_sweep->setEndValue(1.0);
        m_sweep->setDuration(1200);
        // Loops without end; the animation is a child of the bar and stops when the bar is
        // deleted.
        m_sweep->setLoopCount(-1);
        connect(m_sweep, &QVariantAnimation::valueChanged, this, [this] { update(); });
        // One running step is enough to start the shared sweep. Without one the timer stays off
        // and the bar is not repainted for nothing.
        for (const PlanStep &s : m_steps)
            if (s.status == PlanStepStatus::inProgress) {
                m_sweep->start();
                break;
            }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const AppTheme theme = appThemeOf(this);
        const QColor surface = theme.scheme.surface;
        const QColor high = theme.scheme.surfaceContainerHigh.isValid()
            ? theme.scheme.surfaceContainerHigh
            : surface;
        const int n = int(m_steps.size());
        // Leaves before the division by n below.
        if (n == 0)
            return;
        const double gap = 3;
        // The gaps lie only between segments, so the last one ends at the right edge. Four steps
        // in 300 px give (300 - 9) / 4 = 72.75 px each, starting at 0, 75.75, 151.5 and 227.25.
        const double w = (width() - gap * (n - 1)) / n;
        for (int i = 0; i < n; ++i) {
            const QRectF r(i * (w + gap), 0, w, 4);
            switch (m_steps[i].status) {
            case PlanStepStatus::completed:
                p.setBrush(kPlanGreen);
                p.drawRoundedRect(r, 2, 2);
                break;
            case PlanStepStatus::inProgress: {
                p.setBrush(blend(fadedBy(high, 0.7), surface));
                p.drawRoundedRect(r, 2, 2);
                const double t = m_sweep->currentValue().toDouble();
                // The run grows from the left edge, then travels at 35% of the segment's width
                // until it touches the right edge. At t = 0.2 it starts at 0 and is 0.2 wide, at
                // 0.5 it covers 0.15 to 0.5, and at 1.0 it covers 0.65 to 1.0.
                const QRectF run(r.left() + r.width() * std::max(0.0, t - 0.35), 0,
                    r.width() * std::min(0.35, std::min(t, 1.0 - std::max(0.0, t - 0.35))), 4);
                p.setBrush(theme.scheme.primary);
                p.drawRoundedRect(run.intersected(r), 2, 2);
                break;
            }
            case PlanStepStatus::pending:
                p.setBrush(fadedBy(theme.scheme.onSurface, 0.18));
                p.drawRoundedRect(r, 2, 2);
                break;
            }
        }
    }

private:
    QList<PlanStep> m_steps;
    QVariantAnimation *m_sweep;
};

// A plain widget that calls onTap when the mouse is released inside it. Dragging off before
// letting go cancels the tap.
class TapRowWidget : public QWidget
{
public:
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (onTap && rect().contains(event->position().toPoint()))
            onTap();
    }
};

// The theme is read from context, the header, because the new icon has no parent yet to take one
// from.
QWidget *stepIcon(PlanStepStatus status, const QWidget *context)
{
    const AppTheme theme = appThemeOf(context);
    switch (status) {
    case PlanStepStatus::completed:
        return new VelmoraGlyph(glyph::circleCheck, 14, kPlanGreen);
    case PlanStepStatus::inProgress:
        return new VelmoraGlyph(glyph::refreshCw, 14, theme.scheme.primary);
    case PlanStepStatus::pending:
        break;
    }
    return new VelmoraGlyph(glyph::circle, 14, fadedBy(theme.scheme.onSurface, 0.45));
}

QWidget *stepRow(const PlanStep &step, bool muted, const QWidget *context)
{
    const QColor onSurface = onSurfaceOf(context);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("planStepRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(10);
    auto *box = new QWidget;
    box->setFixedSize(16, 16);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(1, 2, 1, 0);
    boxLayout->addWidget(stepIcon(step.status, context));
    layout->addWidget(box, 0, Qt::AlignTop);
    // Muted wins over the status: rows in the done section use 0.55, waiting rows 0.65, and the
    // running step keeps the full text colour so that it stands out.
    QColor color = onSurface;
    if (muted)
        color = fadedBy(onSurface, 0.55);
    else if (step.status == PlanStepStatus::pending)
        color = fadedBy(onSurface, 0.65);
    auto *title = makeLabel(step.title, 11.5, 400, color);
    title->setObjectName(QStringLiteral("planStepTitle"));
    title->setWordWrap(true);
    layout->addWidget(title, 1);
    return row;
}

} // namespace

AgentPlanProgressHeader::AgentPlanProgressHeader(
    QList<PlanStep> steps, bool isExecuting, bool finnish, QWidget *parent)
    : QWidget(parent), m_steps(std::move(steps)), m_executing(isExecuting), m_finnish(finnish)
{
    setObjectName(QStringLiteral("agent_plan_header"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Folding comes before drawing, so a plan that the rule folds at once never appears open
    // first. The layout must already exist, as rebuild adds the card to it.
    applyFolding();
    rebuild();
    onUiLanguageChange(this, [this] { rebuild(); });
}

// Read again at each rebuild, so the texts follow a language switch unless m_finnish pins them to
// Finnish.
bool AgentPlanProgressHeader::finnishNow() const
{
    return m_finnish || AppLocalizations::current().language() == AppLocalizations::Language::fi;
}

// Keeps the expanded state the user chose, unless the folding rule fires for the new steps.
void AgentPlanProgressHeader::setPlan(QList<PlanStep> steps, bool isExecuting)
{
    m_steps = std::move(steps);
    m_executing = isExecuting;
    applyFolding();
    rebuild();
}

// Only ever folds. m_autoCollapsed is not cleared anywhere, not even by toggle, so the rule can
// tell that it has already fired and a plan the user reopens can stay open.
void AgentPlanProgressHeader::applyFolding()
{
    if (planFoldsNow(m_steps, m_executing, m_autoCollapsed)) {
        m_expanded = false;
        m_autoCollapsed = true;
    }
}

void AgentPlanProgressHeader::toggle()
{
    m_expanded = !m_expanded;
    rebuild();
}

void AgentPlanProgressHeader::copyPlanToClipboard()
{
    QApplication::clipboard()->setText(planClipboardText(m_steps));
    showVelmoraSuccessSnackbar(this, tx(l10n::pathCopied), tx(l10n::achPlanCopiedToast));
}

// Labels and icons hold the colours they were given when built, so a theme switch needs a rebuild.
// m_drawnDark tells the helper which brightness the present card was drawn for.
void AgentPlanProgressHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    redrawOnBrightnessChange(this, event, m_themeRedrawQueued, m_drawnDark, [this] { rebuild(); });
}

// Builds the card from nothing: the title row, then the bar while steps remain, then the step list
// when expanded. Widgets from an earlier card must not be kept, as they are deleted here.
void AgentPlanProgressHeader::rebuild()
{
    m_drawnDark = isDarkPalette(this);
    delete m_card;
    m_card = nullptr;
    if (m_steps.isEmpty()) {
        // Without steps the header takes no room. This pins both the minimum and the maximum
        // height to 0, so both are released below once steps exist, or the card would stay
        // invisible.
        setFixedHeight(0);
        return;
    }
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    const PlanCounts counts = planCounts(m_steps);
    const QColor onSurface = onSurfaceOf(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *toggleRow = new TapRowWidget;
    toggleRow->setObjectName(QStringLiteral("agent_plan_toggle"));
    toggleRow->setCursor(Qt::PointingHandCursor);
    // The callbacks hold a guarded pointer and do nothing once the header is gone.
    QPointer<AgentPlanProgressHeader> self(this);
    toggleRow->onTap = [self] {
        if (self)
            self->toggle();
    };
    auto *row = new QHBoxLayout(toggleRow);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(0);
    row->addWidget(new VelmoraGlyph(
        m_expanded ? glyph::chevronDown : glyph::chevronRight, 16, fadedBy(onSurface, 0.6)));
    row->addSpacing(8);
    row->addWidget(makeLabel(planText(l10n::achPlan, finnishNow()), 12, 600));
    row->addStretch(1);
    auto *copy = new VelmoraIconButton(
        glyph::copy,
        [self] {
            if (self)
                self->copyPlanToClipboard();
        },
        planText(l10n::achCopyPlan, finnishNow()), 12);
    copy->setObjectName(QStringLiteral("copyPlan"));
    copy->setBorderless(true);
    row->addWidget(copy);
    row->addSpacing(8);
    auto *count
        = makeLabel(planCountText(counts, finnishNow()), 11.5, 400, fadedBy(onSurface, 0.75));
    count->setObjectName(QStringLiteral("agent_plan_progress_label"));
    row->addWidget(count);
    row->addSpacing(8);
    if (counts.isCompleted()) {
        row->addWidget(new VelmoraGlyph(glyph::check, 14, kPlanGreen));
    } else {
        // Holds the place of the check mark, so the count does not shift sideways when the last
        // step completes.
        auto *empty = new QWidget;
        empty->setFixedSize(14, 14);
        row->addWidget(empty);
    }
    column->addWidget(toggleRow);
    if (!counts.isCompleted()) {
        auto *barBox = new QWidget;
        auto *barLayout = new QVBoxLayout(barBox);
        barLayout->setContentsMargins(12, 0, 12, 8);
        auto *bar = new SegmentedPlanBar(m_steps, barBox);
        bar->setObjectName(QStringLiteral("agent_plan_progress_bar"));
        // The bar is only painted, so a screen reader gets the count text in its place.
        bar->setAccessibleName(planCountText(counts, finnishNow()));
        barLayout->addWidget(bar);
        column->addWidget(barBox);
    }
    if (m_expanded) {
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("agent_plan_steps"));
        auto *l = new QVBoxLayout(list);
        // While the bar is shown, its box already leaves 8 px below it. A completed plan has no
        // bar, so the list adds that space itself.
        l->setContentsMargins(12, counts.isCompleted() ? 8 : 0, 12, 10);
        l->setSpacing(0);
        if (counts.completed > 0) {
            auto *done = new QWidget;
            done->setObjectName(QStringLiteral("agent_plan_completed_section"));
            auto *d = new QVBoxLayout(done);
            d->setContentsMargins(0, 0, 0, 0);
            d->setSpacing(0);
            auto *line = new QHBoxLayout;
            line->setSpacing(6);
            line->addWidget(new VelmoraGlyph(glyph::check, 12, fadedBy(kPlanGreen, 0.8)));
            auto *text = makeLabel(
                planDoneLine(counts.completed, finnishNow()), 11.5, 500, fadedBy(kPlanGreen, 0.9));
            text->setObjectName(QStringLiteral("planDoneLine"));
            line->addWidget(text, 1);
            d->addLayout(line);
            d->addSpacing(6);
            for (const PlanStep &s : m_steps)
                if (s.status == PlanStepStatus::completed)
                    d->addWidget(stepRow(s, true, this));
            l->addWidget(done);
        }
        // One pass per status groups the rows and keeps plan order within each group. Steps A
        // waiting, B done, C running, D done are listed as B, D, C, A.
        for (const PlanStep &s : m_steps)
            if (s.status == PlanStepStatus::inProgress)
                l->addWidget(stepRow(s, false, this));
        for (const PlanStep &s : m_steps)
            if (s.status == PlanStepStatus::pending)
                l->addWidget(stepRow(s, false, this));
        column->addWidget(list);
    }
    m_card = new VelmoraPlatformCard(body, 0, 0);
    m_layout->addWidget(m_card);
}

} // namespace velmora

#include "moc_plan_progress_header.cpp"
