#include "core/foundation/types/readable_names.h"

#include "core/foundation/l10n/texts/catalogue_metric_names_texts.h"
#include "core/foundation/l10n/texts/metric_names_texts.h"
#include "core/foundation/l10n/texts/readable_names_texts.h"
#include "core/foundation/types/integrations.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace velmora {
namespace {

/// The sport types the sources write, in lower case with "_" between words, to their name.
const QHash<QString, const LocalizedText *> &knownSports()
{
    static const QHash<QString, const LocalizedText *> sports = [] {
        QHash<QString, const LocalizedText *> m;
        const auto add = [&m](std::initializer_list<const char *> keys, const LocalizedText &t) {
            for (const char *key : keys)
                m.insert(QString::fromLatin1(key), &t);
        };
        add({"running", "run", "road_running", "street_running"}, l10n::sportRunning);
        add({"trail_running"}, l10n::sportTrailRunning);
        add({"treadmill_running", "treadmill", "virtual_run"}, l10n::sportTreadmillRunning);
        add({"cycling", "bike", "biking", "ride", "road_biking", "road_cycling", "road"},
            l10n::sportCycling);
        add({"indoor_cycling", "virtual_ride", "virtual_activity", "spin"},
            l10n::sportIndoorCycling);
        add({"mountain_biking", "mountain", "mtb", "mountain_bike_ride"},
            l10n::sportMountainBiking);
        add({"e_biking", "e_bike_ride", "ebike_ride", "e_bike_fitness"}, l10n::sportEBiking);
        add({"swimming", "swim"}, l10n::sportSwimming);
        add({"lap_swimming", "pool_swimming"}, l10n::sportPoolSwimming);
        add({"open_water", "open_water_swimming"}, l10n::sportOpenWaterSwimming);
        add({"walking", "walk"}, l10n::sportWalking);
        add({"hiking", "hike"}, l10n::sportHiking);
        add({"cross_country_skiing", "nordic_ski", "xc_ski", "xcski", "skiing"},
            l10n::sportCrossCountrySkiing);
        add({"alpine_skiing", "alpine_ski", "downhill"}, l10n::sportAlpineSkiing);
        add({"snowshoeing", "snowshoe"}, l10n::sportSnowshoeing);
        add({"rowing", "row", "indoor_rowing"}, l10n::sportRowing);
        add({"paddling"}, l10n::sportPaddling);
        add({"kayaking", "kayak"}, l10n::sportKayaking);
        add({"training", "x_train", "xtrain", "cross_training"}, l10n::sportTraining);
        add({"strength_training", "strength", "weight_training"}, l10n::sportStrengthTraining);
        add({"fitness_equipment"}, l10n::sportFitnessEquipment);
        add({"yoga"}, l10n::sportYoga);
        add({"multisport", "triathlon"}, l10n::sportMultisport);
        add({"transition"}, l10n::sportTransition);
        add({"inline_skating", "inline_skate"}, l10n::sportInlineSkating);
        add({"ice_skating", "ice_skate"}, l10n::sportIceSkating);
        add({"mountaineering"}, l10n::sportMountaineering);
        add({"rock_climbing", "climbing"}, l10n::sportRockClimbing);
        add({"dance", "dancing"}, l10n::sportDance);
        add({"boxing"}, l10n::sportBoxing);
        add({"soccer", "football"}, l10n::sportFootball);
        add({"basketball"}, l10n::sportBasketball);
        add({"generic", "other", "all"}, l10n::sportOther);
        // A session whose source names no sport is stored as "Unknown".
        add({"unknown"}, l10n::sourceUnknown);
        return m;
    }();
    return sports;
}

/// "Road Biking", "ROAD-BIKING" and "road_biking" alike.
QString sportKey(const QString &sportType)
{
    QString key = sportType.trimmed().toLower();
    for (QChar &c : key)
        if (c == QLatin1Char(' ') || c == QLatin1Char('-'))
            c = QLatin1Char('_');
    return key;
}

/// The metric keys with a name of their own in the catalogue.
const QHash<QString, const LocalizedText *> &namedMetrics()
{
    static const QHash<QString, const LocalizedText *> names {
        {QStringLiteral("training.distance"), &l10n::metricNameDistance},
        {QStringLiteral("training.duration"), &l10n::metricNameDuration},
        {QStringLiteral("training.calories"), &l10n::metricNameCalories},
        {QStringLiteral("training.type"), &l10n::metricNameSport},
        {QStringLiteral("training.integration"), &l10n::metricNameIntegration},
        {QStringLiteral("training.name"), &l10n::metricNameName},
        {QStringLiteral("training.hr_average"), &l10n::metricNameAvgHr},
        {QStringLiteral("training.hr_max"), &l10n::metricNameMaxHr},
        {QStringLiteral("training.power_average"), &l10n::metricNameAvgPower},
        {QStringLiteral("training.power_max"), &l10n::metricNameMaxPower},
        {QStringLiteral("training.speed_average"), &l10n::metricNameAvgSpeed},
        {QStringLiteral("training.speed_max"), &l10n::metricNameMaxSpeed},
        {QStringLiteral("training.pace_average"), &l10n::metricNameAvgPace},
        {QStringLiteral("training.cadence_average"), &l10n::metricNameAvgCadence},
        {QStringLiteral("training.ascent_total"), &l10n::metricNameAscent},
        {QStringLiteral("training.descent_total"), &l10n::metricNameDescent},
        {QStringLiteral("training.training_load"), &l10n::metricNameTrainingLoad},
        {QStringLiteral("training.start_time"), &l10n::metricNameStartTime},
        {QStringLiteral("training.end_time"), &l10n::metricNameEndTime},
        {QStringLiteral("training.exercise_load"), &l10n::metricExerciseLoad},
        {QStringLiteral("training.effort_score"), &l10n::metricNameTrainingLoad},
        {QStringLiteral("training.acwr"), &l10n::metricAcwr},
        {QStringLiteral("sleep.duration"), &l10n::metricSleepDuration},
        {QStringLiteral("sleep.sleep_score"), &l10n::metricSleepScore},
    };
    return names;
}

const QHash<QString, const LocalizedText *> &catalogueNames()
{
    static const QHash<QString, const LocalizedText *> names = [] {
        QHash<QString, const LocalizedText *> h;
        for (const LocalizedText &name : l10n::catalogueMetricNames)
            h.insert(QString::fromLatin1(name.key), &name);
        return h;
    }();
    return names;
}

const LocalizedText *nameOfMetric(const QString &metric)
{
    if (const LocalizedText *text = namedMetrics().value(metric))
        return text;
    return catalogueNames().value(metric);
}

} // namespace

