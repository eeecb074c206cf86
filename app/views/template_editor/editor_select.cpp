/*
 * Draws a flat drop-down button and opens its options as a menu built on each click. The owner
 * adds items and sets the current one silently; a pick in the menu goes through choose, which
 * stores the index and then emits activated. The stored index is -1 or a valid place in the item
 * list, which has no way to shrink, and painting relies on that.
 */
#include "views/template_editor/editor_select.h"

#include "kit/ui_kit/utils/popup_placement.h"
#include "kit/ui_kit/utils/ui_language.h"

#include <QMenu>
#include <QPainter>
#include <QStyleOptionButton>

namespace velmora {

EditorSelect::EditorSelect(QWidget *parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(28);
    connect(this, &QPushButton::clicked, this, [this] { openMenu(); });
}

void EditorSelect::addItem(const QString &text, const QVariant &data)
{
    m_items.push_back({text, data});
    update();
}

QString EditorSelect::itemText(int index) const
{
    return index >= 0 && index < count() ? m_items[size_t(index)].text : QString();
}

QVariant EditorSelect::itemData(int index) const
{
    return index >= 0 && index < count() ? m_items[size_t(index)].data : QVariant();
}

int EditorSelect::findData(const QVariant &data) const
{
    // Equal data on two items gives the first, and -1 can go straight into setCurrentIndex to
    // bring up the placeholder.
    for (int i = 0; i < count(); ++i)
        if (m_items[size_t(i)].data == data)
            return i;
    return -1;
}

void EditorSelect::setCurrentIndex(int index)
{
    m_current = index >= 0 && index < count() ? index : -1;
    update();
}

void EditorSelect::setPlaceholderText(const QString &text)
{
    m_placeholder = text;
    update();
}

void EditorSelect::choose(int index)
{
    if (index < 0 || index >= count())
        return;
    // The index is set before the signal, so a slot that reads currentIndex sees the new choice.
    setCurrentIndex(index);
    Q_EMIT activated(index);
}

void EditorSelect::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The options came from the owner in the language of their day.
        for (Item &item : m_items)
            item.text = retranslatedText(item.text);
        m_placeholder = retranslatedText(m_placeholder);
        update();
    }
    QPushButton::changeEvent(event);
}

void EditorSelect::openMenu()
{
    // Made on demand and gone when closed.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < count(); ++i) {
        QAction *action = menu->addAction(m_items[size_t(i)].text);
        action->setCheckable(true);
        action->setChecked(i == m_current);
        // i is copied into the lambda because the loop is over by the time an action triggers.
        connect(action, &QAction::triggered, this, [this, i] { choose(i); });
    }
    menu->setMinimumWidth(width());
    popupMenuBeside(menu, this);
}

void EditorSelect::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts the 1 px pen on pixel centres, which keeps the border
    // sharp.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.setBrush(palette().color(underMouse() ? QPalette::AlternateBase : QPalette::Base));
    p.drawRoundedRect(frame, 4, 4);
    const bool placeholder = m_current < 0;
    p.setPen(palette().color(placeholder ? QPalette::PlaceholderText : QPalette::Text));
    // The right 24 px belong to the chevron: at a width of 120 the text ends at 96 and the arrow
    // spans 104 to 112.
    const QRect textRect = rect().adjusted(8, 0, -24, 0);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
        fontMetrics().elidedText(placeholder ? m_placeholder : m_items[size_t(m_current)].text,
            Qt::ElideRight, textRect.width()));
    // The chevron.
    const QPointF c(width() - 12, height() / 2.0);
    p.setPen(QPen(palette().color(QPalette::Text), 1.5));
    p.drawLine(c + QPointF(-4, -2), c);
    p.drawLine(c, c + QPointF(4, -2));
}

} // namespace velmora

#include "moc_editor_select.cpp"
