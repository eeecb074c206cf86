// The readiness widget hosted alone over real stores: the loading view, a full score, the
// score of an empty store and the no-data view after a failing night query.
#include "activity_views_fixture.h"

#include "core/foundation/l10n/app_localizations.h"
#include "features/daily/wellness/readiness/readiness_service.h"
#include "features/sleep/data/queries/sleep_lookups.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "features/sleep/domain/models/sleep.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "support/recording_logger.h"
#include "views/activity/wellness/readiness_widget.h"
#include "views/activity/wellness/readiness_widget_rules.h"

#include <QLabel>

#include <atomic>
#include <thread>

namespace velmora::test {
namespace {

// The date the widget is asked to score. The baseline nights are counted back from it.
const QDate kToday(2024, 3, 12);

/// The nights source the application registers: long sleeps of every source from the store.
void registerNights(ServiceRegistry &registry)
{
    // The store is looked up at each read and not when the source is registered, so a test may
    // still change the tables afterwards. The registry is captured by reference and has to outlive
    // the source.
    ReadinessNightsSource source;
    source.read
        = [&registry](const DateTime &start, const DateTime &end) -> Result<std::vector<ValueMap>> {
        auto nights
            = getSleepForRange(*registry.find<VelmoraDatabase>(), start, end, std::nullopt, true);
        // A failed query is passed on as an error and not as an empty list. The two end in
        // different views: no data for the error, a score of 50 for no nights.
        if (!nights)
            return nights.error();
        std::vector<ValueMap> maps;
        for (const Sleep &night : nights.value())
            maps.push_back(night.toMap());
        return maps;
    };
    registry.put<ReadinessNightsSource>(std::make_shared<ReadinessNightsSource>(std::move(source)));
}

// Stores one night ending at 07:00 on the given morning, with half an hour in bed beyond the sleep
// itself. For 27,000 seconds of sleep the time in bed is 28,800, so the night starts at 23:00 the
// evening before. The id comes from the date, so each morning has its own row.
void insertNight(VelmoraDatabase &db, QDate morning, int hrv, double hr, int score, int seconds)
{
    const DateTime end = DateTime::fromLocalDate(morning, QTime(7, 0));
    const DateTime start = end.subtract(Duration::seconds(seconds + 1800));
    auto r = db.upsert(sleepRowFromColumns(VelmoraDatabase::ouraSleeps(),
        {{"id", "night-" + morning.toString(Qt::ISODate)}, {"average_breath", 14.0},
            {"average_heart_rate", hr}, {"average_hrv", hrv}, {"awake_time", 600},
            {"bedtime_end", end}, {"bedtime_start", start}, {"day", sleepCalendarDateString(end)},
            {"deep_sleep_duration", 3600}, {"efficiency", 90}, {"latency", 300},
            {"light_sleep_duration", 14400}, {"low_battery_alert", false},
            {"rem_sleep_duration", 5400}, {"restless_periods", 1}, {"sleep_phase5_min", "4321"},
            {"time_in_bed", seconds + 1800}, {"total_sleep_duration", seconds},
            {"type", "long_sleep"}, {"sleep_score", score}}));
    ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
}

// Gives null when no label has that name. Tests use this to check that a part is absent as well as
// to read its text.
QLabel *label(QWidget *root, const QString &name)
{
    return root->findChild<QLabel *>(name);
}

VelmoraWidgetSpecV2 readinessDocument()
{
    auto spec = VelmoraWidgetSpecV2::fromMap({{QStringLiteral("id"), QStringLiteral("w-readiness")},
        {QStringLiteral("presentation"),
            ValueMap {{QStringLiteral("view"), QStringLiteral("readiness")}}}});
    EXPECT_TRUE(spec.isSuccess());
    return spec.value();
}

// The parameter is the theme, true for dark, so each test runs once in either theme.
class ReadinessWidgetTest : public ActivityViewsBase, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override { open(340, GetParam(), 300); }
    bool dark() const { return GetParam(); }

