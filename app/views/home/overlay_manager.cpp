/*
 * Floats chat panels over a dashboard window and keeps the state of a copy in progress.
 * OverlayManager hides the previous panel of the same kind before it creates a BaseAiChatOverlay,
 * and gives it a callback that leads back to the matching hide method. The overlay covers its
 * window, dims it and sizes a card to the content, placing it again when the window or content
 * changes. The copy state is separate from its panel, so listeners can follow a copy in a window
 * too narrow for a card.
 */
#include "views/home/overlay_manager.h"

#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/dashboard_overlay_texts.h"
#include "features/dashboards/home/home_page_controller.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/app_theme.h"
#include "kit/ui_kit/theme/theme_style.h"

#include <QEasingCurve>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velmora {

QColor assistantAccentColor(bool dark)
{
    return dark ? QColor(0xFE, 0xCA, 0xCA) : QColor(0xC2, 0x18, 0x5B);
}

QColor dockedComposerInputBorderColor(bool dark)
{
    QColor c = assistantAccentColor(dark);
    c.setAlphaF(0.65);
    return c;
}

QColor dockedComposerInputSurfaceColor(const QWidget *themed)
{
    const bool dark = brightnessOf(themed) == Brightness::Dark;
    const QColor surface = themed->palette().color(QPalette::Window);
    // Blends the window colour towards white, by 2% when dark and 32% when light: a light channel
    // of 0.5 becomes 0.5 * 0.68 + 0.32 = 0.66.
    const double a = dark ? 0.02 : 0.32;
    return QColor::fromRgbF(float(surface.redF() * (1 - a) + a),
        float(surface.greenF() * (1 - a) + a), float(surface.blueF() * (1 - a) + a));
}

// Tries right of the anchor, then left of it, then the window's right edge, where the card may
// cover the anchor. On a 1400 wide screen, an anchor at 300 with width 400 has 700 free on its
// right, so left = 720. An anchor at 900 with width 400 has 100 there, so right = 520 and the card
// ends at 880, 20 before the anchor.
OverlayPosition calculateOverlayPosition(QRect anchor, QSize screen)
{
    constexpr double panelHeight = 350, margin = 20, threshold = 420;
    const double leftDistance = anchor.left();
    const double rightDistance = screen.width() - (anchor.left() + anchor.width());
    OverlayPosition p;
    if (rightDistance >= threshold)
        p.left = screen.width() - rightDistance + margin;
    else if (leftDistance >= threshold)
        p.right = screen.width() - leftDistance + margin;
    else
        p.right = margin;
    double top = anchor.top();
    // On an 800 high screen, an anchor at 600 would end at 950, so top becomes 430. The top margin
    // is applied last and wins when the screen is too short for both.
    if (top + panelHeight > screen.height() - margin)
        top = screen.height() - panelHeight - margin;
    if (top < margin)
        top = margin;
    p.top = top;
    return p;
}

BaseAiChatOverlay::BaseAiChatOverlay(
    QWidget *window, QWidget *child, Options options, std::function<void()> onClose)
    : QWidget(window), m_options(std::move(options)), m_onClose(std::move(onClose)),
      m_card(new QFrame(this)), m_child(child), m_grow(new QVariantAnimation(this))
{
    m_grow->setDuration(220);
    m_grow->setEasingCurve(QEasingCurve::OutCubic);
    // The animation drives the height alone; place() sets position and width, so the two can run
    // together.
    connect(m_grow, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &v) { m_card->resize(m_card->width(), v.toInt()); });
    setObjectName(QStringLiteral("base_ai_chat_overlay"));
    setAttribute(Qt::WA_NoSystemBackground);
    m_card->setObjectName(QStringLiteral("base_ai_chat_overlay_card"));
    const bool dark = brightnessOf(window) == Brightness::Dark;
    QColor border = assistantAccentColor(dark);
    border.setAlphaF(0.4);
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setStyleSheet(
        QStringLiteral("#base_ai_chat_overlay_card { background: palette(window); "
                       "border-radius: 14px; border: %1; }")
            .arg(m_options.showBorder ? QStringLiteral("1px solid ") + cssColor(border)
                                      : QStringLiteral("none")));
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_options.showHeader) {
        auto *header = new QWidget(m_card);
        header->setFixedHeight(48);
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(12, 0, 12, 0);
        auto *title = new QLabel(m_options.title, header);
        title->setObjectName(QStringLiteral("base_ai_chat_overlay_title"));
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        row->addWidget(title, 1);
        auto *close = new VelmoraIconButton(
            glyph::x,
            [this] {
                if (m_onClose)
                    m_onClose();
            },
            tx(l10n::commonClose), 16, header);
        close->setObjectName(QStringLiteral("base_ai_chat_overlay_close"));
        row->addWidget(close);
        column->addWidget(header);
    }
    if (m_options.showDivider) {
        auto *line = new QFrame(m_card);
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background: palette(mid);"));
        column->addWidget(line);
    }
    if (m_options.showHeader || m_options.showDivider)
        column->addSpacing(8);
    auto *scroll = new QScrollArea(m_card);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto *inner = new QVBoxLayout(holder);
    inner->setContentsMargins(m_options.contentPadding);
    // The layout gives the child to the holder and setWidget gives the holder to the scroll area,
    // so the child is deleted with the overlay.
    inner->addWidget(child);
    scroll->setWidget(holder);
    m_holder = holder;
    // A scroll area keeps its first size hint: the card watches the content itself.
    holder->installEventFilter(this);
    scroll->setMaximumHeight(contentMaxHeight());
    column->addWidget(scroll);
    window->installEventFilter(this);
    // The card follows its content's height (the input grows as it lays out).
    m_card->installEventFilter(this);
    // Needs m_holder and the card's layout in place, since it reads the content's size hint.
    place();
    show();
    raise();
}