QString metricDisplayName(const QString &variable)
{
    // "<domain>.<field>", with a rollup after it.
    static const QRegularExpression key(QStringLiteral(
        R"(^(training|sleep|activity|stress|sensing|custom)\.([a-z0-9_]+)(?:\.(average|sum|max|min|count))?$)"));
    const QRegularExpressionMatch m = key.match(variable);
    if (!m.hasMatch())
        return variable;
    const QString metric = m.captured(1) + QLatin1Char('.') + m.captured(2);
    QString name;
    static const QRegularExpression zone(QStringLiteral(R"(^(hr|pace|power)_zone_(\d+)$)"));
    if (const LocalizedText *text = nameOfMetric(metric))
        name = tx(*text);
    else if (const auto z = zone.match(m.captured(2)); z.hasMatch() && m.captured(1) == u"training")
        name = tx(z.captured(1) == u"hr"   ? l10n::metricHrZone
                : z.captured(1) == u"pace" ? l10n::metricPaceZone
                                           : l10n::metricPowerZone)
                   .arg(z.captured(2));
    else
        name = identifierAsWords(m.captured(2));
    const QString rollup = m.captured(3);
    if (rollup.isEmpty())
        return name;
    const LocalizedText &form = rollup == u"average" ? l10n::metricRolledAverage
        : rollup == u"sum"                           ? l10n::metricRolledSum
        : rollup == u"max"                           ? l10n::metricRolledMax
        : rollup == u"min"                           ? l10n::metricRolledMin
                                                     : l10n::metricRolledCount;
    return tx(form).arg(name);
}

