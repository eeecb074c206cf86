/*
 * Holds the decisions behind the settings pages apart from the widgets: which choice a stored
 * value selects, how values read as text, and what input is accepted. The date functions share one
 * constant table, and translated texts follow the current interface language. lastBackupLine and
 * lastBackupLineChangesIn belong together: one writes the relative time, the other tells when it
 * will be out of date.
 */
#include "views/settings_pages/settings_page_rules.h"

#include "core/foundation/l10n/texts/settings_texts.h"
#include "core/foundation/types/integration_with_method.h"
#include "core/foundation/utils/relative_time.h"
#include "models/widget_models/value_formatting.h"

#include <algorithm>

namespace velmora {

// The first entry is also the fallback for unknown formats, so the list must not be empty and its
// head matters. The samples all show the moment that dateFormatSampleText formats; change both
// together.
const std::vector<DateFormatChoice> &dateFormatChoices()
{
    static const std::vector<DateFormatChoice> choices {
        {QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("2024-03-21 14:30")},
        {QStringLiteral("dd/MM/yyyy HH:mm"), QStringLiteral("21/03/2024 14:30")},
        {QStringLiteral("MM/dd/yyyy HH:mm"), QStringLiteral("03/21/2024 14:30")},
        {QStringLiteral("dd.MM.yyyy HH:mm"), QStringLiteral("21.03.2024 14:30")},
        {QStringLiteral("yyyy.MM.dd HH:mm"), QStringLiteral("2024.03.21 14:30")},
        {QStringLiteral("dd MMM yyyy HH:mm"), QStringLiteral("21 Mar 2024 14:30")},
        {QStringLiteral("MMM dd, yyyy HH:mm"), QStringLiteral("Mar 21, 2024 14:30")},
        {QStringLiteral("dd.MM.yyyy"), QStringLiteral("21.03.2024")},
    };
    return choices;
}

// Only an exact match counts: "dd.MM.yyyy" selects the last entry, not the one with a time.
QString selectedDateFormatPattern(const std::optional<QString> &themeFormat)
{
    for (const DateFormatChoice &choice : dateFormatChoices())
        if (themeFormat && choice.pattern == *themeFormat)
            return choice.pattern;
    return dateFormatChoices().front().pattern;
}

QString dateFormatSample(const std::optional<QString> &themeFormat)
{
    const QString pattern = selectedDateFormatPattern(themeFormat);
    for (const DateFormatChoice &choice : dateFormatChoices())
        if (choice.pattern == pattern)
            return dateFormatSampleText(choice);
    // Not reached as long as selectedDateFormatPattern returns a pattern from the same table.
    return dateFormatSampleText(dateFormatChoices().front());
}

QString dateFormatSampleText(const DateFormatChoice &choice)
{
    if (AppLocalizations::current().language() != AppLocalizations::Language::fi)
        return choice.sample;
    return formatDate(DateTime::local(2024, 3, 21, 14, 30), shownDatePattern(choice.pattern));
}

QStringList languageChoices()
{
    return {QStringLiteral("system"), QStringLiteral("en"), QStringLiteral("fi")};
}

QString selectedLanguageChoice(const std::optional<QString> &storedCode)
{
    if (!storedCode || storedCode->isEmpty())
        return QStringLiteral("system");
    // Compares the whole language part: "fi_FI" and "fi-FI" give "fi", while "fil" gives "en".
    if (storedCode->section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0)
        == QStringLiteral("fi"))
        return QStringLiteral("fi");
    return QStringLiteral("en");
}

// Language names are written in their own language whatever the interface. Only the system entry
// is translated, by the flag passed in and not by the current language.
QString languageChoiceLabel(const QString &choice, bool finnishInterface)
{
    if (choice == QStringLiteral("system"))
        return lookupAppLocalizations(
            finnishInterface ? QStringLiteral("fi") : QStringLiteral("en"))(l10n::setSystemDefault);
    if (choice == QStringLiteral("fi"))
        return QStringLiteral("Suomi");
    return QStringLiteral("English");
}

std::optional<QString> languageCodeForChoice(const QString &choice)
{
    if (choice == QStringLiteral("system"))
        return std::nullopt;
    return choice;
}

QString storageLocationDisplay(StorageLocation location)
{
    return location == StorageLocation::iCloudDrive ? QStringLiteral("iCloud Drive")
                                                    : QStringLiteral("Local Storage");
}

