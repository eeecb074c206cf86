/*
 * Builds a page that shows a translated title and a note, alone or under a back button that pops
 * it, and maps page indices to title keys. The page keeps the key rather than the text, so
 * retranslate() can look both texts up again whenever the language object reports a change.
 * Without a language object the texts are looked up in English and stay so.
 */
#include "kit/shell_kit/navigation/placeholder_page.h"

#include "kit/shell_kit/navigation/navigation_texts.h"
#include "kit/shell_kit/window/velmora_navigator.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/glyphs.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

PlaceholderPage::PlaceholderPage(const QString &titleKey, UiLanguage *language, QWidget *parent)
    : QWidget(parent), m_titleKey(titleKey), m_language(language)
{
    setObjectName(QStringLiteral("PlaceholderPage_") + titleKey);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    m_title = new QLabel(this);
    m_title->setProperty("role", QStringLiteral("titleLarge"));
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::Medium);
    m_title->setFont(titleFont);
    m_note = new QLabel(this);
    m_note->setProperty("role", QStringLiteral("bodyMedium"));
    layout->addWidget(m_title);
    layout->addWidget(m_note);
    layout->addStretch(1);
    if (m_language)
        connect(m_language, &UiLanguage::changed, this, &PlaceholderPage::retranslate);
    // The first filling has to wait until both labels exist, since retranslate() writes into them.
    retranslate();
}

QString PlaceholderPage::titleText() const
{
    return m_title->text();
}

QString PlaceholderPage::noteText() const
{
    return m_note->text();
}

void PlaceholderPage::retranslate()
{
    const QString lang = m_language ? m_language->code() : QStringLiteral("en");
    m_title->setText(navigationText(m_titleKey, lang));
    m_note->setText(navigationText(u"placeholderNotReady", lang));
}

QWidget *createPoppablePlaceholder(const QString &titleKey, UiLanguage *language, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("PoppablePlaceholder"));
    page->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(8, 8, 8, 0);
    auto *back = new VelmoraIconButton(glyph::arrowLeft, {}, QStringLiteral("Back"), 20, page);
    back->setObjectName(QStringLiteral("placeholder_back"));
    back->setOnPressed([back] { MobileNavigationHelper::pop(back); });
    column->addWidget(back, 0, Qt::AlignLeft);
    // The inner page adds its own 24 px margin to the 8 px here, so its labels start 32 px from
    // the left.
    column->addWidget(new PlaceholderPage(titleKey, language, page), 1);
    return page;
}

QString pageTitleKey(int pageIndex)
{
    // The order follows the page constants 0 to 10, so a new page needs its key at the same
    // position. An index outside the table, such as -1 or 11, gives the home key.
    static const char *keys[] = {"pageHome", "pageSessions", "pageSleep", "pageMetrics",
        "pagePlanning", "pageIntegrations", "pageSettings", "pageCustomMetrics", "pageTags",
        "pageCustomScripts", "pageAssistant"};
    if (pageIndex < 0 || pageIndex >= int(std::size(keys)))
        return QStringLiteral("pageHome");
    return QLatin1String(keys[pageIndex]);
}

} // namespace velmora

#include "moc_placeholder_page.cpp"