    // Makes the widget with a fixed clock at 09:30 on the test date and hosts it. The loading
    // checks come before host(), because host() processes events and a quick loader could already
    // have finished by then.
    ReadinessWidgetContent *widget(ReadinessWidgetContent::Loader loader, Logger &logger)
    {
        auto *w = new ReadinessWidgetContent(
            std::move(loader), [] { return DateTime::fromLocalDate(kToday, QTime(9, 30)); },
            logger);
        // Until the window processes events the widget shows its loading view.
        EXPECT_TRUE(w->isLoading());
        EXPECT_EQ(w->shownView(), QStringLiteral("loading"));
        EXPECT_NE(w->findChild<VelmoraIconSvgAnimated *>(), nullptr);
        return host(w);
    }
    // The service is built from the registry on each load, so whatever a test has registered by
    // then takes part in the score.
    ReadinessWidgetContent::Loader storeLoader()
    {
        return [this](const DateTime &date) {
            return ReadinessService::fromRegistry(registry).calculateReadiness(date);
        };
    }
};

TEST_P(ReadinessWidgetTest, loads_then_shows_the_score_factors_and_first_insight)
{
    openSamples();
    registerNights(registry);
    // Seven baseline nights around HRV 50 and heart rate 58; the night of the date has a low HRV.
    const int hrvs[] = {50, 52, 48, 50, 52, 48, 50};
    // Puts the seven nights on the days before the date, the latest one day back. Their HRV adds
    // up to 350, a mean of 50, with no night more than 2 away from it.
    for (int i = 0; i < 7; ++i)
        insertNight(*database, kToday.addDays(-1 - i), hrvs[i], 58.0, 80, 27000);
    // An HRV of 44 is 6 below the mean of 50, which is the 12% the insight below names. The heart
    // rate equals the baseline, so that factor stays at 100.
    insertNight(*database, kToday, 44, 58.0, 85, 28000);

    RecordingLogger logger;
    auto *w = widget(storeLoader(), logger);
    ASSERT_TRUE(waitUntil([&] { return !w->isLoading(); }));
    flush();

    ASSERT_EQ(w->shownView(), QStringLiteral("content"));
    // Sleep 85, HRV 40 (z far below -2), heart rate at the baseline 100, an empty load series 80.
    ASSERT_TRUE(w->score().has_value());
    EXPECT_EQ(w->score()->factors, (ReadinessFactors {85, 40, 100, 80}));
    // The plain mean of the four factors would be 76.25, so 74 also checks that they do not count
    // equally.
    EXPECT_EQ(w->score()->score, 74);
    auto *circle = w->findChild<ReadinessScoreCircle *>();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->score(), 74);
    // The circle uses the same colours as the factors: 74 lies in the yellow band from 60 to 79.
    EXPECT_EQ(circle->color().rgba(), 0xFFFFEB3B);
    EXPECT_EQ(label(w, "readiness_level")->text(), QStringLiteral("Good"));
    // The full text is read from a property, because the label's own text may be cut to fit the
    // width.
    EXPECT_TRUE(label(w, "readiness_recommendation")
                    ->property("fullText")
                    .toString()
                    .startsWith(QStringLiteral("Moderate training")));
    EXPECT_EQ(label(w, "readiness_insight")->property("fullText").toString(),
        QStringLiteral("HRV is 12% below your baseline — may indicate fatigue"));
    EXPECT_EQ(label(w, "readiness_limited_note"), nullptr);

    const auto rows = w->findChildren<ReadinessFactorRow *>();
    ASSERT_EQ(rows.size(), 4);
    QStringList labels;
    for (ReadinessFactorRow *row : rows)
        labels << row->label();
    EXPECT_EQ(labels, (QStringList {"Sleep", "HRV", "RHR", "TSB"}));
    // Bars fill to factor / 100 in the factor's band colour; the pixel at the fill's middle shows
    // it.
    const QImage image = w->grab().toImage();
    for (ReadinessFactorRow *row : rows) {
        const QRectF bar = row->barRect();
        // An empty bar would make the division below meaningless, so the test stops here.
        ASSERT_FALSE(bar.isEmpty()) << row->label().toStdString();
        // A factor of 40 must fill 0.4 of the bar's width.
        EXPECT_NEAR(row->filledRect().width() / bar.width(), *row->factor() / 100.0, 1e-9);
        const QPoint mid = row->mapTo(w, row->filledRect().center().toPoint());
        // The grabbed image is in device pixels while the mapped point is in widget coordinates,
        // so the point is scaled. Without this the wrong pixel is read on a high-density screen.
        const QColor seen = image.pixelColor(mid * image.devicePixelRatio());
        EXPECT_EQ(seen.rgb(), readinessFactorColor(*row->factor()).rgb())
            << row->label().toStdString();
    }
    grab(w, QStringLiteral("readiness_widget_score"), dark());
}

