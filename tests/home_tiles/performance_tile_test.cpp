// The performance tile over a real sample store and relational store.
#include "tile_fixture.h"

#include "features/analytics/power_curve/power_curve_repository.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/training/training_load_repository.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"
#include "views/home_tiles/dashboard_widget/performance_widget_content.h"

#include <QLabel>
#include <QPushButton>

namespace velmora::test {
namespace {

// Noon on a fixed day. The efforts below are dated relative to it, so the results don't change
// with the day the tests run.
const FixedClock kNow(DateTime::local(2024, 6, 1, 12));

// Each store is opened by its own helper, so a test can leave one out and check what the tile
// shows without it.
class PerformanceTile : public TileTest
{
protected:
    void openSampleStore()
    {
        samples = std::make_shared<DuckDBService>(path(QStringLiteral("samples")));
        samples->setCheckpointAfterWrites(false);
        // Stops the helper before the store is registered, so a store that failed to open never
        // reaches the registry.
        ASSERT_TRUE(samples->initialize().isSuccess());
        registry.put<DuckDBService>(samples);
    }
    // Stores one session with a single lap that holds a single score sample. The session id must
    // differ from call to call for the efforts to count as separate sessions.
    void effort(const QString &session, const DateTime &t, double score)
    {
        LapSampleMaps lap;
        lap.effortScoreSamples[t] = score;
        ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(
            *samples, TrainingSessionSamples {session, {TrainingSubSessionSamples {{lap}}}})
                        .isSuccess());
    }
    void openDatabase()
    {
        database = std::make_shared<VelmoraDatabase>(path(QStringLiteral("data")));
        registry.put<VelmoraDatabase>(database);
        // Best efforts hang on stored sessions; these tests store the efforts alone.
        ASSERT_TRUE(database->execute(QStringLiteral("PRAGMA foreign_keys = OFF")).isSuccess());
    }
    // Half an hour at one sample a second, with 40 W more on the first second of each minute. For
    // 280 W, seconds 0, 60 and 120 have 320 W and the rest 280 W, so short efforts come out above
    // long ones.
    void bestEfforts(
        const QString &session, const QString &sport, const DateTime &start, double watts)
    {
        SampleSeries power;
        for (int s = 0; s < 1800; ++s)
            power[start.add(Duration::seconds(s))] = watts + (s % 60 == 0 ? 40 : 0);
        PowerCurveRepository repository(*database);
        auto r = repository.upsertSessionBestEfforts(session, start, {{sport, power}});
        ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
    }
    std::shared_ptr<DuckDBService> samples;
    std::shared_ptr<VelmoraDatabase> database;
};

// A missing label gives a marker text instead of a null dereference, so the comparison fails with
// a readable message.
QString labelText(QWidget *w, const QString &name)
{
    auto *l = w->findChild<QLabel *>(name);
    return l ? l->text() : QStringLiteral("<none>");
}

TEST_F(PerformanceTile, ShowsTheYearsLoadFromTheSampleStore)
{
    openSampleStore();
    // 183 sessions from 2 June 2023 to 31 May 2024, the day before the fixed clock. Scores run
    // from 60 to 108 and start over every 50 days: d = 48 gives 108, d = 50 gives 60.
    for (int d = 0; d < 365; d += 2)
        effort(QStringLiteral("s%1").arg(d),
            DateTime::local(2023, 6, 2, 7).add(Duration::hours(24 * d)), 60 + d % 50);
    PmcWidgetContent pane(PerformanceTileServices::fromRegistry(registry), kNow);
    // The load starts with the construction and has not delivered yet, so the flag can be checked
    // before waiting.
    EXPECT_TRUE(pane.isLoading());
    ASSERT_TRUE(waitUntil([&] { return !pane.isLoading(); }));
    ASSERT_TRUE(pane.data()) << pane.shownMessage().toStdString();

    // The expected figures come from a second read of the same store with the same clock. The test
    // thus checks that the pane passes on the repository's values, not the load formula itself.
    TrainingLoadRepository repository(*samples, kNow);
    const TrainingLoadSnapshot snapshot = repository.getLatestTrainingLoad().value();
    const PmcData &d = *pane.data();
    EXPECT_DOUBLE_EQ(d.fitness, snapshot.ctl);
    EXPECT_DOUBLE_EQ(d.form, snapshot.tsb);
    EXPECT_EQ(d.formHistory.size(), 7u);
    auto *fitness = pane.findChild<PmcMetricTile *>(QStringLiteral("fitnessTile"));
    ASSERT_TRUE(fitness);
    // Fitness is shown rounded to a whole number, form with its sign and one decimal.
    EXPECT_EQ(fitness->value(), QString::number(std::round(snapshot.ctl), 'f', 0));
    EXPECT_EQ(labelText(&pane, QStringLiteral("formValue")), signedOneDecimalText(snapshot.tsb));
    EXPECT_TRUE(pane.findChild<QWidget *>(QStringLiteral("formSparkline")));
    EXPECT_TRUE(labelText(&pane, QStringLiteral("projections")).contains(QStringLiteral("+14d")));
    EXPECT_TRUE(labelText(&pane, QStringLiteral("peakFitness")).contains(QStringLiteral("CTL")));
}

TEST_F(PerformanceTile, WithoutEffortsEverythingIsZeroAndNeutral)
{
    // An open but empty store is a valid state: the pane still gets data, all neutral, and leaves
    // out the sparkline and the peak line instead of drawing them empty.
    openSampleStore();
    PmcWidgetContent pane(PerformanceTileServices::fromRegistry(registry), kNow);
    ASSERT_TRUE(waitUntil([&] { return !pane.isLoading(); }));
    ASSERT_TRUE(pane.data());
    EXPECT_EQ(labelText(&pane, QStringLiteral("formValue")), QStringLiteral("+0.0"));
    EXPECT_EQ(labelText(&pane, QStringLiteral("formCategory")), QStringLiteral("Neutral"));
    EXPECT_FALSE(pane.findChild<QWidget *>(QStringLiteral("formSparkline")));
    EXPECT_FALSE(pane.findChild<QLabel *>(QStringLiteral("peakFitness")));
}

TEST_F(PerformanceTile, AMissingSampleStoreShowsItsMessage)
{
    PmcWidgetContent pane(PerformanceTileServices::fromRegistry(registry), kNow);
    // With no store there is nothing to load in the background, so the message is there straight
    // after construction, without a wait.
    EXPECT_FALSE(pane.isLoading());
    EXPECT_EQ(pane.shownMessage(), QStringLiteral("Database not available"));
    // Registered but never initialized, which has to give a different message from a store that is
    // not registered at all.
    auto closed = std::make_shared<DuckDBService>(path(QStringLiteral("never")));
    registry.put<DuckDBService>(closed);
    PmcWidgetContent notOpen(PerformanceTileServices::fromRegistry(registry), kNow);
    EXPECT_EQ(notOpen.shownMessage(), QStringLiteral("Database not initialized"));
}

TEST_F(PerformanceTile, PowerCurvesOfThePrimarySportInWattsOrPerKilogram)
{
    openSampleStore();
    openDatabase();
    // Running is the only sport with efforts, 12 days before the clock's day, so the pane has to
    // pick it without being told.
    bestEfforts(
        QStringLiteral("r1"), QStringLiteral("running"), DateTime::local(2024, 5, 20, 8), 280);
    PerformanceWidgetContent tile(PerformanceTileServices::fromRegistry(registry), nullptr, &kNow);
    tile.setShowsPower(true);
    // Fetched after the switch to power, because the switch replaces the pane. The cast gives null
    // if the load pane is still there.
    auto *pane = qobject_cast<PowerCurveDashboardPane *>(tile.pane());
    ASSERT_TRUE(pane);
    ASSERT_TRUE(waitUntil([&] { return !pane->isLoading(); }));
    ASSERT_TRUE(pane->data());
    EXPECT_EQ(pane->sport(), QStringLiteral("running"));
    EXPECT_DOUBLE_EQ(pane->data()->weightKg, 70); // no athlete profile store
    auto series = pane->drawnSeries();
    ASSERT_FALSE(series.empty());
    EXPECT_EQ(series.front().label, QStringLiteral("All-Time"));
    // Kept in watts before the unit changes, so the same point can be compared afterwards: 280 W
    // at 70 kg would read 4 W/kg.
    const double watts = series.front().points.back().y();
    // The curves are drawn by the details view's power curve chart.
    ASSERT_TRUE(pane->chart());
    EXPECT_EQ(pane->chart()->series().size(), series.size());
    EXPECT_EQ(pane->chart()->axisTitle(), QStringLiteral("Watts"));
    pane->setPerKg(true);
    EXPECT_DOUBLE_EQ(pane->drawnSeries().front().points.back().y(), watts / 70);
    // The chart is asked for again after the unit change, so the test doesn't rely on the earlier
    // pointer still being the one shown.
    ASSERT_TRUE(pane->chart());
    EXPECT_EQ(pane->chart()->axisTitle(), QStringLiteral("W/kg"));

    // Best efforts only of another sport: cycling is shown, and it has none.
    pane->reloadForSport(QStringLiteral("other"));
    // The reload is a new background load, so sport and message are read only once it has ended.
    ASSERT_TRUE(waitUntil([&] { return !pane->isLoading(); }));
    EXPECT_EQ(pane->sport(), QStringLiteral("cycling"));
    EXPECT_EQ(pane->shownMessage(), PowerCurveDashboardPane::kNoData);

    // Back to "Load" builds the training-load pane afresh.
    tile.setShowsPower(false);
    EXPECT_TRUE(qobject_cast<PmcWidgetContent *>(tile.pane()));
}

TEST_F(PerformanceTile, AFailedPowerCurveLoadShowsItsMessageInsteadOfSpinning)
{
    PowerCurveDashboardPane pane(
        PerformanceTileServices::fromRegistry(registry), kNow); // no relational store registered
    // This wait is itself the check: if a failed load never cleared the loading flag, it would
    // time out here.
    ASSERT_TRUE(waitUntil([&] { return !pane.isLoading(); }));
    EXPECT_FALSE(pane.data());
    EXPECT_EQ(pane.shownMessage(), QStringLiteral("Failed to load power curve data"));
}

} // namespace
} // namespace velmora::test
