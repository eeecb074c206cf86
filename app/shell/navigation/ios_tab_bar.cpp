/*
 * Builds one icon button per destination and reports taps by position. A tap does not move the
 * highlight: tapped goes out, and the icons change when setSelectedIndex is called. New buttons, a
 * new selection and a theme switch all end in refreshIcons.
 */
#include "shell/navigation/ios_tab_bar.h"

#include "kit/ui_kit/theme/ui_fonts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace velmora {

IOSTabBar::IOSTabBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("IOSTabBar"));
    setFixedHeight(60);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// Replaces the whole row; deleting a button also takes it out of the layout. The selected index is
// kept, so the same position is highlighted in the new list.
void IOSTabBar::setDestinations(const std::vector<VelmoraDestination> &destinations)
{
    for (QToolButton *button : m_buttons)
        delete button;
    m_buttons.clear();
    m_destinations = destinations;
    for (int i = 0; i < int(destinations.size()); ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("tab_%1").arg(i));
        button->setAccessibleName(destinations[size_t(i)].label);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(button, &QToolButton::clicked, this, [this, i] { Q_EMIT tapped(i); });
        layout()->addWidget(button);
        m_buttons.push_back(button);
    }
    refreshIcons();
}

void IOSTabBar::setSelectedIndex(int index)
{
    m_selected = index;
    refreshIcons();
}

// With index 1 of 3, button 1 gets a 20 px icon in the link colour, while 0 and 2 get 16 px icons
// in the text colour at 60 % opacity. An index outside the list highlights none.
void IOSTabBar::refreshIcons()
{
    const QColor primary = palette().color(QPalette::Link);
    QColor other = palette().color(QPalette::WindowText);
    other.setAlphaF(0.6f);
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        const bool selected = i == m_selected;
        const int size = selected ? 20 : 16;
        m_buttons[size_t(i)]->setIcon(
            lucideIcon(m_destinations[size_t(i)].icon, size, selected ? primary : other));
        m_buttons[size_t(i)]->setIconSize(QSize(size, size));
        m_buttons[size_t(i)]->setChecked(selected);
    }
}

void IOSTabBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Glyph icons are drawn in the palette's colours, so a theme switch redraws them.
    if (event->type() == QEvent::PaletteChange)
        refreshIcons();
}

} // namespace velmora

#include "moc_ios_tab_bar.cpp"
