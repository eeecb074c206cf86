/*
 * Holds the planning switches with their two dates, converts them to and from maps and JSON, and
 * keeps them in one file under the settings directory. PlanningSettings is strict: fromMap fails
 * on a value of the wrong type. PlanningSettingsRepository is lenient when reading and turns such
 * a failure into the defaults. Saving sets the dates, and may load the file first to carry the
 * creation date over.
 */
#include "features/planning/planning_settings.h"

#include "core/foundation/types/json.h"
#include "core/foundation/types/json_file.h"

#include <QDir>
#include <QFile>

namespace velmora {

namespace {

// The order is shared with the arrays in toMap and fromMap, which pair names and fields by index.
// A new switch needs the same position in all three and a higher bound in both loops.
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
    // An unset date gets no key at all, which fromMap reads back as unset.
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
    // Pointers into s, so the loop writes straight to the result.
    bool *fields[] = {&s.garminExportEnabled, &s.garminApiExportEnabled,
        &s.intervalsPlannedSessionSyncEnabled, &s.appleWatchAutoExportEnabled};
    for (int i = 0; i < 4; ++i) {
        const Value &v = map[kSwitches[i]];
        // A missing switch keeps its default of off, so a file written before a switch existed
        // still loads. A text such as "true" or the number 1 is refused below.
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
        // Anything but a text is treated like a text that does not parse, so a date given as
        // milliseconds fails too.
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

PlanningSettings PlanningSettings::copyWith(const Changes &changes) const
{
    PlanningSettings s = *this;
    // A switch explicitly set to false replaces true; only an empty field keeps the old value. The
    // dates below can be replaced but not cleared, since empty means keep.
    s.garminExportEnabled = changes.garminExportEnabled.value_or(garminExportEnabled);
    s.garminApiExportEnabled = changes.garminApiExportEnabled.value_or(garminApiExportEnabled);
    s.intervalsPlannedSessionSyncEnabled
        = changes.intervalsPlannedSessionSyncEnabled.value_or(intervalsPlannedSessionSyncEnabled);
    s.appleWatchAutoExportEnabled
        = changes.appleWatchAutoExportEnabled.value_or(appleWatchAutoExportEnabled);
    if (changes.updatedAt)
        s.updatedAt = changes.updatedAt;
    if (changes.createdAt)
        s.createdAt = changes.createdAt;
    return s;
}

size_t PlanningSettings::hashValue() const
{
    auto flag = [](bool on) -> size_t { return on ? 1231 : 1237; };
    auto date = [](const std::optional<DateTime> &d) -> size_t {
        return d ? qHash(d->toIso8601String()) : 0;
    };
    // Exclusive or ignores order and cancels equal parts. Without dates, all switches off gives 0
    // and any single one on gives 1231 ^ 1237 = 26. Different settings can share a hash, so
    // operator== has to decide.
    return flag(garminExportEnabled) ^ flag(garminApiExportEnabled)
        ^ flag(intervalsPlannedSessionSyncEnabled) ^ flag(appleWatchAutoExportEnabled)
        ^ date(updatedAt) ^ date(createdAt);
}

QString PlanningSettings::toString() const
{
    auto text = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("PlanningSettings(garminExportEnabled: %1, garminApiExportEnabled: %2, "
                          "intervalsPlannedSessionSyncEnabled: %3, appleWatchAutoExportEnabled: "
                          "%4)")
        .arg(text(garminExportEnabled), text(garminApiExportEnabled),
            text(intervalsPlannedSessionSyncEnabled), text(appleWatchAutoExportEnabled));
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
    // Reading also creates the settings folder if it is not there yet.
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
    // One bad field discards the whole file's content: a valid switch beside an unreadable date
    // also falls back to off.
    return PlanningSettings::fromMap(value.value().toMap()).valueOr(PlanningSettings {});
}

VoidResult PlanningSettingsRepository::savePlanningSettings(const PlanningSettings &settings) const
{
    // One instant: a first save has createdAt equal to updatedAt.
    const DateTime now = DateTime::nowLocal();
    // Works on a copy, so the caller's settings do not receive the new dates.
    PlanningSettings stored = settings;
    // The file has to be read before it is overwritten below, as it holds the only other record of
    // the creation date. If it is missing or damaged, the load gives no date and now is used.
    if (!stored.createdAt)
        stored.createdAt = loadPlanningSettings().createdAt;
    if (!stored.createdAt)
        stored.createdAt = now;
    // Replaces whatever updatedAt the caller passed in.
    stored.updatedAt = now;
    return writeFileAtomically(filePath(), toJsonBytes(Value(stored.toMap())));
}

} // namespace velmora
