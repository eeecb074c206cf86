#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/types/date_time.h"
#include "stores/settings/settings_enums.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

class AppLocalizations;
struct IntegrationWithMethod;

/// One date and time pattern the settings offer, with the fixed sample that shows it.
struct DateFormatChoice
{
    QString pattern;
    QString sample;
};

/// The eight patterns in the order the dropdown shows them.
const std::vector<DateFormatChoice> &dateFormatChoices();
/// The pattern the dropdown selects for the theme's format: the format itself when offered,
/// else "yyyy-MM-dd HH:mm" (also for no format and the default "yyyy-MM-dd").
QString selectedDateFormatPattern(const std::optional<QString> &themeFormat);
/// The sample the compact page shows for the theme's format.
QString dateFormatSample(const std::optional<QString> &themeFormat);
/// The choice's sample as the interface writes it: the fixed sample in English, the same moment
/// in the pattern with Finnish month names in Finnish.
QString dateFormatSampleText(const DateFormatChoice &choice);

/// "system", "en", "fi".
QStringList languageChoices();
/// The choice for the stored language: "system" for none or empty, "fi" for Finnish, else "en".
QString selectedLanguageChoice(const std::optional<QString> &storedCode);
QString languageChoiceLabel(const QString &choice, bool finnishInterface);
/// The code handed to the language holder: none for "system".
std::optional<QString> languageCodeForChoice(const QString &choice);

/// "Local Storage" or "iCloud Drive" (the compact page's value of "Data Storage").
QString storageLocationDisplay(StorageLocation location);
QString backupFrequencyDisplay(ICloudBackupFrequency frequency);

/// The "Last backup: " line, or none when there is none to show (no iCloud backups, no time).
/// Seven days or more back read as day/month/year without leading zeros.
std::optional<QString> lastBackupLine(BackupLocation location, const std::optional<DateTime> &last,
    const AppLocalizations &localizations, const Clock &clock = Clock::system());

/// How long until the "Last backup" line's relative text next changes (the next whole minute,
/// hour or day of the age); none once it reads as a date.
std::optional<Duration> lastBackupLineChangesIn(const DateTime &last, const DateTime &now);

/// The avatar's letters: the first letters of the first two words of the display name (empty
/// words skipped), else its first letter, else the e-mail's first letter; upper-cased. Empty
/// only when both texts are empty.
QString accountInitials(const QString &displayName, const QString &email);
/// The desktop card's single letter: the display name's first, else the e-mail's.
QString accountInitial(const QString &displayName, const QString &email);
/// The name shown: the display name, else the e-mail.
QString accountDisplayName(const QString &displayName, const QString &email);

/// Integration names with repeats dropped, first occurrence first.
QStringList distinctIntegrationNames(const std::vector<IntegrationWithMethod> &integrations);

/// The HTTP API port a text gives: a whole number from 1024 to 65535, else none.
std::optional<int> parseHttpApiPort(const QString &text);

/// The "0x" form of a tag colour: lower-case hexadecimal of the ARGB value, no leading zeros.
QString tagColorHexText(unsigned int argb);

/// The font attribution under the page.
QString fontAttributionText(const QString &family);

} // namespace velmora