// Neither a night nor a sample store exists here. The score falls back to 50 and not to 0, which
// lies in the orange band from 40 to 59, and each factor is missing instead of zero.
TEST_P(ReadinessWidgetTest, without_nights_or_sample_store_shows_fifty_with_the_limited_data_note)
{
    registerNights(registry);
    // The dashboards' constructor: the service over the registered stores, widget document, parent.
    auto *w = host(new ReadinessWidgetContent(
        ReadinessService::fromRegisteredStores(registry), readinessDocument()));
    ASSERT_TRUE(waitUntil([&] { return !w->isLoading(); }));
    flush();
    ASSERT_EQ(w->shownView(), QStringLiteral("content"));
    EXPECT_EQ(w->findChild<ReadinessScoreCircle *>()->score(), 50);
    EXPECT_EQ(w->findChild<ReadinessScoreCircle *>()->color().rgba(), 0xFFFF9800);
    EXPECT_EQ(label(w, "readiness_level")->text(), QStringLiteral("Reduced"));
    EXPECT_EQ(label(w, "readiness_recommendation")->property("fullText").toString(),
        QStringLiteral("Easy or recovery session only. Avoid high intensity."));
    const auto rows = w->findChildren<ReadinessFactorRow *>();
    ASSERT_EQ(rows.size(), 4);
    for (ReadinessFactorRow *row : rows) {
        EXPECT_EQ(row->factor(), std::nullopt);
        EXPECT_TRUE(row->barRect().isEmpty());
        EXPECT_EQ(
            row->findChild<QLabel *>(QStringLiteral("factor_value"))->text(), QStringLiteral("—"));
    }
    // With nothing to say the label is not made at all, instead of being left empty.
    EXPECT_EQ(label(w, "readiness_insight"), nullptr);
    ASSERT_NE(label(w, "readiness_limited_note"), nullptr);
    EXPECT_EQ(label(w, "readiness_limited_note")->text(),
        QStringLiteral("Limited data — sync more to improve accuracy"));
    grab(w, QStringLiteral("readiness_widget_empty"), dark());
}

TEST_P(ReadinessWidgetTest, a_switch_of_language_works_the_level_advice_and_factors_out_again)
{
    RecordingLogger logger;
    // The score is worked out in the language shown when it loads.
    auto *w = widget(
        [](const DateTime &) { return Result<ReadinessScore>(readinessFromBundle({})); }, logger);
    ASSERT_TRUE(waitUntil([&] { return !w->isLoading(); }));
    flush();
    EXPECT_EQ(label(w, "readiness_level")->text(), QStringLiteral("Reduced"));
    // Sets English back when the scope is left, also when a fatal check below returns early.
    struct English
    {
        ~English() { AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en"))); }
    } restore;
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("fi")));
    // Changing the current language does not tell the widget, so the test sends the event itself.
    // It is sent and not posted, so it is handled before the call returns and may live on the
    // stack.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(w, &change);
    // The texts belong to the loaded score, so a new language means a new load. Waiting for the
    // content view as well makes sure the labels have been built again.
    ASSERT_TRUE(waitUntil([&] { return !w->isLoading() && w->shownView() == "content"; }));
    flush();
    EXPECT_EQ(label(w, "readiness_level")->text(), QStringLiteral("Heikentynyt"));
    EXPECT_EQ(label(w, "readiness_recommendation")->property("fullText").toString(),
        QStringLiteral("Vain kevyt tai palauttava harjoitus. Vältä kovaa tehoa."));
    EXPECT_EQ(label(w, "readiness_limited_note")->text(),
        QStringLiteral("Vähän tietoja — synkronoi lisää tarkkuuden parantamiseksi"));
    QStringList labels;
    for (ReadinessFactorRow *row : w->findChildren<ReadinessFactorRow *>())
        labels << row->label();
    EXPECT_EQ(labels, (QStringList {"Uni", "HRV", "Leposyke", "TSB"}));
    // The longer names get their room: no name is cut.
    for (QLabel *name : w->findChildren<QLabel *>(QStringLiteral("factor_label")))
        EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(name->text()))
            << name->text().toStdString();
    grab(w, QStringLiteral("readiness_widget_finnish"), dark());
}

