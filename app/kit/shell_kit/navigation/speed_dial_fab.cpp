/*
 * Stacks item buttons behind a main button and slides them up out of it as the dial opens.
 * Toggling runs an animation whose value becomes m_progress, and layoutButtons() derives each
 * item's position, opacity and mouse handling from that one number. A click on an item closes the
 * dial first and runs the action shortly after.
 */
#include "kit/shell_kit/navigation/speed_dial_fab.h"

#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/ui_fonts.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

namespace velmora {

namespace {

constexpr int mainPx = 56;
constexpr int itemPx = 40;

} // namespace

SpeedDialFab::SpeedDialFab(std::vector<SpeedDialItem> items, QWidget *parent)
    : QWidget(parent), m_items(std::move(items))
{
    setObjectName(QStringLiteral("SpeedDialFab"));
    setFixedSize(SpeedDialGeometry::forItems(int(m_items.size())).boxPx);
    // Drawn bottom-up so that the first item lies on top.
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("speed_dial_item_%1").arg(i));
        button->setFixedSize(itemPx, itemPx);
        button->setIcon(
            lucideIcon(m_items[size_t(i)].icon, 16, palette().color(QPalette::WindowText)));
        button->setGraphicsEffect(new QGraphicsOpacityEffect(button));
        connect(button, &QToolButton::clicked, this, [this, i] { runItem(i); });
        // Inserting at the front undoes the reversed loop, so m_buttons[i] belongs to m_items[i].
        m_buttons.insert(m_buttons.begin(), button);
    }
    m_main = new QToolButton(this);
    m_main->setObjectName(QStringLiteral("speed_dial_main"));
    m_main->setFixedSize(mainPx, mainPx);
    connect(m_main, &QToolButton::clicked, this, &SpeedDialFab::toggle);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(200);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toDouble();
        layoutButtons();
    });
    layoutButtons();
}

void SpeedDialFab::toggle()
{
    m_open = !m_open;
    m_animation->stop();
    // Starting from the present progress lets a toggle in mid-flight turn round without a jump.
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(m_open ? 1.0 : 0.0);
    m_animation->start();
    m_main->setIcon(
        lucideIcon(m_open ? glyph::x : glyph::plus, 20, palette().color(QPalette::Base)));
}

void SpeedDialFab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

void SpeedDialFab::layoutButtons()
{
    // Anchored at the bottom right; closed items sit invisibly behind the main button.
    const QPoint mainTopLeft(width() - mainPx, height() - mainPx);
    m_main->move(mainTopLeft);
    m_main->raise();
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        QToolButton *button = m_buttons[size_t(i)];
        const int x = mainTopLeft.x() + (mainPx - itemPx) / 2;
        // Item 1 at half progress lies (72 + 56) * 0.5 = 64 px above its closed place, which is 8
        // px inside the main button.
        const int y = mainTopLeft.y() + (mainPx - itemPx) / 2
            - int(std::lround(SpeedDialGeometry::itemOffsetPx(i, m_progress)));
        button->move(x, y);
        // The cast holds because the constructor gives every item button an opacity effect.
        static_cast<QGraphicsOpacityEffect *>(button->graphicsEffect())->setOpacity(m_progress);
        // A button at zero opacity could still take clicks, so it lets them through while closed.
        button->setAttribute(Qt::WA_TransparentForMouseEvents, m_progress <= 0);
    }
    if (m_progress <= 0)
        m_main->raise();
}

void SpeedDialFab::runItem(int index)
{
    if (m_open)
        toggle();
    QPointer<SpeedDialFab> self(this);
    auto action = m_items[size_t(index)].action;
    // The timer is bound to this widget and drops the call if the dial is gone by then. The action
    // is a copy, so the call does not depend on m_items, and an empty one is skipped.
    QTimer::singleShot(50, this, [self, action] {
        if (self && action)
            action(self);
    });
}

} // namespace velmora

#include "moc_speed_dial_fab.cpp"
