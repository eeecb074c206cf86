/*
 * Turns the record of a backup set into JSON and back, and derives the file stem that ties a set's
 * files together. toJson and fromJson use the same keys, so a key changed in one has to change in
 * the other. Unset optional fields are left out of the JSON and come back unset. fromJson lets a
 * stored name through only if isBackupStem accepts it, while stem works a name out from the
 * timestamp for records without one.
 */
#include "stores/samples/icloud_backup/icloud_backup_metadata.h"

#include "core/foundation/types/json.h"

#include <QRegularExpression>

namespace velmora {

ValueMap ICloudBackupMetadata::toJson() const
{
    ValueMap m;
    m.insert("deviceId", deviceId);
    m.insert("timestamp", timestamp.toLocal().toIso8601String());
    m.insert("dbChecksum", dbChecksum);
    m.insert("dbSizeBytes", Value(dbSizeBytes));
    m.insert("schemaVersion", Value(schemaVersion));
    if (deviceName)
        m.insert("deviceName", *deviceName);
    m.insert("hasDuckDB", hasDuckDB);
    if (duckDbChecksum)
        m.insert("duckDbChecksum", *duckDbChecksum);
    if (duckDbSizeBytes)
        m.insert("duckDbSizeBytes", Value(*duckDbSizeBytes));
    if (backupName)
        m.insert("backupName", *backupName);
    m.insert("generation", Value(generation));
    return m;
}

QString ICloudBackupMetadata::toJsonString() const
{
    return toJsonText(Value(toJson()));
}

Result<ICloudBackupMetadata> ICloudBackupMetadata::fromJson(const ValueMap &map)
{
    auto bad = [](const char *key) {
        return Failure(
            QStringLiteral("Backup metadata lacks a valid \"%1\"").arg(QLatin1String(key)),
            FailureKind::parse);
    };
    ICloudBackupMetadata m;
    if (!map["deviceId"].isString())
        return bad("deviceId");
    m.deviceId = map["deviceId"].toString();
    auto ts = map["timestamp"].isString() ? DateTime::tryParse(map["timestamp"].toString())
                                          : std::nullopt;
    if (!ts)
        return bad("timestamp");
    m.timestamp = ts->toLocal();
    if (!map["dbChecksum"].isString())
        return bad("dbChecksum");
    m.dbChecksum = map["dbChecksum"].toString();
    if (!map["dbSizeBytes"].isInt())
        return bad("dbSizeBytes");
    m.dbSizeBytes = map["dbSizeBytes"].toInt();
    if (!map["schemaVersion"].isInt())
        return bad("schemaVersion");
    m.schemaVersion = int(map["schemaVersion"].toInt());
    // An optional field of the wrong kind is dropped without an error: a numeric deviceName leaves
    // the field unset and the record still loads.
    if (map["deviceName"].isString())
        m.deviceName = map["deviceName"].toString();
    m.hasDuckDB = map["hasDuckDB"].toBool(false);
    if (map["duckDbChecksum"].isString())
        m.duckDbChecksum = map["duckDbChecksum"].toString();
    if (map["duckDbSizeBytes"].isInt())
        m.duckDbSizeBytes = map["duckDbSizeBytes"].toInt();
    // Missing and null both mean an older set without a name. An empty string is neither:
    // isBackupStem rejects it and the whole record fails.
    if (map.contains(u"backupName") && !map["backupName"].isNull()) {
        if (!map["backupName"].isString() || !isBackupStem(map["backupName"].toString()))
            return bad("backupName");
        m.backupName = map["backupName"].toString();
    }
    m.generation = map["generation"].toInt(0);
    return m;
}

QString ICloudBackupMetadata::stem() const
{
    if (backupName && !backupName->isEmpty())
        return *backupName;
    // Local time with zero padding: 5 March 2024, 07:08:09 gives velmora_backup_2024-03-05_070809.
    const DateTime t = timestamp.toLocal();
    return QStringLiteral("velmora_backup_%1-%2-%3_%4%5%6")
        .arg(t.year(), 4, 10, QLatin1Char('0'))
        .arg(t.month(), 2, 10, QLatin1Char('0'))
        .arg(t.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

// Checks the shape and not the calendar, so month 13 passes. Neither a slash nor a dot can match,
// so an accepted name cannot lead out of the folder it is joined onto.
bool ICloudBackupMetadata::isBackupStem(const QString &name)
{
    // Anchored to the whole text: "$" alone would also accept a trailing newline.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("velmora_backup_\\d{4}-\\d{2}-\\d{2}_\\d{6}(Z_[0-9a-f]{6})?")));
    return pattern.match(name).hasMatch();
}

QString ICloudBackupMetadata::toString() const
{
    return QStringLiteral("ICloudBackupMetadata(deviceId: %1, timestamp: %2, dbChecksum: %3, "
                          "dbSizeBytes: %4, schemaVersion: %5, deviceName: %6, hasDuckDB: %7, "
                          "duckDbSizeBytes: %8)")
        .arg(deviceId, timestamp.toString(), dbChecksum)
        .arg(dbSizeBytes)
        .arg(schemaVersion)
        .arg(deviceName.value_or(QStringLiteral("null")), hasDuckDB ? "true" : "false",
            duckDbSizeBytes ? QString::number(*duckDbSizeBytes) : QStringLiteral("null"));
}

} // namespace velmora