QString metricValueDisplayName(const QString &field, const QString &value)
{
    if (field == u"split_type") {
        if (value == u"negative")
            return tx(l10n::splitNegative);
        if (value == u"positive")
            return tx(l10n::splitPositive);
        if (value == u"even")
            return tx(l10n::splitEven);
    }
    return value;
}

std::optional<QString> catalogueMetricDescription(const QString &metric, bool english)
{
    const LocalizedText *text = nameOfMetric(metric);
    if (!text)
        return std::nullopt;
    const QString domain = metric.section(QLatin1Char('.'), 0, 0);
    const LocalizedText &form = domain == u"training" ? l10n::mdPerTrainingSession
        : domain == u"sleep"                          ? l10n::mdPerNight
        : domain == u"sensing"                        ? l10n::mdPerMeasurement
                                                      : l10n::mdPerDay;
    const auto inLanguage
        = [english](const LocalizedText &t) { return english ? QString::fromUtf16(t.en) : tx(t); };
    return inLanguage(form).arg(inLanguage(*text));
}

QString identifierAsWords(const QString &identifier)
{
    QString words = identifier.trimmed();
    // A constant's text form ("Type.name") reads by its name.
    const qsizetype dot = words.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && dot + 1 < words.size())
        words = words.mid(dot + 1);
    for (QChar &c : words)
        if (c == QLatin1Char('_') || c == QLatin1Char('.'))
            c = QLatin1Char(' ');
    words = words.simplified().toLower();
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

QString sportDisplayName(const QString &sportType)
{
    const QString key = sportKey(sportType);
    if (key.isEmpty())
        return {};
    if (const LocalizedText *name = knownSports().value(key))
        return tx(*name);
    return identifierAsWords(key);
}

QStringList sportTypesNamed(const QString &words)
{
    const QString needle = words.simplified();
    QStringList keys;
    if (needle.isEmpty())
        return keys;
    // A sport is named by its shown name or by one of its stored words ("ride" is cycling);
    // every stored type of that sport is found.
    const QString asKey = needle.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
    QSet<const LocalizedText *> named;
    for (auto it = knownSports().constBegin(); it != knownSports().constEnd(); ++it)
        if (it.key() != QLatin1String("unknown")
            && (tx(**it).contains(needle, Qt::CaseInsensitive) || it.key() == asKey))
            named.insert(*it);
    for (auto it = knownSports().constBegin(); it != knownSports().constEnd(); ++it)
        if (named.contains(*it))
            keys << it.key();
    keys.sort();
    return keys;
}

std::optional<QString> sportTypeOfName(const QString &name)
{
    const QString needle = name.simplified();
    // A stored type typed as it is stays as typed.
    if (knownSports().contains(sportKey(needle)))
        return needle;
    for (const LocalizedText *text : knownSports()) {
        const QString english = QString::fromUtf16(text->en);
        if (english.compare(needle, Qt::CaseInsensitive) == 0
            || QString::fromUtf16(text->fi).compare(needle, Qt::CaseInsensitive) == 0)
            return english;
    }
    return std::nullopt;
}

QString sourceDisplayName(const QString &key)
{
    const QString k = key.trimmed().toLower();
    if (k.isEmpty() || k == QLatin1String("unknown"))
        return tx(l10n::sourceUnknown);
    if (k == QLatin1String("apple_health"))
        return QStringLiteral("Apple Health");
    if (IntegrationPtr integration = makeIntegration(k))
        return integration->displayName();
    return identifierAsWords(key);
}

} // namespace velmora
