/*
 * Shows one of two children at the bottom of the home page, a widget creator with three buttons or
 * a small pill, and animates the change between them. rebuild() matches the creator, the buttons
 * and the visibility to the controller and to m_collapsed; the constructor, dashboard changes,
 * setCollapsed() and the end of the animation all go through it. During a switch both real
 * children are hidden and paintEvent() draws pictures of them. place() sets the geometry by hand,
 * and sizeHint() has to allow for the margins it uses.
 */
#include "views/home_assistant/home_composer.h"

#include "core/foundation/l10n/texts/chart_texts.h"
#include "core/foundation/utils/enum_parsing.h"
#include "features/dashboards/home/home_page_controller.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/context_menu/velmora_context_menu.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "views/home/ai_composer_state.h"
#include "views/home/overlay_manager.h"
#include "views/home/tiles/home_tile_menu.h"

#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace velmora {

// The three numbers are compared as one key, so z only settles ties within a section and isn't
// returned: of widgets at (1, 0, 0), (0, 2, 5) and (0, 2, 1) the last wins and the result is (0,
// 2). With no dashboard selected the widgets still decide.
std::pair<int64_t, int64_t> dockedComposerTarget(const HomePageController &controller)
{
    const auto &selected = controller.selectedDashboard();
    if (selected && selected->layoutType() != DashboardLayoutType::lane)
        return {0, 0};
    std::vector<VelmoraWidgetSpecV2> widgets = controller.currentDashboardWidgets();
    if (widgets.empty())
        return {0, 0};
    const auto first
        = std::min_element(widgets.begin(), widgets.end(), [](const auto &a, const auto &b) {
              const auto &l = a.layout();
              const auto &r = b.layout();
              return std::tie(l.x, l.y, l.z) < std::tie(r.x, r.y, r.z);
          });
    return {first->layout().x, first->layout().y};
}

