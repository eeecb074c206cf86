/*
 * Lays out the bar with the sidebar toggle and the search button, and passes their clicks on as
 * signals. The bar doesn't change the sidebar itself; it is told the state through
 * setSidebarExpanded. Texts, tooltip and icon are all set in retranslate, which runs on
 * construction and after a change of state, language or palette.
 */
#include "navigation/navigation_top_bar.h"

#include "navigation/navigation_texts.h"
#include "navigation/velmora_destination.h"
#include "ui_library/theme/ui_fonts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace velmora {

NavigationTopBar::NavigationTopBar(UiLanguage *language, QWidget *parent)
    : QWidget(parent), m_language(language)
{
    setObjectName(QStringLiteral("NavigationTopBar"));
    setFixedHeight(44);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 8, 4);
    m_leading = new QWidget(this);
    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("sidebar_toggle"));
    m_toggle->setAutoRaise(true);
    m_search = new QPushButton(this);
    m_search->setObjectName(QStringLiteral("top_bar_search"));
    m_search->setProperty("kind", QStringLiteral("outlined"));
    m_search->setMinimumWidth(240);
    layout->addWidget(m_leading);
    layout->addWidget(m_toggle);
    layout->addStretch(1);
    // Stretch factors of 1, 2 and 1 centre the search button in the space after the toggle.
    layout->addWidget(m_search, 2);
    layout->addStretch(1);
    connect(m_search, &QPushButton::clicked, this, &NavigationTopBar::searchRequested);
    connect(m_toggle, &QToolButton::clicked, this, &NavigationTopBar::sidebarToggleRequested);
    if (m_language)
        connect(m_language, &UiLanguage::changed, this, &NavigationTopBar::retranslate);
    retranslate();
}

void NavigationTopBar::setSidebarExpanded(bool expanded)
{
    m_expanded = expanded;
    retranslate();
}

void NavigationTopBar::setLeadingWidth(int widthPx)
{
    // Spacer and toggle together fill widthPx: for 220 and a toggle 28 wide, the spacer gets 192.
    // The lower bound of 0 keeps a small width from turning negative.
    m_leading->setFixedWidth(std::max(0, widthPx - m_toggle->sizeHint().width()));
}

void NavigationTopBar::setSidebarToggleVisible(bool visible)
{
    m_toggle->setVisible(visible);
    // The spacer goes with the toggle; left visible, it would hold an empty gap at the start of
    // the bar.
    m_leading->setVisible(visible);
}

void NavigationTopBar::retranslate()
{
    // The language object is optional; without one the bar stays in English.
    const QString lang = m_language ? m_language->code() : QStringLiteral("en");
    m_search->setText(navigationText(u"searchPlaceholder", lang));
    m_toggle->setToolTip(navigationText(m_expanded ? u"collapseSidebar" : u"expandSidebar", lang));
    m_toggle->setIcon(lucideIcon(glyph::panelLeft, 16, palette().color(QPalette::WindowText)));
}

void NavigationTopBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Glyph icons are drawn in the palette's colours, so a theme switch redraws them.
    if (event->type() == QEvent::PaletteChange)
        retranslate();
}

} // namespace velmora
