/*
 * Shows the controller's notifications as a column of cards floating above a child widget. Each
 * itemsChanged signal discards all cards and builds new ones from the controller's list, after
 * which the stack is measured, placed and raised. A card's close button does not remove the card
 * itself but asks the controller to dismiss its id. The controller must not be null, since the
 * constructor connects to it and reads its items at once.
 */
#include "kit/components/notifications/floating_notifications.h"

#include "kit/components/notifications/notification_geometry.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/kit_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {
}

NotificationCard::NotificationCard(
    const NotificationItem &item, NotificationController *controller, QWidget *parent)
    : QWidget(parent), m_id(item.id)
{
    setObjectName(QStringLiteral("NotificationCard"));
    setMaximumWidth(kNotificationCardMaxWidthPx);
    setMinimumWidth(280);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    const AppTheme &theme = kitTheme(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *icon = new VelmoraGlyph(
        notificationGlyph(item.kind), 18, notificationColor(item.kind, theme.scheme.primary), this);
    icon->setObjectName(QStringLiteral("notification_icon"));
    m_title = new QLabel(item.title, this);
    m_title->setObjectName(QStringLiteral("notification_title"));
    m_title->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 500;"));
    // The weak pointer turns a click into nothing once the controller is gone. The id is copied
    // because item is a reference that may not outlive this constructor.
    QPointer<NotificationController> owner(controller);
    const QString id = item.id;
    m_close = new VelmoraIconButton(
        glyph::x,
        [owner, id] {
            if (owner)
                owner->dismiss(id);
        },
        QString(), 16, this);
    m_close->setObjectName(QStringLiteral("notification_close"));
    header->addWidget(icon);
    header->addWidget(m_title, 1);
    header->addWidget(m_close);
    column->addLayout(header);

    column->addSpacing(8);
    m_message = new QLabel(item.message, this);
    m_message->setObjectName(QStringLiteral("notification_message"));
    m_message->setWordWrap(true);
    m_message->setProperty("role", QStringLiteral("bodySmall"));
    column->addWidget(m_message);

    column->addSpacing(16);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    for (const NotificationAction &action : item.actions) {
        // Copied for the same reason as the id. The button only runs the callback and does not
        // dismiss the card.
        auto run = action.onPressed;
        auto *button = new VelmoraTextButton(
            action.label,
            [run] {
                if (run)
                    run();
            },
            this);
        m_actions.push_back(button);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
}

void NotificationCard::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = kitTheme(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A soft shadow stands for the card's raise.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    // Painted first, so the card covers most of it. On a card 100 px tall the shadow spans 2 to
    // 100 and the surface 0.5 to 97.5, which leaves the shadow visible below.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 2, -1, 0), 4, 4);
    p.setBrush(theme.scheme.surface);
    p.setPen(QPen(theme.outlineColor, 0.5));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -1.5, -2.5), 4, 4);
}

// The stack is a child of this widget but in no layout, so it can overlap the content and place
// has to set its geometry by hand.
FloatingNotifications::FloatingNotifications(
    std::shared_ptr<NotificationController> controller, QWidget *child, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller)), m_child(child),
      m_stack(new QWidget(this))
{
    setObjectName(QStringLiteral("FloatingNotifications"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    m_stack->setObjectName(QStringLiteral("notification_stack"));
    auto *column = new QVBoxLayout(m_stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kNotificationGapPx);
    connect(m_controller.get(), &NotificationController::itemsChanged, this,
        &FloatingNotifications::rebuild);
    rebuild();
}

// The previous child only leaves the layout; it keeps its parent and visibility, so what becomes
// of it is up to the caller.
void FloatingNotifications::setChild(QWidget *child)
{
    if (child == m_child)
        return;
    auto *column = static_cast<QVBoxLayout *>(layout());
    if (m_child)
        column->removeWidget(m_child);
    m_child = child;
    if (child)
        column->insertWidget(0, child);
    // A newly inserted widget may lie above the stack, which place raises again.
    place();
}

// Returns the cards in layout order, which is the order of the controller's items.
std::vector<NotificationCard *> FloatingNotifications::cards() const
{
    std::vector<NotificationCard *> out;
    auto *column = m_stack->layout();
    for (int i = 0; i < column->count(); ++i) {
        if (auto *card = qobject_cast<NotificationCard *>(column->itemAt(i)->widget()))
            out.push_back(card);
    }
    return out;
}

void FloatingNotifications::rebuild()
{
    auto *column = static_cast<QVBoxLayout *>(m_stack->layout());
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Deletion waits for the event loop, because a rebuild may start from a click on a
            // button of this very card; hiding takes it off the screen until then.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const NotificationItem &item : m_controller->items()) {
        auto *card = new NotificationCard(item, m_controller.get(), m_stack);
        column->addWidget(card, 0, Qt::AlignRight);
        card->show(); // counted by the column's size at once, not after the queued show
    }
    // Has to come before place, which returns early for a hidden stack.
    m_stack->setVisible(!m_controller->items().empty());
    place();
}

void FloatingNotifications::place()
{
    // Asks whether the stack itself is hidden, so placing also works before the window is shown.
    if (!m_stack->isVisibleTo(this))
        return;
    m_stack->layout()->activate();
    QSize wanted = m_stack->layout()->sizeHint();
    wanted.setWidth(std::min(wanted.width(), kNotificationCardMaxWidthPx));
    // Messages wrap, so the height is taken at the capped width: a narrower card can need more
    // lines than the size hint allows for.
    const int height = m_stack->layout()->hasHeightForWidth()
        ? m_stack->layout()->heightForWidth(wanted.width())
        : wanted.height();
    m_stack->setGeometry(notificationStackRect(size(), QSize(wanted.width(), height)));
    m_stack->raise();
}

void FloatingNotifications::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

} // namespace velmora

#include "moc_floating_notifications.cpp"
