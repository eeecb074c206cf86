/*
 * Gives the session card tests a real database and sample store in a temporary folder, reached
 * through one service registry, and a bare window to put widgets in. A test calls open() for the
 * window, fills the database with store(), adds its widgets and then calls show() before it reads
 * any geometry. The athlete's settings live in memory and are shared with the registry, so a test
 * changes them through the athlete member. TearDown takes everything down in a fixed order, the
 * window before the stores.
 */
#pragma once

#include "core/foundation/common/background_work.h"
#include "core/foundation/registry/service_registry.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "stores/database/sql_value.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace velmora::test {

/// The athlete's settings as a test sets them.
class TestAthleteSettings : public AbstractAthleteSettingsRepository
{
public:
    Result<AthleteSettings> loadAthleteSettings() override { return settings; }
    VoidResult saveAthleteSettings(const AthleteSettings &s) override
    {
        settings = s;
        return {};
    }
    // Zone updates report success and leave settings as the test set them.
    VoidResult updatePowerZonesFromGarmin(const ZoneSets<PowerZone> &, int64_t) override
    {
        return {};
    }
    VoidResult updateHeartRateZonesFromGarmin(const ZoneList<HeartRateZone> &, int64_t) override
    {
        return {};
    }

    AthleteSettings settings = AthleteSettings::defaultSettings();
};

/// One stored session row; unset figures stay NULL.
struct StoredRow
{
    QString id {};
    QString type = QStringLiteral("running");
    std::optional<DateTime> start {};
    int64_t durationSec = 3600;
    std::optional<double> distanceM {};
    std::optional<int64_t> hrAverage {};
    QString integration = QStringLiteral("garmin");
};

/// Both stores in a fresh folder, registered as the application registers them, and a page of
/// a chosen width and theme with a toaster on a manual timer.
class SessionCardsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loadUiFonts();
        athlete = std::make_shared<TestAthleteSettings>();
        registry.put<AbstractAthleteSettingsRepository>(athlete);
        database = registry.put<VelmoraDatabase>(
            std::make_shared<VelmoraDatabase>(dir.filePath(QStringLiteral("db"))));
        auto opened = initializeSampleStore(registry, dir.filePath(QStringLiteral("samples")));
        // A failure here skips the test body but not TearDown, which therefore checks samples
        // before closing it.
        ASSERT_TRUE(opened.isSuccess()) << opened.error().message.toStdString();
        samples = opened.value();
    }

    void TearDown() override
    {
        // Work still under way is drained and its queued events delivered while the window exists.
        // The second round covers whatever destroying the window sets off, and only then are the
        // sample store closed and the services dropped.
        BackgroundWork::instance().drain();
        QCoreApplication::processEvents();
        window.reset();
        QCoreApplication::processEvents();
        BackgroundWork::instance().drain();
        if (samples)
            samples->close();
        registry.clear();
        applyApplicationTheme(false);
    }

    // The fixture owns the returned window. Calling open() again destroys the earlier one with all
    // its child widgets, so pointers into it must not be kept.
    QWidget *open(int widthPx, bool dark, int heightPx = 600)
    {
        applyApplicationTheme(dark);
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("VelmoraPage"));
        window->setAttribute(Qt::WA_StyledBackground);
        window->resize(widthPx, heightPx);
        toaster = std::make_shared<VelmoraToaster>(std::make_unique<ManualToastTimer>());
        installToaster(window.get(), toaster);
        return window.get();
    }

    void show()
    {
        window->show();
        // Lets the layout and first paint happen, so that sizes and positions read afterwards are
        // the shown ones.
        QCoreApplication::processEvents();
    }

    void store(const StoredRow &r)
    {
        auto opt = [](const auto &v) { return v ? Value(*v) : Value(); };
        // Start, end and day stand or fall together: without a start all three are NULL. The end
        // is the start plus the duration, so the default row ends 3600 seconds after it starts.
        Value start = r.start ? Value(storedSeconds(*r.start)) : Value();
        Value end = r.start ? Value(storedSeconds(*r.start) + r.durationSec) : Value();
        // The day column as the session store writes it.
        Value day = r.start
            ? Value(r.start->toLocal().date().toString(QStringLiteral("yyyy-MM-dd")))
            : Value();
        auto done = database->execute(
            QStringLiteral(
                "INSERT INTO training_sessions (id, type, integration, day, start_time, end_time, "
                "duration_seconds, total_distance, hr_average) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Value(r.id), Value(r.type), Value(r.integration), day, start, end,
                Value(r.durationSec), opt(r.distanceM), opt(r.hrAverage)});
        // A failed insert marks the test as failed but returns only from store(); the calling test
        // runs on.
        ASSERT_TRUE(done.isSuccess()) << done.error().message.toStdString();
    }

    /// Saves a grab under $VELMORA_PNG_DIR when it is set.
    static void grabTo(QWidget *widget, const QString &name)
    {
        const QString folder = qEnvironmentVariable("VELMORA_PNG_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Declared first so that it is destroyed last: the folder is removed after the members holding
    // the stores have let go of them.
    QTemporaryDir dir;
    ServiceRegistry registry;
    std::shared_ptr<TestAthleteSettings> athlete;
    std::shared_ptr<VelmoraDatabase> database;
    std::shared_ptr<DuckDBService> samples;
    std::unique_ptr<QWidget> window;
    std::shared_ptr<VelmoraToaster> toaster;
};

} // namespace velmora::test