// rebuild() at the end uses the column, the attach button, the pill and the animation, so it can
// only run once they all exist.
HomeBottomAiOverlay::HomeBottomAiOverlay(HomePageController &controller,
    AiComposerNotifier &composer,
    std::function<GenerateWidgetChatInterface *(int64_t, int64_t, QWidget *)> makeCreator,
    QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_composer(&composer),
      m_makeCreator(std::move(makeCreator))
{
    setObjectName(QStringLiteral("home_bottom_ai_overlay"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_expanded = new QWidget(this);
    m_expanded->setObjectName(QStringLiteral("expanded-ai-composer"));
    auto *column = new QVBoxLayout(m_expanded);
    column->setContentsMargins(0, 0, 0, 0);

    // The buttons are a child of m_expanded but not part of its column: they lie over the creator
    // and place() positions them. Being inside m_expanded, they hide with it and appear in its
    // picture.
    m_buttons = new QWidget(m_expanded);
    auto *row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    QPointer<HomeBottomAiOverlay> self(this);
    m_attach = new VelmoraIconButton(
        glyph::plus,
        [self] {
            if (self)
                self->showAttachMenu();
        },
        tx(l10n::composerAttachWidget), 16, m_buttons);
    m_attach->setObjectName(QStringLiteral("ai_composer_attach_widget_button"));
    auto *expand = new VelmoraIconButton(
        glyph::panelLeftOpen,
        [self] {
            if (self && self->m_composer)
                self->m_composer->toggleSidePanel();
        },
        tx(l10n::composerOpenSidePanel), 16, m_buttons);
    expand->setObjectName(QStringLiteral("ai_composer_expand_button"));
    m_expand = expand;
    auto *hide = new VelmoraIconButton(
        glyph::chevronsDown,
        [self] {
            if (self)
                self->setCollapsed(true);
        },
        tx(l10n::composerHide), 16, m_buttons);
    hide->setObjectName(QStringLiteral("ai_composer_collapse_button"));
    m_hide = hide;
    row->addWidget(m_attach);
    row->addWidget(expand);
    row->addWidget(hide);

    const bool dark = brightnessOf(parent ? parent : this) == Brightness::Dark;
    const QColor accent = assistantAccentColor(dark);
    auto *pill = new QPushButton(QStringLiteral("✦  ") + assistantDisplayName(), this);
    pill->setObjectName(QStringLiteral("collapsed-ai-composer"));
    pill->setCursor(Qt::PointingHandCursor);
    pill->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                       "border-radius: 12px; padding: 10px 18px; font-weight: 600; }")
            .arg(cssColor(accent), dark ? QStringLiteral("#3B0A1A") : QStringLiteral("#FFFFFF")));
    auto *shadow = new QGraphicsDropShadowEffect(pill);
    QColor glow = accent;
    glow.setAlphaF(0.24);
    shadow->setColor(glow);
    shadow->setOffset(0, 10);
    shadow->setBlurRadius(24);
    pill->setGraphicsEffect(shadow);
    connect(pill, &QPushButton::clicked, this, [self] {
        if (self)
            self->setCollapsed(false);
    });
    m_pill = pill;

    // With Qt's default linear easing the current value equals the elapsed milliseconds, which is
    // what switchInValue() and switchOutValue() take. A new duration needs the same end value, and
    // the divisors there changed with it.
    m_switch = new QVariantAnimation(this);
    m_switch->setDuration(420);
    m_switch->setStartValue(0.0);
    m_switch->setEndValue(420.0);
    connect(m_switch, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // The state has already left Running when finished is emitted, so rebuild() shows the real
    // child again and sizeHint() goes back to that child's height.
    connect(m_switch, &QVariantAnimation::finished, this, [this] {
        m_outgoing = {};
        m_incoming = {};
        rebuild();
        update();
    });

    // The creator follows the dashboard's first widget (its key and typed text with it).
    connect(&controller, &HomePageController::selectedDashboardChanged, this, [self] {
        if (self)
            self->rebuild();
    });
    rebuild();
}

// Keeps the creator while the target key stays the same: going from a dashboard whose first widget
// is in (0, 0) to an empty one leaves lane_0_section_0, and with it the creator and its
// attachments.
void HomeBottomAiOverlay::rebuild()
{
    if (!m_controller)
        return;
    const auto [lane, section] = dockedComposerTarget(*m_controller);
    const QString key = widgetCreatorKey(lane, section);
    if (!m_creator || key != m_creatorKey) {
        // deleteLater() lets a call still running in the old creator finish. m_creator moves on at
        // once, so the rest of the class no longer sees the old one.
        if (m_creator)
            m_creator->deleteLater();
        m_creator = m_makeCreator ? m_makeCreator(lane, section, m_expanded) : nullptr;
        m_creatorKey = key;
        if (m_creator)
            static_cast<QVBoxLayout *>(m_expanded->layout())->addWidget(m_creator);
    }
    const bool none = m_controller->currentDashboardWidgets().empty();
    m_attach->setEnabledFlag(!none);
    m_attach->setToolTip(
        none ? tx(l10n::composerNoWidgetsToAttach) : tx(l10n::composerAttachWidget));
    // A dashboard change can arrive in the middle of a switch; both children then stay hidden
    // until the finished handler calls here again.
    const bool switching = isSwitching();
    m_expanded->setVisible(!m_collapsed && !switching);
    m_pill->setVisible(m_collapsed && !switching);
    m_buttons->raise();
    place();
    updateGeometry();
}

// Pictures the outgoing child, changes the state, lays out the incoming child just long enough to
// picture it, then hides it and starts the animation. A second call during a switch finds both
// children hidden, so animate is false: the switch stops and the wanted child appears at once.
void HomeBottomAiOverlay::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    QWidget *from = m_collapsed ? m_pill : m_expanded;
    const bool animate = isVisible() && from->isVisible();
    if (animate) {
        m_outgoing = from->grab();
        // y holds the gap below the child, not its top, because the overlay's height may change
        // during the switch. QRect::bottom() is the last row inside, hence the 1: a 40 px pill in
        // an 84 px overlay has bottom 63, and 84 - 63 - 1 = 20.
        m_outgoingRect
            = QRect(0, height() - from->geometry().bottom() - 1, from->width(), from->height());
    }
    // Has to come before rebuild(), which hides both children while the animation runs. Stopping
    // midway doesn't emit finished, so that handler won't do the work here.
    m_switch->stop();
    m_collapsed = collapsed;
    rebuild();
    if (!animate)
        return;
    // The incoming child pictured at its own size: the overlay still has the old height.
    QWidget *to = m_collapsed ? m_pill : m_expanded;
    // 20 and 16 are the gaps place() leaves below the pill and the composer, so each picture ends
    // where the real child will stand.
    if (m_collapsed) {
        m_incomingRect = QRect(QPoint(0, 20), m_pill->sizeHint());
    } else {
        const int w = std::min(640, std::max(0, width() - 32));
        m_incomingRect = QRect(0, 16, w, m_creator ? m_creator->sizeHint().height() : 56);
    }
    // rebuild() has just fitted the composer to the old overlay height; without this resize the
    // picture would be cut or stretched to that.
    to->resize(m_incomingRect.size());
    m_incoming = to->grab();
    to->hide();
    m_switch->start();
    updateGeometry();
}

bool HomeBottomAiOverlay::isSwitching() const
{
    return m_switch && m_switch->state() == QAbstractAnimation::Running;
}

// Ease-out cubic in and ease-in cubic out, each applied twice: once by the switch, once more by
// the fade and the scale it drives.
double HomeBottomAiOverlay::switchInValue(double t)
{
    // Rises steeply, then flattens: at t = 42 the first pass gives 1 - 0.9 cubed = 0.271, the
    // second 1 - 0.729 cubed, about 0.613.
    const QEasingCurve in(QEasingCurve::OutCubic);
    return in.valueForProgress(in.valueForProgress(std::clamp(t / 420.0, 0.0, 1.0)));
}

// Falls from 1 to 0 and stays 0 from 340 ms on, while the incoming child runs to 420. At t = 34
// the passes give 0.9, 0.729 and about 0.387, which paintEvent() turns into 39 % opacity and a
// scale of 0.14 + 0.86 * 0.387, about 0.47.
double HomeBottomAiOverlay::switchOutValue(double t)
{
    const QEasingCurve out(QEasingCurve::InCubic);
    return out.valueForProgress(out.valueForProgress(1.0 - std::clamp(t / 340.0, 0.0, 1.0)));
}

void HomeBottomAiOverlay::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!isSwitching())
        return;
    const double t = m_switch->currentValue().toDouble();
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // at: the child's size, and in y its distance from the bottom edge when it was pictured.
    auto draw = [&](const QPixmap &picture, QRect at, double v) {
        if (picture.isNull() || v <= 0)
            return;
        // Both stand on their own bottom edge, centred, scaled about the bottom centre.
        const double scale = 0.14 + 0.86 * v;
        const QPointF anchor(width() / 2.0, height() - at.y());
        const QSizeF size = QSizeF(at.size()) * scale;
        p.setOpacity(v);
        p.drawPixmap(QRectF(anchor.x() - size.width() / 2, anchor.y() - size.height(), size.width(),
                         size.height()),
            picture, QRectF(picture.rect()));
    };
    draw(m_outgoing, m_outgoingRect, switchOutValue(t));
    // Drawn second, so the incoming child lies over the outgoing one.
    draw(m_incoming, m_incomingRect, switchInValue(t));
}