TEST_P(ReadinessWidgetTest, a_failing_night_query_is_logged_and_shows_no_data)
{
    registerNights(registry);
    // Dropping the table after the source is registered makes the read itself fail. The error
    // travels from the source through the service to the widget, which logs it once and shows no
    // score.
    ASSERT_TRUE(
        database->execute("DROP TABLE " + VelmoraDatabase::ouraSleeps().sqlName()).isSuccess());
    RecordingLogger logger;
    auto *w = widget(storeLoader(), logger);
    ASSERT_TRUE(waitUntil([&] { return !w->isLoading(); }));
    flush();
    EXPECT_EQ(w->shownView(), QStringLiteral("noData"));
    EXPECT_FALSE(w->score().has_value());
    EXPECT_EQ(label(w, "readiness_no_data_title")->text(), QStringLiteral("No readiness data"));
    EXPECT_EQ(label(w, "readiness_no_data_hint")->text(),
        QStringLiteral("Sync sleep data to see your score"));
    EXPECT_EQ(
        logger.count(Logger::Level::Error, QStringLiteral("ReadinessWidget: failed to load")), 1);
    grab(w, QStringLiteral("readiness_widget_no_data"), dark());
}

TEST_P(ReadinessWidgetTest, long_texts_are_cut_to_two_lines)
{
    // Narrowed before the widget is made, since hosting copies the window's size once.
    window->resize(200, 300);
    ReadinessScore score;
    score.score = 35;
    score.level = ReadinessLevel::poor;
    // Full confidence keeps the limited-data note away, so the insight is the last text to fit.
    score.confidence = 1.0;
    score.factors = {30, 40, 50, 35};
    score.recommendation = readinessRecommendation(ReadinessLevel::poor);
    const QString insight
        = QStringLiteral("Short sleep detected (5.2h) — consider extra recovery, and keep the next "
                         "session short and easy");
    score.insights
        = {insight, QStringLiteral("Resting HR is 7 bpm above baseline — monitor closely")};
    RecordingLogger logger;
    auto *w = widget([score](const DateTime &) { return Result<ReadinessScore>(score); }, logger);
    ASSERT_TRUE(waitUntil([&] { return !w->isLoading(); }));
    flush();
    QLabel *shown = label(w, "readiness_insight");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->property("fullText").toString(), insight);
    EXPECT_TRUE(shown->text().endsWith(QStringLiteral("…"))) << shown->text().toStdString();
    // Two lines of the label's own font, with 4 px to spare for its margins.
    EXPECT_LE(shown->height(), 2 * QFontMetrics(shown->font()).lineSpacing() + 4);
    grab(w, QStringLiteral("readiness_widget_narrow"), dark());
}

// The loader waits on a gate until the widget is gone and then fails. A failure that still reached
// the widget would be logged as an error, so a count of zero shows that the result was dropped.
// This relies on the loader running on another thread: on this one it would wait for a gate that
// is opened only further down.
TEST_P(ReadinessWidgetTest, a_result_for_a_removed_widget_is_dropped)
{
    RecordingLogger logger;
    // Shared with the loader, which may still read the gate after the widget has been deleted.
    auto gate = std::make_shared<std::atomic<bool>>(false);
    auto *w = widget(
        [gate](const DateTime &) -> Result<ReadinessScore> {
            while (!*gate)
                std::this_thread::yield();
            return Failure(QStringLiteral("late"));
        },
        logger);
    // Deleting the widget also takes it out of its parent, so the window does not delete it again
    // at teardown.
    delete w;
    *gate = true;
    // The gate has to be open before this, or the waiting loader would never finish. The flush
    // afterwards gives a late result its chance to arrive.
    BackgroundWork::instance().drain();
    flush();
    EXPECT_EQ(logger.count(Logger::Level::Error), 0);
}

// Names the two runs by theme, so a failure reads as light or dark instead of as an index.
INSTANTIATE_TEST_SUITE_P(Themes, ReadinessWidgetTest, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace velmora::test
