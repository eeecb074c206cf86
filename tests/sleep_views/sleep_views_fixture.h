/*
 * Supplies sample nights and a window-owning test base to the sleep view tests. The two nights are
 * opposites: one carries stages, samples and device data, the other only summary values, so views
 * can be tried with and without detail. A test calls open() to set the theme and get a page, fills
 * it, then calls show(); teardown finishes background work before the page is destroyed.
 */
#pragma once

#include "core/foundation/common/background_work.h"
#include "features/sleep/domain/models/sleep.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "stores/database/velmora_database.h"
#include "support/wait_until.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {

inline DateTime at(int day, int hour, int minute, int second = 0)
{
    return DateTime::local(2024, 3, day, hour, minute, second);
}

/// A Garmin night 23:00–07:00 with stages starting at odd seconds and samples every `stepS`.
inline Sleep garminNight(int stepS = 60)
{
    Sleep s;
    s.integration = QStringLiteral("garmin");
    s.id = QStringLiteral("g1");
    s.type = QStringLiteral("long_sleep");
    s.date = at(5, 0, 0);
    s.startTime = at(4, 23, 0);
    s.endTime = at(5, 7, 0);
    // Equals the span from 23:00 to 07:00, and the four stage durations below add up to the same
    // 28800 s.
    s.duration = 8 * 3600;
    s.deepSleepDuration = 5400;
    s.remDuration = 6000;
    s.lightSleepDuration = 15000;
    s.awakeDuration = 2400;
    s.sleepScore = 81;
    s.hrAvg = 52;
    s.hrMax = 70;
    s.hrMin = 44;
    s.hrvAvg = 61;
    s.hrvMax = 90;
    s.breathingAvg = 14.2;
    s.device = SleepDevice {7, std::nullopt, 1, QStringLiteral("Garmin"),
        QStringLiteral("Forerunner 965"), QStringLiteral("watch")};
    const SleepPhase cycle[] = {
        SleepPhase::light, SleepPhase::deep, SleepPhase::light, SleepPhase::rem, SleepPhase::awake};
    DateTime t = at(4, 23, 0, 17);
    // Gaps grow from 900 s to 1122 s in steps of 37 and then start over, so the entries fall at
    // 23:00:17, 23:15:17, 23:30:54 and so on, drifting across the minute.
    for (int i = 0; t < at(5, 7, 0); ++i) {
        s.hypnogram[t] = cycle[i % 5];
        t = t.add(Duration::seconds(int64_t(900 + 37 * (i % 7))));
    }
    // The end is exclusive, so the default step gives 480 samples per series. stepS must be
    // positive, or the loop would not end.
    for (DateTime m = at(4, 23, 0); m < at(5, 7, 0); m = m.add(Duration::seconds(stepS))) {
        // Climbs from 0 towards 1 every two hours and then drops back. At 0.5 the samples are
        // heart rate 53, HRV 65 and breathing 14.0.
        const double phase = double(m.secondsSinceEpoch() % 7200) / 7200.0;
        s.hrSamples[m] = int64_t(48 + 10 * phase);
        s.hrvSamples[m] = int64_t(50 + 30 * (1 - phase));
        s.breathingSamples[m] = 13.5 + phase;
    }
    return s;
}

/// An Oura night without stages and samples.
inline Sleep ouraNight()
{
    Sleep s;
    s.integration = QStringLiteral("oura");
    s.id = QStringLiteral("o1");
    s.type = QStringLiteral("long_sleep");
    s.date = at(6, 0, 0);
    s.startTime = at(5, 23, 30);
    s.endTime = at(6, 7, 0);
    s.duration = 27000;
    s.deepSleepDuration = 3600;
    s.lightSleepDuration = 14400;
    s.readinessScore = 77;
    return s;
}

/// A top-level page of a chosen width and theme; remembers what to grab.
class SleepViewsTest : public ::testing::Test
{
protected:
    // The order matters: background work ends first, then its queued events are delivered while
    // the widgets still exist, and only then is the window deleted. The light theme is restored
    // because the theme outlives the test.
    void TearDown() override
    {
        BackgroundWork::instance().drain();
        QCoreApplication::processEvents();
        window.reset();
        QCoreApplication::processEvents();
        applyApplicationTheme(false);
    }

    // The fixture keeps ownership; the returned pointer is valid until the next open() or
    // teardown.
    QWidget *open(int widthPx, bool dark, int heightPx = 900)
    {
        loadUiFonts();
        applyApplicationTheme(dark);
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("VelmoraPage"));
        window->setAttribute(Qt::WA_StyledBackground);
        window->resize(widthPx, heightPx);
        return window.get();
    }

    // Needs an earlier open(), since window is null before it.
    void show()
    {
        window->show();
        QCoreApplication::processEvents();
    }

    std::shared_ptr<VelmoraDatabase> openDatabase()
    {
        database = std::make_shared<VelmoraDatabase>(dir.filePath(QStringLiteral("db")));
        return database;
    }

    /// Saves a grab into VELMORA_PNG_DIR when that is set.
    static void grabTo(QWidget *widget, const QString &name)
    {
        const QString folder = qEnvironmentVariable("VELMORA_PNG_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Declared first and so destroyed last, after the fixture has let go of the database whose
    // file lies inside it.
    QTemporaryDir dir;
    std::shared_ptr<VelmoraDatabase> database;
    std::unique_ptr<QWidget> window;
};

} // namespace velmora::test
