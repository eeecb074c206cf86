/*
 * Supplies clock graph tests with synthetic sleep nights, a widget document to plot them and a
 * fixture holding the database. A test on the fixture passes its db to storeNights, builds a
 * document with clockWidget and reads the nights back through readers. The rows and the default
 * time range both start from kFirstNight, so moving that constant shifts both together. Background
 * work has to go through the fixture's work member for TearDown to wait for it.
 */
#pragma once

#include "core/foundation/common/background_work.h"
#include "core/foundation/types/json.h"
#include "features/sleep/data/queries/get_sleep_for_range_map.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "query/engine/metric_query.h"
#include "stores/database/velmora_database.h"
#include "support/recording_logger.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {

inline const DateTime kFirstNight = DateTime::local(2024, 1, 1, 23, 0);

/// An Oura hypnogram of 8 hours in five-minute digits, a new phase every 15 minutes: 32 runs.
inline QString ouraPhases()
{
    // No digit equals its neighbour, not even where the cycle restarts (4 then 2), so runs never
    // merge. Three digits make 15 minutes, and 32 runs give 96 digits, or 480 minutes.
    const QString cycle = QStringLiteral("21234");
    QString text;
    for (int run = 0; run < 32; ++run)
        text += QString(3, cycle[run % 5]);
    return text;
}

/// Writes `nights` Oura nights from 1 January 2024, the start moving 0..39 minutes with the day,
/// and (with polar) a Polar night each day an hour later without a hypnogram.
inline void storeNights(VelmoraDatabase &db, int nights, bool polar = false)
{
    const VoidResult written = db.transaction([&](DatabaseExecutor &x) -> VoidResult {
        // A failed upsert returns its error at once, so no later night is attempted.
        for (int i = 0; i < nights; ++i) {
            // Night 39 starts at 23:39 and night 40 is back at 23:00.
            const DateTime start = kFirstNight.addDays(i).add(Duration::minutes(i % 40));
            const DateTime end = start.add(Duration::hours(8));
            // The day is the date of waking: night 0 starts on 1 January and is filed under
            // 2024-01-02.
            const QString day = end.date().toString(Qt::ISODate);
            auto a = x.upsert(sleepRowFromColumns(VelmoraDatabase::ouraSleeps(),
                {{"id", QString::number(i)}, {"average_breath", 14.0}, {"average_heart_rate", 52.0},
                    {"awake_time", 600}, {"bedtime_end", end}, {"bedtime_start", start},
                    {"day", day}, {"deep_sleep_duration", 3600}, {"efficiency", 90},
                    {"latency", 300}, {"light_sleep_duration", 14400}, {"low_battery_alert", false},
                    {"rem_sleep_duration", 5400}, {"restless_periods", 1},
                    {"sleep_phase5_min", ouraPhases()}, {"time_in_bed", 28800},
                    {"total_sleep_duration", 27000}, {"type", "long_sleep"}, {"sleep_score", 80}}));
            if (a.isFailure())
                return a.error();
            if (!polar)
                continue;
            // One hour later and seven hours long, the Polar night ends at the same moment as the
            // Oura night.
            const DateTime ps = start.add(Duration::hours(1));
            auto b = x.upsert(sleepRowFromColumns(VelmoraDatabase::polarSleeps(),
                {{"date", day}, {"start_time", ps}, {"end_time", ps.add(Duration::hours(7))},
                    {"device_id", ""}, {"continuity", 3.0}, {"continuity_class", 3},
                    {"light_sleep", 14000}, {"deep_sleep", 5000}, {"rem_sleep", 5400},
                    {"unrecognized_sleep", 0}, {"sleep_score", 81},
                    {"total_interruption_duration", 900}, {"short_interruption_duration", 0},
                    {"long_interruption_duration", 0}, {"sleep_charde", 0}, {"sleep_goal", 28800},
                    {"heart_rate_avg", 50}}));
            if (b.isFailure())
                return b.error();
        }
        return {};
    });
    // A fatal assertion leaves only this function, so the calling test carries on unless it checks
    // for the failure itself. The message is read only when the write has failed.
    ASSERT_TRUE(written.isSuccess()) << written.error().message.toStdString();
}

/// A clock graph document over a custom range.
inline VelmoraWidgetSpecV2 clockWidget(const QString &id,
    std::optional<ClockGraphViewMode> viewMode,
    ClockGraphDisplayMode displayMode = ClockGraphDisplayMode::circular,
    VelmoraTimeRange range = VelmoraTimeRange(kFirstNight.subtract(Duration::hours(2)),
        kFirstNight.addDays(366), VelmoraTimeRangeQuickSelection::custom))
{
    // The default range opens two hours before the first bedtime and, as 2024 is a leap year,
    // closes on 1 January 2025. A viewMode of nullopt is passed on unset.
    auto presentation = std::make_shared<ClockGraphPresentation>();
    presentation->viewMode = viewMode;
    presentation->displayMode = displayMode;
    return VelmoraWidgetSpecV2(id, "Sleep times", WidgetKind::visualization, WidgetLayout {},
        std::make_shared<AnalyticsQueryData>(), presentation, range);
}

/// A store of its own; the background work is drained between cases.
class ClockGraphStoreTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        // The reader is made from the open database, so this order matters.
        db = std::make_unique<VelmoraDatabase>(path("db"));
        readers.sleep = makeSleepMetricReader(*db);
    }
    void TearDown() override
    {
        // Drain first, then deliver the events that the finished work may have queued, while the
        // members are still alive.
        work.drain();
        QCoreApplication::processEvents();
    }

    /// Saves a grab under VELMORA_PNG_DIR when it is set.
    static void grabTo(QWidget *widget, const QString &name)
    {
        const QString folder = qEnvironmentVariable("VELMORA_PNG_DIR");
        if (folder.isEmpty())
            return;
        // Creates missing parent folders too; a repeated name writes to the same file.
        QDir().mkpath(folder);
        widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    BackgroundWork work;
    RecordingLogger log;
    // Members are destroyed in reverse order, so readers goes before the database it was made
    // from.
    std::unique_ptr<VelmoraDatabase> db;
    MetricQueryReaders readers;
};

} // namespace velmora::test
