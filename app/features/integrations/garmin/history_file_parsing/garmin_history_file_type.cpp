/*
 * Sorts an export file into an import kind by its name alone, without opening it. Matching ignores
 * case, and the first rule that fits wins.
 */
#include "features/integrations/garmin/history_file_parsing/garmin_history_file_type.h"

#include <QRegularExpression>

namespace velmora {

GarminHistoryFileType GarminHistoryFiles::getFileType(const QString &fileName)
{
    static const QRegularExpression datePattern(QStringLiteral("\\d{4}-\\d{2}-\\d{2}"));
    const QString name = fileName.toLower();
    if (name.contains(QLatin1String("heartratezones.json")))
        return GarminHistoryFileType::heartRateZones;
    if (name.contains(QLatin1String("powerzones.json")))
        return GarminHistoryFileType::powerZones;
    if (name.contains(QLatin1String("sleepdata.json")))
        return GarminHistoryFileType::sleepData;
    if (name.contains(QLatin1String("udsfile")) && name.endsWith(QLatin1String(".json")))
        return GarminHistoryFileType::dailyWellness;
    if (!name.endsWith(QLatin1String(".fit")))
        return GarminHistoryFileType::unknown;
    // A date anywhere in a .fit name is enough to make it daily data: "a_2024-01-05.fit" becomes
    // dailyActivity, while "a_123.fit" meets none of the three tests and falls through to
    // trainingSession.
    if (name.contains(QLatin1String("monitoring")) || name.contains(QLatin1String("_activity"))
        || datePattern.match(name).hasMatch())
        return GarminHistoryFileType::dailyActivity;
    return GarminHistoryFileType::trainingSession;
}

} // namespace velmora