// What remains for the content below the fixed parts: a maximum of 500 with header and divider
// leaves 500 - 48 - 1 - 8 = 443. place() must subtract the same parts.
int BaseAiChatOverlay::contentMaxHeight() const
{
    const double h = m_options.maxHeight - (m_options.showHeader ? 48 : 0)
        - (m_options.showDivider ? 1 : 0)
        - ((m_options.showHeader || m_options.showDivider) ? 8 : 0);
    return int(std::max(0.0, h));
}

// Runs once from the constructor and again after window resizes and layout requests, so it must
// cope with a card that is hidden, settled or still growing.
void BaseAiChatOverlay::place()
{
    QWidget *w = parentWidget();
    if (!w)
        return;
    setGeometry(w->rect());
    if (w->width() < 900) {
        // Too narrow for a floating card: the owner closes it after this frame.
        m_card->hide();
        // The constructor also gets here, before the owner has stored its pointer to this overlay,
        // so calling m_onClose directly would find nothing to hide. The flag keeps further resizes
        // from queuing a second close.
        if (!m_closing) {
            m_closing = true;
            QPointer<BaseAiChatOverlay> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self && self->m_onClose)
                    self->m_onClose();
            });
        }
        return;
    }
    const int width = int(m_options.width);
    const int chrome = (m_options.showHeader ? 48 : 0) + (m_options.showDivider ? 1 : 0)
        + ((m_options.showHeader || m_options.showDivider) ? 8 : 0);
    // With header and divider, content of 200 gives 57 + 200 = 257, while content of 900 is cut to
    // 443 and gives 500; the rest scrolls.
    const int wanted = std::min(int(m_options.maxHeight),
        chrome + std::min(contentMaxHeight(), m_holder->sizeHint().height()));
    const int left = m_options.left ? int(*m_options.left)
                                    : w->width() - width - int(m_options.right.value_or(20));
    const int height = std::max(wanted, 80);
    // The height a running animation is heading for, or -1, which no wanted height can equal.
    const int target
        = m_grow->state() == QAbstractAnimation::Running ? m_grow->endValue().toInt() : -1;
    if (!m_card->isVisible() || m_card->height() < 1) {
        // The first frame is laid out at once; later changes of height are animated.
        m_grow->stop();
        m_card->setGeometry(left, int(m_options.top), width, height);
    } else {
        m_card->move(left, int(m_options.top));
        m_card->resize(width, m_card->height());
        // Layout requests keep arriving while the card grows. Restarting for the same target would
        // begin the easing afresh each time, so a new animation needs a new target.
        if (height != m_card->height() && height != target) {
            m_grow->stop();
            m_grow->setStartValue(m_card->height());
            m_grow->setEndValue(height);
            m_grow->start();
        } else if (height == m_card->height()) {
            // The card already has the wanted height, so an animation towards an older target must
            // not carry it further.
            m_grow->stop();
        }
    }
    m_card->show();
}

// Placement is queued so that the size hint is read after the current event has been handled. The
// event itself is passed on, not consumed.
bool BaseAiChatOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == parentWidget() && event->type() == QEvent::Resize)
        || ((watched == m_card || watched == m_holder) && event->type() == QEvent::LayoutRequest))
        QMetaObject::invokeMethod(
            this, [this] { place(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void BaseAiChatOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.3)));
}

