#include "kit/shell_kit/navigation/navigation_texts.h"

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/qt_texts_translator.h"
#include "core/foundation/l10n/texts/navigation_texts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QWidget>

namespace velmora {

UiLanguage::UiLanguage(QObject *parent) : QObject(parent)
{
}

void UiLanguage::setCode(const QString &code)
{
    // Qt's own widgets (file chooser, context menus, dialog buttons) speak the same language.
    installQtTextsTranslator();
    const QString resolved = resolveLanguageCode(code);
    if (resolved == m_code)
        return;
    m_code = resolved;
    // The whole interface shows one language: the shared catalogue follows the window's choice,
    // and what the open pages and windows show follows at once.
    const AppLocalizations &before = AppLocalizations::current();
    AppLocalizations::setCurrent(lookupAppLocalizations(resolved));
    retranslateShownTexts(before, AppLocalizations::current());
    // Widgets keep the locale they were made with: calendars, date and number fields of the open
    // windows would go on writing months and decimals in the language before.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        for (QWidget *top : QApplication::topLevelWidgets())
            top->setLocale(QLocale());
    Q_EMIT changed();
    // Views without access to this object hear of the change the way Qt tells widgets.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QEvent event(QEvent::LanguageChange);
        QCoreApplication::sendEvent(app, &event);
    }
}

QString navigationText(QStringView key, const QString &languageCode)
{
    const auto &catalogue = lookupAppLocalizations(resolveLanguageCode(languageCode));
    for (const LocalizedText *text : l10n::navigationTexts) {
        if (key == QLatin1String(text->key))
            return catalogue.text(*text);
    }
    return key.toString();
}

QString destinationCaption(const QString &english, const QString &languageCode)
{
    const auto &catalogue = lookupAppLocalizations(resolveLanguageCode(languageCode));
    for (const LocalizedText *text : l10n::navigationTexts) {
        if (QLatin1String(text->key).startsWith(QLatin1String("page"))
            && english == QString::fromUtf16(text->en))
            return catalogue.text(*text);
    }
    return english;
}

QString currentLanguageCode()
{
    return AppLocalizations::current().language() == AppLocalizations::Language::fi
        ? QStringLiteral("fi")
        : QStringLiteral("en");
}

QString resolveLanguageCode(const QString &localeName)
{
    const QString language
        = localeName.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    return language == QLatin1String("fi") ? QStringLiteral("fi") : QStringLiteral("en");
}

} // namespace velmora

#include "moc_navigation_texts.cpp"
