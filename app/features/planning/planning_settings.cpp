#include "features/planning/planning_settings.h"

#include "core/foundation/types/json.h"
#include "core/foundation/types/json_file.h"

#include <QDir>
#include <QFile>

namespace velmora {

namespace {

constexpr const char *kSwitches[] = {"garminExportEnabled", "garminApiExportEnabled",
    "intervalsPlannedSessionSyncEnabled", "appleWatchAutoExportEnabled"};

} // namespace

ValueMap PlanningSettings::toMap() const
{
    const bool values[] = {garminExportEnabled, garminApiExportEnabled,
        intervalsPlannedSessionSyncEnabled, appleWatchAutoExportEnabled};
    ValueMap m;
    for (int i = 0; i < 4; ++i)
        m.insert(QString::fromLatin1(kSwitches[i]), values[i]);
    if (updatedAt)
        m.insert(QStringLiteral("updatedAt"), updatedAt->toIso8601String());
    if (createdAt)
        m.insert(QStringLiteral("createdAt"), createdAt->toIso8601String());
    return m;
}

QString PlanningSettings::toJson() const
{
    return toJsonText(Value(toMap()));
}

Result<PlanningSettings> PlanningSettings::fromMap(const ValueMap &map)
{
    PlanningSettings s;
    bool *fields[] = {&s.garminExportEnabled, &s.garminApiExportEnabled,
        &s.intervalsPlannedSessionSyncEnabled, &s.appleWatchAutoExportEnabled};
    for (int i = 0; i < 4; ++i) {
        const Value &v = map[kSwitches[i]];
        if (v.isNull())
            continue;
        if (!v.isBool())
            return Failure(QStringLiteral("Planning settings: \"%1\" is not true or false")
                               .arg(QLatin1String(kSwitches[i])),
                FailureKind::type);
        *fields[i] = v.toBool();
    }
    for (auto [key, field] :
        {std::pair {"updatedAt", &s.updatedAt}, std::pair {"createdAt", &s.createdAt}}) {
        const Value &v = map[key];
        if (v.isNull())
            continue;
        const auto parsed = v.isString() ? DateTime::tryParse(v.toString()) : std::nullopt;
        if (!parsed)
            return Failure(QStringLiteral("Planning settings: \"%1\" is not an ISO-8601 time")
                               .arg(QLatin1String(key)),
                FailureKind::type);
        *field = *parsed;
    }
    return s;
}

QString PlanningSettings::getGarminExportPath(const QString &appDirectory)
{
    return appDirectory + QStringLiteral("/GarminPlannedWorkoutFitFiles");
}

PlanningSettingsRepository::PlanningSettingsRepository(QString settingsDirectory)
    : m_directory(std::move(settingsDirectory))
{
}

QString PlanningSettingsRepository::filePath() const
{
    return m_directory + QStringLiteral("/settings/planning_settings.json");
}

PlanningSettings PlanningSettingsRepository::loadPlanningSettings() const
{
    QDir().mkpath(m_directory + QStringLiteral("/settings"));
    QFile file(filePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty())
        return {};
    auto value = parseJson(QByteArrayView(bytes));
    if (!value || !value.value().isMap())
        return {};
    return PlanningSettings::fromMap(value.value().toMap()).valueOr(PlanningSettings {});
}

VoidResult PlanningSettingsRepository::savePlanningSettings(const PlanningSettings &settings) const
{
    PlanningSettings stored = settings;
    if (!stored.createdAt)
        stored.createdAt = loadPlanningSettings().createdAt;
    if (!stored.createdAt)
        stored.createdAt = DateTime::nowLocal();
    stored.updatedAt = DateTime::nowLocal();
    return writeFileAtomically(filePath(), toJsonBytes(Value(stored.toMap())));
}

} // namespace velmora