QString backupFrequencyDisplay(ICloudBackupFrequency frequency)
{
    switch (frequency) {
    case ICloudBackupFrequency::afterSync:
        return tx(l10n::setAfterSync);
    case ICloudBackupFrequency::onAppClose:
        return tx(l10n::setOnAppClose);
    case ICloudBackupFrequency::manual:
        return tx(l10n::setManual);
    case ICloudBackupFrequency::daily:
        return tx(l10n::setDaily);
    }
    // Reached only for a value outside the enum. The switch has no default, so a compiler can warn
    // when a new frequency is not handled.
    return tx(l10n::setAfterSync);
}

std::optional<QString> lastBackupLine(BackupLocation location, const std::optional<DateTime> &last,
    const AppLocalizations &localizations, const Clock &clock)
{
    if (location != BackupLocation::iCloud || !last)
        return std::nullopt;
    const QString when = formatPastRelativeTime(
        localizations, *last,
        [](const DateTime &t) {
            // The date is taken in local time, so a backup near midnight shows the user's own day.
            // 5 March 2024 reads "5/3/2024".
            const DateTime local = t.toLocal();
            return QStringLiteral("%1/%2/%3").arg(local.day()).arg(local.month()).arg(local.year());
        },
        clock);
    return tx(l10n::setLastBackup) + when;
}

// The limits must be those at which the relative text changes its unit, or the label would be
// updated at the wrong moment. An age of 5 h 20 min gives 40 minutes, and one of 2 days 6 hours
// gives 18 hours.
std::optional<Duration> lastBackupLineChangesIn(const DateTime &last, const DateTime &now)
{
    const Duration age = now.difference(last);
    if (age.inDays() >= 7)
        return std::nullopt;
    // A backup time ahead of the clock counts as age zero, which gives a wait of one minute.
    const int64_t ms = std::max<int64_t>(age.inMilliseconds(), 0);
    const int64_t step = age.inMinutes() < 60 ? 60'000
        : age.inHours() < 24                  ? 3'600'000
                                              : 86'400'000;
    // On an exact boundary the remainder is 0 and the result is a full step, so the wait is never
    // zero and the timer cannot spin.
    return Duration::milliseconds(step - ms % step);
}

namespace {

QString firstLetter(const QString &text)
{
    // A letter outside the basic plane is two code units: keep it whole.
    if (text.isEmpty())
        return {};
    const int length = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    // Upper-casing can lengthen the text: "ß" becomes "SS".
    return text.left(length).toUpper();
}

} // namespace

// "Ada Maria Smith" gives "AM"; later words are ignored. A name of spaces alone has no words and
// falls through to the e-mail.
QString accountInitials(const QString &displayName, const QString &email)
{
    const QStringList words = displayName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() >= 2)
        return firstLetter(words.at(0)) + firstLetter(words.at(1));
    if (words.size() == 1)
        return firstLetter(words.at(0));
    return firstLetter(email.trimmed());
}

// Makes the same choice as accountDisplayName, so the letter is the start of the name shown beside
// it.
QString accountInitial(const QString &displayName, const QString &email)
{
    return firstLetter(displayName.isEmpty() ? email : displayName);
}

QString accountDisplayName(const QString &displayName, const QString &email)
{
    return displayName.isEmpty() ? email : displayName;
}

// Entries that share a name but differ otherwise give one name. The comparison is case-sensitive.
QStringList distinctIntegrationNames(const std::vector<IntegrationWithMethod> &integrations)
{
    QStringList names;
    for (const IntegrationWithMethod &integration : integrations)
        if (!names.contains(integration.name))
            names << integration.name;
    return names;
}

std::optional<int> parseHttpApiPort(const QString &text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    // Empty text, "80x" and numbers too large for an int fail the conversion; "80" and "70000"
    // convert but are out of range.
    if (!ok || port < 1024 || port > 65535)
        return std::nullopt;
    return port;
}

// 0xFF2196F3 gives "0xff2196f3"; with zero alpha the text is shorter, as 0x0000FF00 gives
// "0xff00".
QString tagColorHexText(unsigned int argb)
{
    return QStringLiteral("0x") + QString::number(argb, 16).toLower();
}

QString fontAttributionText(const QString &family)
{
    return tx(l10n::setFontAttribution).arg(family);
}

} // namespace velmora
