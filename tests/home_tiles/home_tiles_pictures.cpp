// Writes pictures of the tiles and the widget dialog, light and dark, into the folder given.
#include "tile_fixture.h"

#include "features/analytics/power_curve/power_curve_repository.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"
#include "views/home_tiles/dashboard_widget/performance_widget_content.h"
#include "views/home_tiles/dashboard_widget/velmora_widget_widget.h"
#include "views/home_tiles/widget_add/add_edit_widget_dialog.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>

using namespace velmora;

namespace {

// Borrows the test fixture outside the test runner: main makes the object itself and calls each
// stage by hand. That is why the protected SetUp and TearDown get public forwards here.
class Pictures : public test::TileTest
{
public:
    // The base class leaves TestBody pure virtual, so an object can be made only with this empty
    // override.
    void TestBody() override { }
    void setUp() { SetUp(); }
    void tearDown() { TearDown(); }
    QString dir;

    // Fills both stores and registers them. It has to run before any tile is built, since the
    // tiles take their services from the registry.
    void seed()
    {
        auto samples = std::make_shared<DuckDBService>(path(QStringLiteral("samples")));
        samples->setCheckpointAfterWrites(false);
        (void)samples->initialize();
        registry.put<DuckDBService>(samples);
        // Every second day back over a year, 183 sessions. The scores cycle through 40, 54, 68, 82
        // and 96: d = 2 gives 40 + 14 = 54, and d = 10 gives 40 + 70 % 70 = 40 again.
        for (int d = 0; d < 365; d += 2) {
            LapSampleMaps lap;
            lap.effortScoreSamples[DateTime::nowLocal()
                                       .subtract(Duration::hours(5))
                                       .subtract(Duration::hours(24 * d))]
                = 40 + (d * 7) % 70;
            (void)saveTrainingSessionSamplesToDuckDB(*samples,
                TrainingSessionSamples {
                    QStringLiteral("s%1").arg(d), {TrainingSubSessionSamples {{lap}}}});
        }
        auto db = std::make_shared<VelmoraDatabase>(path(QStringLiteral("data")));
        registry.put<VelmoraDatabase>(db);
        (void)db->execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        PowerCurveRepository repo(*db);
        // Six rides 40 days apart, the newest 3 days old and the oldest 203. Each older ride is 15
        // W stronger, so the curves of different periods don't coincide.
        for (int k = 0; k < 6; ++k) {
            SampleSeries power;
            const DateTime start = DateTime::nowLocal()
                                       .subtract(Duration::hours(24 * 3))
                                       .subtract(Duration::hours(24 * 40 * k));
            // One sample a second for an hour, with a surge in the first 20 seconds of every 5
            // minutes and a sprint at the start. For k = 0, second 0 has 210 + 180 + 400 = 790 W,
            // second 10 has 390 W and second 100 has 210 W.
            for (int s = 0; s < 3600; ++s)
                power[start.add(Duration::seconds(s))]
                    = 210 + 15 * k + (s % 300 < 20 ? 180 : 0) + (s < 8 ? 400 : 0);
            (void)repo.upsertSessionBestEfforts(
                QStringLiteral("p%1").arg(k), start, {{QStringLiteral("cycling"), power}});
        }
    }

    // Turns the event loop for at least 400 ms before grabbing, so that background loads can
    // finish and their results reach the widget. The wait is a fixed time, not a condition, so a
    // slower load would be pictured unfinished.
    void save(QWidget &w, const QString &name, bool dark)
    {
        for (int i = 0; i < 40; ++i) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
        w.grab().save(QStringLiteral("%1/%2-%3.png").arg(dir, name, dark ? "dark" : "light"));
    }

    // The theme is set before any widget is made. Each block destroys its widgets before the next
    // one starts.
    void run(bool dark)
    {
        applyApplicationTheme(dark);
        {
            VelmoraWidgetWidget tile(WidgetTileServices::fromRegistry(registry), chartWidget());
            tile.resize(520, 300);
            tile.show();
            save(tile, QStringLiteral("chart-tile-300"), dark);
            tile.resize(360, 100);
            // Stands in for a real pointer. sendEvent delivers at once, so the tile has handled
            // the hover before the picture is taken.
            QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
            QApplication::sendEvent(&tile, &enter);
            save(tile, QStringLiteral("chart-tile-100-hover"), dark);
            *failReads = true;
            // Built while failReads is on, so its training read fails. The flag goes off again
            // only after save has waited, and the later dialogs read normally.
            VelmoraWidgetWidget failing(
                WidgetTileServices::fromRegistry(registry), chartWidget(QStringLiteral("failing")));
            failing.resize(360, 220);
            failing.show();
            save(failing, QStringLiteral("chart-tile-error"), dark);
            *failReads = false;
        }
        {
            auto w = widgetOf(WidgetView::performanceManagement, QStringLiteral("perf"));
            VelmoraWidgetWidget tile(
                WidgetTileServices::fromRegistry(registry), w, std::nullopt, nullptr);
            tile.resize(380, 330);
            tile.show();
            save(tile, QStringLiteral("performance-load"), dark);
            // Only the content, without the tile around it, switched from its load pane to the
            // power curves.
            PerformanceWidgetContent power(PerformanceTileServices::fromRegistry(registry));
            power.resize(520, 360);
            power.show();
            power.setShowsPower(true);
            save(power, QStringLiteral("performance-power"), dark);
        }
        for (int width : {760, 1100, 1400}) {
            AddEditWidgetDialog dialog(
                registry, chartWidget(), {}, {}, std::nullopt, std::nullopt, true);
            dialog.resize(width, 720);
            dialog.show();
            save(dialog, QStringLiteral("dialog-edit-chart-%1").arg(width), dark);
        }
        {
            AddEditWidgetDialog dialog(registry, widgetOf(WidgetView::note, QStringLiteral("note")),
                {}, {}, std::nullopt, std::nullopt, true);
            dialog.resize(1000, 600);
            dialog.show();
            save(dialog, QStringLiteral("dialog-note"), dark);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Made before the fixture, so it also outlives the widgets and objects the fixture holds.
    QApplication app(argc, argv);
    Pictures p;
    p.dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(p.dir);
    // setUp clears the registry, so seeding must come after it. Both themes then draw from the
    // same stored data.
    p.setUp();
    p.seed();
    p.run(false);
    p.run(true);
    p.tearDown();
    return 0;
}