void BaseAiChatOverlay::mousePressEvent(QMouseEvent *event)
{
    // The overlay spans the whole window, so a press beside the card lands here and closes it
    // instead of reaching the dashboard.
    if (!m_card->geometry().contains(event->position().toPoint()) && m_onClose) {
        m_onClose();
        return;
    }
    QWidget::mousePressEvent(event);
}

// Finds the manager among the controller's direct children and creates it on first use, so callers
// with the same controller share one copy state.
OverlayManager &OverlayManager::of(HomePageController &controller)
{
    if (auto *found = controller.findChild<OverlayManager *>(QString(), Qt::FindDirectChildrenOnly))
        return *found;
    return *new OverlayManager(&controller);
}

OverlayManager::~OverlayManager()
{
    dispose();
}

// Takes ownership of interface: the overlay adopts it, or it is deleted here when there is no
// window to show it in.
void OverlayManager::showAiWidgetCreatorOverlay(QWidget *context, QWidget *interface)
{
    hideAiWidgetCreatorOverlay();
    QWidget *window = context ? context->window() : nullptr;
    if (!window) {
        delete interface;
        return;
    }
    BaseAiChatOverlay::Options o;
    o.title = tx(l10n::overlayCreateWithAi);
    o.right = 20;
    o.top = 20;
    o.maxHeight = 500;
    o.contentPadding = QMargins(0, 0, 0, 12);
    m_creator
        = new BaseAiChatOverlay(window, interface, o, [this] { hideAiWidgetCreatorOverlay(); });
}

void OverlayManager::hideAiWidgetCreatorOverlay()
{
    if (m_creator) {
        m_creator->hide();
        // The close callback runs inside the overlay's own mouse or button handler, so the object
        // must outlive this call.
        m_creator->deleteLater();
    }
    m_creator = nullptr;
}

void OverlayManager::showCopyWithAdditionsOverlay(QWidget *context, QWidget *interface, int64_t x,
    std::optional<QRect> anchor, int64_t y, const VelmoraWidgetSpecV2 &widget)
{
    // Clears an earlier copy first. Listeners then see the state empty before the new one, which
    // restarts the list's highlight even for the same widget.
    hideCopyWithAdditionsOverlay();
    m_copyState = CopyWithAdditionsOverlayState {widget, x, y};
    // Sent before the window check, so a narrow window's listeners hear of the copy although no
    // overlay is made.
    Q_EMIT copyWithAdditionsStateChanged();
    QWidget *window = context ? context->window() : nullptr;
    if (!window || window->width() < 900) {
        // Narrow windows show the copy from the state itself.
        delete interface;
        return;
    }
    BaseAiChatOverlay::Options o;
    o.title = tx(l10n::overlayCopyAndDescribe);
    o.top = 20;
    if (anchor) {
        const OverlayPosition p = calculateOverlayPosition(*anchor, window->size());
        o.left = p.left;
        // Passes on one side only; place() reads right when left is not set.
        o.right = p.left ? std::nullopt : std::optional<double>(p.right.value_or(20));
        o.top = p.top;
    } else {
        o.right = 20;
    }
    o.maxHeight = 360;
    o.showHeader = false;
    o.showDivider = false;
    o.showBorder = false;
    m_copy
        = new BaseAiChatOverlay(window, interface, o, [this] { hideCopyWithAdditionsOverlay(); });
}

// Ends the copy as well as its panel, so shrinking the window below 900 while the card is open
// also removes the highlight. The signal is sent only if there was a state to clear.
void OverlayManager::hideCopyWithAdditionsOverlay()
{
    if (m_copy) {
        m_copy->hide();
        m_copy->deleteLater();
    }
    m_copy = nullptr;
    if (!m_disposed && m_copyState) {
        m_copyState.reset();
        Q_EMIT copyWithAdditionsStateChanged();
    }
}

// Can be called ahead of the destructor, which calls it again to no effect.
void OverlayManager::dispose()
{
    if (m_disposed)
        return;
    hideAiWidgetCreatorOverlay();
    hideCopyWithAdditionsOverlay();
    // Set last: hideCopyWithAdditionsOverlay skips the state and its signal once this is true, and
    // listeners would keep their highlight.
    m_disposed = true;
}

} // namespace velmora

#include "moc_overlay_manager.cpp"