void HomeBottomAiOverlay::attachWidget(const QString &widgetId)
{
    if (m_composer)
        m_composer->attachWidget(widgetId);
}

void HomeBottomAiOverlay::showAttachMenu()
{
    if (!m_controller)
        return;
    std::vector<VelmoraMenuItem> items;
    QPointer<HomeBottomAiOverlay> self(this);
    for (const VelmoraWidgetSpecV2 &w : m_controller->currentDashboardWidgets()) {
        VelmoraMenuItem item;
        item.icon = glyph::chartBar;
        item.label = w.title() + QStringLiteral(" — ") + enumName(w.view());
        // Holds the widget's id and a guarded pointer, since the choice comes later, when the
        // overlay may be gone.
        item.onTap = [self, id = w.id()] {
            if (self)
                self->attachWidget(id);
        };
        items.push_back(std::move(item));
    }
    if (items.empty())
        return;
    QWidget *top = window();
    const QPoint at = m_attach->mapTo(top, QPoint(0, m_attach->height() + 4));
    showVelmoraContextMenu(this, std::move(items), QRect(at, QSize(420, 0)), [](VoidResult) {});
}

QSize HomeBottomAiOverlay::sizeHint() const
{
    // 20 is the gap place() leaves below the pill, 24 the room above it: a 40 px pill asks for 84.
    // The composer's 16 is what place() takes off the height again.
    const int pill = m_pill->sizeHint().height() + 20 + 24;
    const int expanded = (m_creator ? m_creator->sizeHint().height() : 56) + 16;
    // While switching both children stand stacked: room for the taller.
    if (isSwitching())
        return QSize(640, std::max(pill, expanded));
    return QSize(640, m_collapsed ? pill : expanded);
}

void HomeBottomAiOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

// Positions only the child that m_collapsed selects; the other keeps its old geometry until
// rebuild() calls here after a change. The composer is centred with at least 16 px on each side:
// an overlay 500 wide gives 468, one 800 wide gives the full 640 starting at 80.
void HomeBottomAiOverlay::place()
{
    if (m_collapsed) {
        const QSize s = m_pill->sizeHint();
        m_pill->setGeometry(
            (width() - s.width()) / 2, height() - 20 - s.height(), s.width(), s.height());
        return;
    }
    const int w = std::min(640, std::max(0, width() - 32));
    const int h = std::max(0, height() - 16);
    m_expanded->setGeometry((width() - w) / 2, 0, w, h);
    const QSize b = m_buttons->sizeHint();
    m_buttons->setGeometry(w - 14 - b.width(), 10, b.width(), b.height());
    m_buttons->raise();
}

} // namespace velmora

#include "moc_home_composer.cpp"
