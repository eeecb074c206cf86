// A new user's files through the program's own start-up: a six-hour ride with power and 37
// laps, runs across both clock changes and a TCX run, imported as "Import Training File…" does,
// opened from the toast's "View Session", and checked in the details against figures computed
// here from the files' own records. Importing a file again says it was already imported.
#include "core/foundation/common/session_details_opener.h"
#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/metric_names_texts.h"
#include "core/foundation/l10n/texts/premade_dashboard_texts.h"
#include "core/foundation/l10n/texts/session_details_texts.h"
#include "features/dashboards/dashboard/screens/templates/premade_dashboards.h"
#include "features/dashboards/home/home_page_controller.h"
#include "features/import/fit/fit_lap_samples.h"
#include "features/import/usecases/manual_import_controller.h"
#include "kit/graphs/basic_graph_widget.h"
#include "kit/query_pickers/data_display/display_controls.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/slippy_map/slippy_map_widget.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/utils/painted_text_item.h"
#include "models/fit/fit_file.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/activity_messages.h"
#include "shell/navigation/velmora_app.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "support/app_composition_fixture.h"
#include "support/fit_activity_fixtures.h"
#include "support/fit_shapes.h"
#include "support/gunzip.h"
#include "support/wait_until.h"
#include "views/onboarding/onboarding_controller.h"
#include "views/onboarding/onboarding_wizard_screen.h"
#include "views/session_details/manual_import/manual_import_window.h"
#include "views/session_details/view/session_details_sections.h"
#include "views/session_details/view/session_effort_section.h"
#include "views/session_details/view/training_session_details.h"
#include "views/session_explorer/explorer_page.h"
#include "views/session_explorer/session_context_menu.h"
#include "views/session_explorer/session_explorer_state.h"
#include "views/session_explorer/session_explorer_workbench.h"
#include "views/session_graph/controller/training_session_details_controller.h"
#include "views/session_graph/graph/session_sample_chart.h"
#include "views/session_map/training_session_map.h"
#include "views/widget_kinds/data_table/data_table_widget_editor.h"

#include <QChart>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace velmora::test {
namespace {

// What the file's records say, worked out here without the program.
struct Expected
{
    double metres = 0;
    int elapsedSeconds = 0;
    int movingSeconds = 0;
    double fastestKmh = 0;
    double slowestKmh = 1e9;
    int maxHr = 0;
    int laps = 0;
};

QByteArray fitBytes(FitFileBuilder &builder)
{
    auto file = builder.build();
    EXPECT_TRUE(file.isSuccess());
    if (file.isFailure())
        return {};
    auto bytes = file.value().toBytes();
    EXPECT_TRUE(bytes.isSuccess());
    return bytes.isSuccess() ? bytes.value() : QByteArray();
}

void fileId(FitFileBuilder &builder, int64_t startMs, int64_t product)
{
    FileIdMessage id;
    EXPECT_TRUE(id.setValue(0, int64_t(4)));
    EXPECT_TRUE(id.setValue(1, int64_t(1))); // Garmin
    EXPECT_TRUE(id.setValue(2, product));
    EXPECT_TRUE(id.setValue(3, int64_t(3000000000LL + product)));
    EXPECT_TRUE(id.setValue(4, startMs));
    EXPECT_TRUE(builder.add(id));
}

/// A lap (or the session, with its sport) from a start, a length and a distance.
template<typename Message>
void addSpan(FitFileBuilder &builder, int64_t startMs, double seconds, double metres,
    std::optional<int64_t> sport = {})
{
    Message m;
    EXPECT_TRUE(m.setValue(2, startMs));
    EXPECT_TRUE(m.setValue(7, seconds));
    EXPECT_TRUE(m.setValue(9, metres));
    if (sport) {
        EXPECT_TRUE(m.setValue(5, *sport));
    }
    EXPECT_TRUE(builder.add(m));
}

/// Six hours at 1 Hz with power that never passes 116 % of FTP and sits between the zones'
/// whole-percent bounds much of the time, 37 laps without heart-rate figures of their own.
QByteArray longRide(const DateTime &start, Expected &e)
{
    const int64_t startMs = start.millisecondsSinceEpoch();
    FitFileBuilder builder;
    fileId(builder, startMs, 3843); // an Edge 1040
    const int seconds = 6 * 3600;
    const int lapSeconds = 584; // 37 laps, the last one short
    double metres = 0, lapStartMetres = 0;
    for (int i = 0; i < seconds; ++i) {
        const double mps = 8.0 + 2.0 * std::sin(i / 300.0);
        metres += mps;
        RecordMessage r;
        EXPECT_TRUE(r.setValue(253, startMs + int64_t(i) * 1000));
        EXPECT_TRUE(r.setValue(0, 60.17 + 0.05 * std::sin(i / 3000.0)));
        EXPECT_TRUE(r.setValue(1, 24.94 + i * 2e-5));
        EXPECT_TRUE(r.setValue(2, 20.0 + 15 * std::sin(i / 1000.0)));
        const int hr = 120 + (i / 7) % 45;
        EXPECT_TRUE(r.setValue(3, int64_t(hr)));
        EXPECT_TRUE(r.setValue(4, int64_t(85 + i % 10)));
        EXPECT_TRUE(r.setValue(5, metres));
        EXPECT_TRUE(r.setValue(6, mps));
        EXPECT_TRUE(r.setValue(7, int64_t(130 + (i * 7) % 159))); // 130..288 W: up to 115.2 %
        EXPECT_TRUE(builder.add(r));
        e.maxHr = std::max(e.maxHr, hr);
        e.fastestKmh = std::max(e.fastestKmh, mps * 3.6);
        e.slowestKmh = std::min(e.slowestKmh, mps * 3.6);
        if ((i + 1) % lapSeconds == 0 || i + 1 == seconds) {
            const int length = i % lapSeconds + 1;
            addSpan<LapMessage>(
                builder, startMs + int64_t(i + 1 - length) * 1000, length, metres - lapStartMetres);
            lapStartMetres = metres;
            ++e.laps;
        }
    }
    addSpan<SessionMessage>(builder, startMs, seconds, metres, 2); // cycling
    e.metres = metres;
    e.elapsedSeconds = seconds;
    e.movingSeconds = seconds - 1;
    return fitBytes(builder);
}

/// Twenty minutes of riding at a steady power, one lap.
QByteArray steadyRide(const DateTime &start, int watts)
{
    const int64_t startMs = start.millisecondsSinceEpoch();
    FitFileBuilder builder;
    fileId(builder, startMs, 3843);
    const int seconds = 1200;
    double metres = 0;
    for (int i = 0; i < seconds; ++i) {
        metres += 9.0;
        RecordMessage r;
        EXPECT_TRUE(r.setValue(253, startMs + int64_t(i) * 1000));
        EXPECT_TRUE(r.setValue(3, int64_t(140)));
        EXPECT_TRUE(r.setValue(5, metres));
        EXPECT_TRUE(r.setValue(6, 9.0));
        EXPECT_TRUE(r.setValue(7, int64_t(watts)));
        EXPECT_TRUE(builder.add(r));
    }
    addSpan<LapMessage>(builder, startMs, seconds, metres);
    addSpan<SessionMessage>(builder, startMs, seconds, metres, 2); // cycling
    return fitBytes(builder);
}

/// An hour's run at 1 Hz alternating 10 and 15 km/h, standing two minutes in the middle: the
/// mean of per-second paces is far from distance over time.
QByteArray run(const DateTime &start, Expected &e)
{
    const int64_t startMs = start.millisecondsSinceEpoch();
    FitFileBuilder builder;
    fileId(builder, startMs, 3113);
    const int seconds = 3600;
    double metres = 0;
    for (int i = 0; i <= seconds; ++i) {
        const bool standing = i >= 1800 && i < 1920;
        const double kmh = standing ? 0.0 : (i % 2 ? 15.0 : 10.0);
        RecordMessage r;
        EXPECT_TRUE(r.setValue(253, startMs + int64_t(i) * 1000));
        EXPECT_TRUE(r.setValue(0, 60.17 + 0.01 * std::sin(i / 600.0)));
        EXPECT_TRUE(r.setValue(1, 24.94 + i * 1e-5));
        EXPECT_TRUE(r.setValue(3, int64_t(140 + i % 30)));
        EXPECT_TRUE(r.setValue(5, metres));
        EXPECT_TRUE(r.setValue(6, kmh / 3.6));
        EXPECT_TRUE(builder.add(r));
        if (i < seconds) {
            metres += kmh / 3.6;
            if (kmh > 0)
                ++e.movingSeconds;
        }
        if (kmh > 0) {
            e.fastestKmh = std::max(e.fastestKmh, kmh);
            e.slowestKmh = std::min(e.slowestKmh, kmh);
        }
        e.maxHr = std::max(e.maxHr, 140 + i % 30);
    }
    addSpan<LapMessage>(builder, startMs, seconds, metres);
    addSpan<SessionMessage>(builder, startMs, seconds, metres, 1); // running
    e.metres = metres;
    e.elapsedSeconds = seconds;
    e.laps = 1;
    return fitBytes(builder);
}

/// A TCX run: position, altitude, distance and heart rate on every trackpoint, 1 Hz, 40 minutes
/// at a steady 12 km/h.
QByteArray tcxRun(const DateTime &start, Expected &e)
{
    const int seconds = 2400;
    QString points;
    double metres = 0;
    for (int i = 0; i <= seconds; ++i) {
        points += QStringLiteral(
            "<Trackpoint><Time>%1</Time><Position><LatitudeDegrees>%2</LatitudeDegrees>"
            "<LongitudeDegrees>%3</LongitudeDegrees></Position><AltitudeMeters>%4</AltitudeMeters>"
            "<DistanceMeters>%5</DistanceMeters><HeartRateBpm><Value>%6</Value></HeartRateBpm>"
            "<Extensions><ns3:TPX><ns3:Speed>%7</ns3:Speed></ns3:TPX></Extensions></Trackpoint>")
                      .arg(start.add(Duration::seconds(i)).toIso8601String())
                      .arg(60.20 + 0.004 * std::sin(i / 200.0), 0, 'f', 7)
                      .arg(24.90 + i * 2e-5, 0, 'f', 7)
                      .arg(30.0 + 12 * std::sin(i / 400.0), 0, 'f', 1)
                      .arg(metres, 0, 'f', 1)
                      .arg(150 + i % 20)
                      .arg(12.0 / 3.6, 0, 'f', 4);
        e.maxHr = std::max(e.maxHr, 150 + i % 20);
        if (i < seconds)
            metres += 12.0 / 3.6;
    }
    const QString text
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                         "<TrainingCenterDatabase "
                         "xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\" "
                         "xmlns:ns3=\"http://www.garmin.com/xmlschemas/ActivityExtension/v2\">"
                         "<Activities><Activity Sport=\"Running\"><Id>%1</Id><Lap StartTime=\"%1\">"
                         "<TotalTimeSeconds>%2</TotalTimeSeconds><DistanceMeters>%3</"
                         "DistanceMeters><Calories>420</Calories>"
                         "<Track>%4</Track></Lap><Creator><Name>Forerunner "
                         "965</Name></Creator></Activity></Activities>"
                         "</TrainingCenterDatabase>")
              .arg(start.toIso8601String())
              .arg(seconds)
              .arg(metres, 0, 'f', 1)
              .arg(points);
    e.metres = metres;
    e.elapsedSeconds = seconds;
    e.movingSeconds = seconds;
    e.fastestKmh = e.slowestKmh = 12.0;
    e.laps = 1;
    return text.toUtf8();
}

QString paceText(double minutes)
{
    const int64_t s = std::llround(minutes * 60);
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

class SessionImportComposition : public AppCompositionTest
{
protected:
    // A test that chose Finnish leaves the next one in English.
    void TearDown() override
    {
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
        AppCompositionTest::TearDown();
    }

    /// Imports the files as the menu action does: the session ids in order, those already stored.
    using Imported = FilesImported;
    Imported import(const QStringList &paths) { return importFilesAsTheMenuDoes(paths); }

    QString toastTitle() const
    {
        auto toaster = service<VelmoraToaster>();
        return toaster && toaster->hasToast() ? toaster->title() : QString();
    }

    /// "View Session" of the toast; the details once loaded and settled.
    TrainingSessionDetails *viewSession(const QStringList &zoneSections = {})
    {
        auto toaster = service<VelmoraToaster>();
        EXPECT_TRUE(toaster && toaster->hasToast());
        if (!toaster || !toaster->hasToast())
            return nullptr;
        EXPECT_EQ(toaster->actionLabel(), QStringLiteral("View Session"));
        TrainingSessionDetails *details = openNewDetailsView([&] { toaster->triggerAction(); });
        if (!details)
            return nullptr;
        // Sections fill in from their own loads: wait for the ones the checks read.
        EXPECT_TRUE(waitUntil(
            [&] {
                if (details->controller()->isLoadingSettings()
                    || details->section(QStringLiteral("section_laps")) == nullptr)
                    return false;
                for (const QString &name : zoneSections) {
                    QWidget *section = details->section(name);
                    auto *graph
                        = section ? section->findChild<session_details::ZoneGraph *>() : nullptr;
                    if (!graph || graph->bars().empty())
                        return false;
                }
                auto *laps = details->findChild<session_details::SessionLapsTable *>();
                if (!laps || laps->table()->rowCount() == 0)
                    return false;
                return true;
            },
            60000));
        settle();
        return details;
    }

    static QStringList keyFigureTexts(TrainingSessionDetails *details)
    {
        QStringList texts;
        if (QWidget *figures = details->section(QStringLiteral("section_key_figures")))
            for (auto *figure : figures->findChildren<CompactLabeledData *>()) {
                texts << figure->label() << figure->value();
                if (const auto unit = figure->unit())
                    texts << *unit;
            }
        return texts;
    }

    static std::optional<session_details::StatisticRow> statistic(
        TrainingSessionDetails *details, const QString &metric)
    {
        if (auto *table = details->findChild<session_details::MetricStatisticsTable *>())
            for (const auto &row : table->rows())
                if (row.metric == metric)
                    return row;
        return std::nullopt;
    }

    static int zoneShareTotal(TrainingSessionDetails *details, const QString &section)
    {
        QWidget *place = details->section(section);
        auto *graph = place ? place->findChild<session_details::ZoneGraph *>() : nullptr;
        EXPECT_NE(graph, nullptr) << section.toStdString();
        if (!graph)
            return -1;
        double total = 0;
        for (const auto &bar : graph->bars())
            total += bar.percentage;
        return int(std::lround(total));
    }

    void grabBothThemes(TrainingSessionDetails *details, const QString &name)
    {
        auto theme = service<ThemeController>();
        ASSERT_NE(theme, nullptr);
        for (const bool dark : {false, true}) {
            theme->setDarkMode(dark);
            settle();
            saveGrab(window(), name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
            // The whole page, not only what the window shows of it.
            QWidget *page = details->findChild<QWidget *>(QStringLiteral("details_host"));
            saveGrab(page ? page : details,
                name + QStringLiteral("_page")
                    + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
        }
        theme->setDarkMode(false);
        settle();
    }

    static void expectTrackDrawnAndZoomable(
        TrainingSessionDetails *details, size_t positions, const char *name)
    {
        auto *map = details->findChild<TrainingSessionMap *>();
        ASSERT_NE(map, nullptr) << name;
        size_t drawn = 0;
        for (const auto &line : map->polylines())
            drawn += line.points ? line.points->size() : 0;
        EXPECT_GE(drawn, positions) << name;
        ASSERT_GT(map->map()->width(), 300) << name;
        // Framed at the band's real size: the track fills it, it is no dot at a world zoom. A
        // section that loads late may still change the page's width (a scroll bar): the refit
        // for that size comes a turn later.
        waitUntil(
            [&] {
                return map->map()->zoom()
                    == sessionOpeningCamera(map->session(), QSizeF(map->map()->size())).zoom;
            },
            20000);
        EXPECT_DOUBLE_EQ(map->map()->zoom(),
            sessionOpeningCamera(map->session(), QSizeF(map->map()->size())).zoom)
            << name;
        EXPECT_GT(map->map()->zoom(), 9.0) << name;
        auto *zoomIn = map->findChild<QWidget *>(QStringLiteral("mapZoomIn"));
        ASSERT_NE(zoomIn, nullptr);
        const double before = map->map()->zoom();
        click(zoomIn);
        EXPECT_DOUBLE_EQ(map->map()->zoom(), before + 1) << name;
    }
};

} // namespace

TEST_F(SessionImportComposition, a_long_ride_with_power_and_37_laps_reads_as_its_records_say)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    Expected e;
    const QString file = writeReferenceFile(
        QStringLiteral("long-ride.fit"), longRide(DateTime::utc(2026, 6, 6, 5, 0), e));
    const Imported first = import({file});
    ASSERT_EQ(first.ids.size(), 1);
    EXPECT_TRUE(first.alreadyStored.isEmpty());
    EXPECT_EQ(toastTitle(), QStringLiteral("Imported"));
    TrainingSessionDetails *details
        = viewSession({QStringLiteral("section_power_zones"), QStringLiteral("section_hr_zones")});
    ASSERT_NE(details, nullptr);

    const QStringList figures = keyFigureTexts(details);
    EXPECT_TRUE(figures.contains(QString::number(e.metres / 1000, 'f', 2)))
        << figures.join(' ').toStdString();
    EXPECT_TRUE(figures.contains(QStringLiteral("06:00:00"))) << figures.join(' ').toStdString();
    EXPECT_TRUE(figures.contains(QStringLiteral("Edge 1040"))) << figures.join(' ').toStdString();
    // A ride has no pace, neither as a row nor as zones.
    EXPECT_FALSE(statistic(details, QStringLiteral("Pace")));
    EXPECT_FALSE(details->sectionNames().contains(QStringLiteral("section_pace_zones")));
    // Power never passes 116 % of FTP: no second above Z5, and every second in one zone.
    QWidget *power = details->section(QStringLiteral("section_power_zones"));
    ASSERT_NE(power, nullptr);
    auto *powerGraph = power->findChild<session_details::ZoneGraph *>();
    ASSERT_NE(powerGraph, nullptr);
    for (const auto &bar : powerGraph->bars())
        if (bar.label.startsWith(QLatin1String("Z6"))
            || bar.label.startsWith(QLatin1String("Z7"))) {
            EXPECT_EQ(bar.duration.inSeconds(), 0) << bar.label.toStdString();
        }
    EXPECT_EQ(zoneShareTotal(details, QStringLiteral("section_power_zones")), 100);
    EXPECT_EQ(zoneShareTotal(details, QStringLiteral("section_hr_zones")), 100);
    // Each zone's name is painted from its first letter: whole, or cut after a word.
    for (size_t i = 0; i < powerGraph->bars().size(); ++i) {
        const QString whole = powerGraph->bars()[i].label;
        QString shown = powerGraph->shownLabel(i);
        if (shown != whole) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            shown.chop(1);
        }
        EXPECT_TRUE(whole.startsWith(shown)) << shown.toStdString();
        QFont small = powerGraph->font();
        small.setPixelSize(11);
        EXPECT_LE(QFontMetrics(small).horizontalAdvance(powerGraph->shownLabel(i)),
            std::max(60, powerGraph->width() / 2))
            << whole.toStdString();
    }

    // Laps: all 37, Max HR from each lap's samples, every column inside the view, the last lap
    // reachable.
    auto *laps = details->findChild<session_details::SessionLapsTable *>();
    ASSERT_NE(laps, nullptr);
    QTableWidget *table = laps->table();
    ASSERT_EQ(table->rowCount(), e.laps);
    const int maxHr = int(laps->visibleColumns().indexOf(QStringLiteral("maxHr")));
    ASSERT_GE(maxHr, 0);
    int highest = 0;
    for (int r = 0; r < table->rowCount(); ++r) {
        EXPECT_GT(table->item(r, maxHr)->text().toInt(), 0) << r;
        highest = std::max(highest, table->item(r, maxHr)->text().toInt());
    }
    EXPECT_EQ(highest, e.maxHr);
    EXPECT_TRUE(laps->visibleColumns().contains(QStringLiteral("avgPower")));
    int columnsWidth = 0;
    for (int c = 0; c < table->columnCount(); ++c)
        columnsWidth += table->columnWidth(c);
    EXPECT_LE(columnsWidth, table->viewport()->width()) << "columns cut off";
    // The width the figures leave free is shared: the last column gets no more of it than the
    // second one.
    const auto needs = [&](int c) {
        int widest = table->horizontalHeader()->sectionSizeHint(c);
        for (int r = 0; r < table->rowCount(); ++r)
            widest = std::max(
                widest, table->fontMetrics().horizontalAdvance(table->item(r, c)->text()) + 24);
        return widest;
    };
    const int last = table->columnCount() - 1;
    ASSERT_GE(last, 2);
    EXPECT_LE(table->columnWidth(last) - needs(last), table->columnWidth(1) - needs(1) + 32)
        << "the last column stretches over the page";
    // Nothing above the table (the wrapped column chips) pushes it out of its section, once the
    // layouts have taken the sections that came in last.
    const auto insideItsSection = [&] {
        for (QWidget *w = table; w != details->section(QStringLiteral("section_laps"));
             w = w->parentWidget())
            if (!w->parentWidget()->rect().contains(w->geometry()))
                return false;
        return true;
    };
    waitUntil(insideItsSection, 10000);
    for (QWidget *w = table; w != details->section(QStringLiteral("section_laps"));
         w = w->parentWidget())
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
            << w->objectName().toStdString() << " is cut by "
            << w->parentWidget()->objectName().toStdString();
    table->scrollToBottom();
    settle();
    const QRect lastLap = table->visualRect(table->model()->index(table->rowCount() - 1, 0));
    EXPECT_TRUE(table->viewport()->rect().contains(lastLap)) << "the last lap cannot be reached";

    // The sample graph's legend names its variables as people read them (its series come
    // from a load of their own).
    QStringList legend;
    waitUntil(
        [&] {
            legend.clear();
            for (auto *chart : details->findChildren<session_graph::SessionSampleChart *>())
                for (const QString &name : chart->legendNames())
                    if (!legend.contains(name))
                        legend << name;
            return legend.contains(QStringLiteral("Heart Rate"));
        },
        30000);
    EXPECT_TRUE(legend.contains(QStringLiteral("Heart Rate"))) << legend.join(',').toStdString();
    EXPECT_FALSE(legend.contains(QStringLiteral("hr"))) << legend.join(',').toStdString();

    expectTrackDrawnAndZoomable(details, size_t(e.elapsedSeconds), "ride");
    grabBothThemes(details, QStringLiteral("import_long_ride"));
    // The open page follows a switch of language: it is built again, its headings and zone names
    // in Finnish. The zones' names are longer: each is still painted from its first letter.
    QStringList englishZones;
    for (const auto &bar : powerGraph->bars())
        englishZones << bar.label;
    chooseLanguage("fi");
    const QString tehoalueet = QString::fromUtf16(l10n::detPowerZonesCaps.fi);
    ASSERT_TRUE(waitUntil([&] {
        QWidget *section = details->section(QStringLiteral("section_power_zones"));
        auto *title = section
            ? section->findChild<PaintedTextLine *>(QStringLiteral("section_title"))
            : nullptr;
        powerGraph = section ? section->findChild<session_details::ZoneGraph *>() : nullptr;
        return title && title->item()->text() == tehoalueet && powerGraph
            && !details->isLoadingParts();
    }));
    settle();
    ASSERT_EQ(powerGraph->bars().size(), size_t(englishZones.size()));
    ASSERT_TRUE(englishZones[1].startsWith(QStringLiteral("Z2 Endurance")));
    EXPECT_TRUE(powerGraph->bars()[1].label.startsWith(QString::fromUtf8("Z2 Peruskestävyys")))
        << powerGraph->bars()[1].label.toStdString();
    for (size_t i = 0; i < powerGraph->bars().size(); ++i) {
        QString shown = powerGraph->shownLabel(i);
        if (shown.endsWith(QChar(0x2026)))
            shown.chop(1);
        EXPECT_TRUE(powerGraph->bars()[i].label.startsWith(shown)) << shown.toStdString();
    }
    grabBothThemes(details, QStringLiteral("import_long_ride_fi"));
    chooseLanguage("en");
    ASSERT_TRUE(waitUntil([&] {
        QWidget *section = details->section(QStringLiteral("section_power_zones"));
        powerGraph = section ? section->findChild<session_details::ZoneGraph *>() : nullptr;
        return powerGraph && !powerGraph->bars().empty()
            && powerGraph->bars().front().label == englishZones.front()
            && !details->isLoadingParts();
    }));
    settle();

    // The same file again: the toast says so, and its button opens the session.
    const Imported again = import({file});
    EXPECT_EQ(again.alreadyStored, first.ids);
    EXPECT_EQ(toastTitle(), QStringLiteral("Already imported"));
    EXPECT_EQ(
        service<VelmoraToaster>()->message(), QStringLiteral("This session was already imported"));
    EXPECT_NE(viewSession(), nullptr);
}

TEST_F(SessionImportComposition,
    runs_across_both_clock_changes_and_a_tcx_run_show_their_time_distance_pace_and_track)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    struct Case
    {
        const char *name;
        QString file;
        Expected e;
        bool hasAltitude = false;
    };
    std::vector<Case> cases(3);
    // Helsinki moves to summer time at 03:00 on 29 March and back at 04:00 on 25 October 2026:
    // each run spans the change, an hour on the watch either way.
    cases[0].name = "spring";
    cases[0].file = writeReferenceFile(
        QStringLiteral("spring.fit"), run(DateTime::utc(2026, 3, 29, 0, 30), cases[0].e));
    cases[1].name = "autumn";
    cases[1].file = writeReferenceFile(
        QStringLiteral("autumn.fit"), run(DateTime::utc(2026, 10, 25, 0, 30), cases[1].e));
    cases[2].name = "tcx";
    cases[2].file = writeReferenceFile(
        QStringLiteral("run.tcx"), tcxRun(DateTime::utc(2026, 5, 10, 6, 0), cases[2].e));
    cases[2].hasAltitude = true;
    for (Case &c : cases) {
        const Imported imported = import({c.file});
        ASSERT_EQ(imported.ids.size(), 1) << c.name;
        TrainingSessionDetails *details = viewSession(
            {QStringLiteral("section_pace_zones"), QStringLiteral("section_hr_zones")});
        ASSERT_NE(details, nullptr) << c.name;
        const Expected &e = c.e;
        const QStringList figures = keyFigureTexts(details);
        EXPECT_TRUE(figures.contains(QString::number(e.metres / 1000, 'f', 2)))
            << c.name << ": " << figures.join(' ').toStdString();
        const int h = e.elapsedSeconds / 3600, m = e.elapsedSeconds / 60 % 60;
        EXPECT_TRUE(figures.contains(QStringLiteral("%1:%2:00")
                                         .arg(h, 2, 10, QLatin1Char('0'))
                                         .arg(m, 2, 10, QLatin1Char('0'))))
            << c.name << ": " << figures.join(' ').toStdString();
        const auto pace = statistic(details, QStringLiteral("Pace"));
        ASSERT_TRUE(pace) << c.name;
        EXPECT_EQ(pace->avg, paceText((e.movingSeconds / 60.0) / (e.metres / 1000))) << c.name;
        EXPECT_EQ(pace->max, paceText(60 / e.fastestKmh)) << c.name;
        EXPECT_EQ(pace->min, paceText(60 / e.slowestKmh)) << c.name;
        EXPECT_EQ(zoneShareTotal(details, QStringLiteral("section_pace_zones")), 100) << c.name;
        EXPECT_EQ(zoneShareTotal(details, QStringLiteral("section_hr_zones")), 100) << c.name;
        if (c.hasAltitude) {
            const auto altitude = statistic(details, QStringLiteral("Altitude"));
            ASSERT_TRUE(altitude) << c.name;
            EXPECT_EQ(altitude->max, QStringLiteral("42")) << c.name;
            EXPECT_EQ(altitude->min, QStringLiteral("18")) << c.name;
            auto *map = details->findChild<TrainingSessionMap *>();
            ASSERT_NE(map, nullptr);
            EXPECT_NE(map->elevationProfile(), nullptr) << c.name;
        }
        expectTrackDrawnAndZoomable(details, size_t(e.elapsedSeconds), c.name);
        grabBothThemes(details, QStringLiteral("import_") + QLatin1String(c.name));
    }
    // The TCX file again: it is kept as stored, and the toast says it was imported before.
    const Imported again = import({cases[2].file});
    EXPECT_EQ(again.alreadyStored.size(), 1);
    EXPECT_EQ(toastTitle(), QStringLiteral("Already imported"));
    EXPECT_NE(viewSession(), nullptr);
}

// Files as watches and other programs write them, with heart rate and speed but no load of
// their own: each session's details have a TRAINING LOAD section with a load above 0.
class RealFilesLoad : public SessionImportComposition, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RealFilesLoad, real_files_show_their_training_load)
{
    // With the wizard's own maximum heart rate and FTP, or with the fixture's finished profile.
    const bool throughWizard = GetParam();
    ASSERT_NE(startApp({.size = QSize(1600, 1000), .completeOnboarding = !throughWizard}), nullptr);
    if (throughWizard) {
        auto *wizard = root()->findChild<OnboardingWizardScreen *>();
        ASSERT_NE(wizard, nullptr);
        wizard->controller()->setMaxHeartRate(186);
        wizard->controller()->setFtp(240);
        std::optional<bool> completed;
        wizard->controller()->completeOnboarding(
            QStringLiteral("en"), [&](VoidResult r) { completed = r.isSuccess(); });
        ASSERT_TRUE(waitUntil([&] { return completed.has_value(); }, 20000));
        ASSERT_TRUE(*completed);
        ASSERT_TRUE(waitUntil([&] { return navigation() != nullptr; }, 20000));
    }
    QFile fixture(QStringLiteral(VELMORA_TEST_FIXTURES "/run_1h.fit.gz"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly)) << "the one-hour run is missing";
    const QByteArray fit = gunzip(fixture.readAll());
    ASSERT_FALSE(fit.isEmpty());
    Expected tcx;
    const struct
    {
        const char *name;
        QString file;
    } cases[] = {
        {"run_1h.fit", writeReferenceFile(QStringLiteral("run_1h.fit"), fit)},
        {"run.tcx",
            writeReferenceFile(
                QStringLiteral("run.tcx"), tcxRun(DateTime::utc(2026, 5, 10, 6, 0), tcx))},
    };
    // Chosen together, as a user picks them, then each opened as a table row opens it.
    const Imported imported = import({cases[0].file, cases[1].file});
    ASSERT_EQ(imported.ids.size(), 2);
    auto opener = service<SessionDetailsOpener>();
    ASSERT_TRUE(opener && opener->open);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.name);
        TrainingSessionDetails *details
            = openNewDetailsView([&] { opener->open(imported.ids[qsizetype(i)]); });
        ASSERT_NE(details, nullptr);
        ASSERT_TRUE(waitUntil([&] {
            auto *load = details->findChild<session_details::SessionEffortSection *>();
            return load && !load->isLoading() && load->isVisible();
        })) << "no TRAINING LOAD section";
        auto *load = details->findChild<session_details::SessionEffortSection *>();
        EXPECT_GT(load->totalEffort(), 1.0);
        if (auto *scroll = details->findChild<QScrollArea *>())
            scroll->ensureWidgetVisible(load);
        grabBothThemes(details,
            QStringLiteral("training_load_") + QLatin1String(c.name)
                + (throughWizard ? QStringLiteral("_wizard") : QString()));
    }
}

// A first start whose wizard was skipped, then one TCX run: Explore ▸ Sessions shows the
// session's figures in their columns, not only its date and tags.
INSTANTIATE_TEST_SUITE_P(Profiles, RealFilesLoad, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? "set_in_the_wizard" : "finished_profile"; });

// The same files opened as the sessions table opens a row (its menu's "Open Details"): each
// page has its TRAINING LOAD section too, not only a page opened from the import's notice.
TEST_F(SessionImportComposition, real_files_opened_from_the_sessions_table_show_their_training_load)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    QFile fixture(QStringLiteral(VELMORA_TEST_FIXTURES "/run_1h.fit.gz"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly)) << "the one-hour run is missing";
    Expected ride, tcx;
    const QStringList names {
        QStringLiteral("run_1h.fit"), QStringLiteral("ride_6h.fit"), QStringLiteral("run.tcx")};
    const Imported imported = import({writeReferenceFile(names[0], gunzip(fixture.readAll())),
        writeReferenceFile(names[1], longRide(DateTime::utc(2026, 5, 9, 6, 0), ride)),
        writeReferenceFile(names[2], tcxRun(DateTime::utc(2026, 5, 10, 6, 0), tcx))});
    ASSERT_EQ(imported.ids.size(), 3);
    auto *explorer = qobject_cast<SessionExplorerPageWithDrawer *>(showPage(1));
    ASSERT_NE(explorer, nullptr);
    for (qsizetype i = 0; i < imported.ids.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        std::optional<std::vector<VelmoraMenuItem>> items;
        buildSessionContextMenuItems(*explorer->state(), explorer->sessions()->table(),
            ValueMap {{"id", Value(imported.ids[i])}}, [&](Result<std::vector<VelmoraMenuItem>> r) {
                items = r.isSuccess() ? r.value() : std::vector<VelmoraMenuItem> {};
            });
        ASSERT_TRUE(waitUntil([&] { return items.has_value(); }));
        auto open = std::find_if(items->begin(), items->end(), [](const VelmoraMenuItem &item) {
            return item.label == QStringLiteral("Open Details");
        });
        ASSERT_NE(open, items->end());
        // Whichever page the row opens, once it has its samples and its sections are placed.
        const auto before = root()->findChildren<TrainingSessionDetails *>();
        open->onTap();
        TrainingSessionDetails *details = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                details = nullptr;
                for (auto *d : root()->findChildren<TrainingSessionDetails *>())
                    if (!before.contains(d) && d->isVisible() && !d->isWaitingForSamples()
                        && !d->controller()->isLoadingSettings()
                        && d->section(QStringLiteral("section_laps")))
                        details = d;
                return details != nullptr;
            },
            60000));
        settle();
        auto *load = details->findChild<session_details::SessionEffortSection *>();
        ASSERT_NE(load, nullptr) << "no TRAINING LOAD section";
        ASSERT_TRUE(waitUntil([&] { return !load->isLoading() && load->isVisible(); }));
        EXPECT_GT(load->totalEffort(), 1.0);
        // The file's source as the sessions table names it, also once the samples are in.
        const QStringList figures = keyFigureTexts(details);
        const qsizetype source = figures.indexOf(QStringLiteral("Integration"));
        ASSERT_GE(source, 0) << figures.join(u'|').toStdString();
        const QString shownSource[]
            = {QStringLiteral("Garmin Connect"), {}, QStringLiteral("Unknown")};
        if (!shownSource[i].isEmpty()) {
            EXPECT_EQ(figures.value(source + 1), shownSource[i]);
        }
        if (auto *scroll = details->findChild<QScrollArea *>())
            scroll->ensureWidgetVisible(load);
        grabBothThemes(details, QStringLiteral("training_load_from_the_table_") + names[i]);
    }
}

// The one-hour run as its FIT file and as the TCX file written from it: both score the same
// load (from the pace, for a run), and so does the TCX without its heart rate; figures the
// files do not carry (the FIT file's calories, that TCX's heart rate) are stored as none.
TEST_F(SessionImportComposition, one_run_as_fit_and_as_tcx_scores_the_same_load)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    const auto fixture = [](const char *name) {
        QFile file(QStringLiteral(VELMORA_TEST_FIXTURES "/") + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return gunzip(file.readAll());
    };
    const QByteArray fit = fixture("run_1h.fit.gz");
    // A day later than the FIT file: the same start would make it the same session.
    const QString tcx = QString::fromUtf8(fixture("run_1h.tcx.gz"))
                            .replace(QStringLiteral("2026-03-29T"), QStringLiteral("2026-03-30T"));
    ASSERT_FALSE(fit.isEmpty());
    ASSERT_TRUE(tcx.contains(QStringLiteral("<HeartRateBpm")));
    ASSERT_TRUE(tcx.contains(QStringLiteral("2026-03-30T")));
    // The same file without a belt, a day earlier so that it is a run of its own.
    QString noHr = tcx;
    noHr.remove(QRegularExpression(QStringLiteral(
        "<(Average|Maximum)?HeartRateBpm[^>]*>\\s*<Value>\\d+</Value>\\s*</(Average|Maximum)?"
        "HeartRateBpm>")));
    noHr.replace(QStringLiteral("2026-03-30T"), QStringLiteral("2026-03-28T"));
    ASSERT_FALSE(noHr.contains(QStringLiteral("HeartRateBpm")));
    const Imported imported = import({writeReferenceFile(QStringLiteral("run_1h.fit"), fit),
        writeReferenceFile(QStringLiteral("run_1h.tcx"), tcx.toUtf8()),
        writeReferenceFile(QStringLiteral("run_1h_no_hr.tcx"), noHr.toUtf8())});
    ASSERT_EQ(imported.ids.size(), 3) << imported.ids.join(u',').toStdString() << " / "
                                      << imported.alreadyStored.join(u',').toStdString();

    auto opener = service<SessionDetailsOpener>();
    ASSERT_TRUE(opener && opener->open);
    std::vector<double> loads;
    for (const QString &id : imported.ids) {
        SCOPED_TRACE(id.toStdString());
        TrainingSessionDetails *details = openNewDetailsView([&] { opener->open(id); });
        ASSERT_NE(details, nullptr);
        session_details::SessionEffortSection *load = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            load = details->findChild<session_details::SessionEffortSection *>();
            return load && !load->isLoading() && load->isVisible();
        })) << "no TRAINING LOAD section";
        loads.push_back(load->totalEffort());
        // The run counts in the fatigue it shows: the day after it holds its load.
        const auto &impact = load->snapshots();
        ASSERT_TRUE(impact.before && impact.after);
        EXPECT_NEAR(
            impact.after->dailyEffort - impact.before->dailyEffort, load->totalEffort(), 0.05)
            << "before " << impact.before->dailyEffort << ", after " << impact.after->dailyEffort;
        EXPECT_GT(impact.after->atl, impact.before->atl);
    }
    std::printf("load of the run: FIT %.1f, TCX %.1f, TCX without heart rate %.1f\n", loads[0],
        loads[1], loads[2]);
    ASSERT_GT(loads[0], 1.0);
    EXPECT_NEAR(loads[1], loads[0], loads[0] * 0.05);
    EXPECT_NEAR(loads[2], loads[0], loads[0] * 0.05);

    auto db = service<VelmoraDatabase>();
    ASSERT_NE(db, nullptr);
    const auto figure = [&](const QString &table, const QString &column, const QString &id) {
        const QString key = table == QLatin1String("training_sessions")
            ? QStringLiteral("id")
            : QStringLiteral("session_id");
        auto rows = db->select(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, key), {Value(id)});
        EXPECT_TRUE(rows.isSuccess() && !rows.value().isEmpty());
        return rows.isSuccess() && !rows.value().isEmpty() ? rows.value().front().value(column)
                                                           : Value(QStringLiteral("no row"));
    };
    // The FIT file carries no calories; the TCX file without a belt no heart rate.
    EXPECT_TRUE(figure("training_sessions", "calories_total", imported.ids[0]).isNull());
    for (const char *column : {"hr_average", "hr_max"}) {
        EXPECT_TRUE(figure("training_sessions", column, imported.ids[2]).isNull()) << column;
        EXPECT_TRUE(figure("training_session_laps", column, imported.ids[2]).isNull()) << column;
    }
}

// A FIT run and a TCX run of today, which carry no load of their own, on the running dashboard
// made for their source: the weekly chart's load is the effort the program scored for them,
// and its hover labels name each figure, in English and in Finnish.
TEST_F(SessionImportComposition, the_weekly_running_chart_shows_the_scored_load_by_name)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    const DateTime today = DateTime::nowLocal().startOfDay();
    Expected fitRun, tcx;
    const Imported imported
        = import({writeReferenceFile(QStringLiteral("today.fit"), run(today, fitRun)),
            writeReferenceFile(QStringLiteral("today.tcx"),
                tcxRun(today.add(Duration::seconds(3700)).toUtc(), tcx))});
    ASSERT_EQ(imported.ids.size(), 2);
    // What the two sessions' details give as their efforts.
    double scored = 0;
    auto opener = service<SessionDetailsOpener>();
    ASSERT_TRUE(opener && opener->open);
    for (const QString &id : imported.ids) {
        TrainingSessionDetails *details = openNewDetailsView([&] { opener->open(id); });
        ASSERT_NE(details, nullptr);
        session_details::SessionEffortSection *load = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            load = details->findChild<session_details::SessionEffortSection *>();
            return load && !load->isLoading();
        }));
        EXPECT_GT(load->totalEffort(), 1.0);
        scored += load->totalEffort();
    }
    auto home = service<HomePageController>();
    ASSERT_NE(home, nullptr);
    for (const char *language : {"en", "fi"}) {
        SCOPED_TRACE(language);
        chooseLanguage(language);
        const QString name = premadeTemplateDisplayName(kPremadeRunning, QLatin1String(language));
        bool done = false;
        home->addDashboards(
            {{name, getPremadeDashboards(QString(), QStringLiteral("polar"))[0].second}},
            [&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        done = false;
        home->switchToDashboard(name, false, [&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        QWidget *page = showPage(page::home);
        ASSERT_NE(page, nullptr);
        const QString loadName = tx(l10n::premadeMetricNameLoad);
        BasicGraphWidget *weekly = nullptr;
        const GraphPlotSeries *load = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            weekly = nullptr;
            load = nullptr;
            for (auto *graph : page->findChildren<BasicGraphWidget *>())
                if (graph->isVisible())
                    for (const GraphPlotSeries &s : graph->plotSeries())
                        if (s.name == loadName && !s.values.empty()) {
                            weekly = graph;
                            load = &s;
                        }
            return load != nullptr && weekly->isPictureCurrent();
        })) << "no load series on the running dashboard";
        double shown = 0;
        for (const auto &v : load->values)
            shown += v.value_or(0);
        EXPECT_NEAR(shown, scored, 0.01);
        ASSERT_FALSE(load->xs.empty());
        const auto px = weekly->pixelOf(load->xs.back(), load->ys.back().value_or(0), true);
        ASSERT_TRUE(px);
        weekly->showTrackballAtPixel(*px);
        const QString texts = weekly->trackballTexts().join(u'\n');
        EXPECT_TRUE(texts.contains(loadName + QStringLiteral(": "))) << texts.toStdString();
        EXPECT_FALSE(texts.contains(QStringLiteral("training."))) << texts.toStdString();
        EXPECT_TRUE(texts.contains(tx(l10n::metricNameDistance) + QStringLiteral(": ")))
            << texts.toStdString();
        weekly->hideTrackball();
        auto theme = service<ThemeController>();
        ASSERT_NE(theme, nullptr);
        for (const bool dark : {false, true}) {
            // A theme builds the tiles again: the chart is found anew and hovered at today.
            theme->setDarkMode(dark);
            ASSERT_TRUE(waitUntil([&] {
                weekly = nullptr;
                for (auto *graph : page->findChildren<BasicGraphWidget *>())
                    if (graph->isVisible() && graph->builtDark() == dark
                        && graph->isPictureCurrent())
                        for (const GraphPlotSeries &s : graph->plotSeries())
                            if (s.name == loadName && !s.values.empty())
                                weekly = graph;
                return weekly != nullptr;
            }));
            const GraphPlotSeries &shownLoad = *std::find_if(weekly->plotSeries().begin(),
                weekly->plotSeries().end(), [&](const auto &s) { return s.name == loadName; });
            if (auto at
                = weekly->pixelOf(shownLoad.xs.back(), shownLoad.ys.back().value_or(0), true))
                weekly->showTrackballAtPixel(*at);
            // The tile itself: the details windows opened above float over the home page.
            saveGrab(weekly->parentWidget() ? weekly->parentWidget() : weekly,
                QStringLiteral("running_dashboard_load_%1_%2")
                    .arg(QLatin1String(language), dark ? u"dark" : u"light"));
            weekly->hideTrackball();
        }
        theme->setDarkMode(false);
        settle();
    }
    chooseLanguage("en");
}

TEST_F(SessionImportComposition, a_skipped_wizard_and_one_tcx_file_give_the_explorer_its_columns)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000), .completeOnboarding = false}), nullptr);
    auto *wizard = root()->findChild<OnboardingWizardScreen *>();
    ASSERT_NE(wizard, nullptr);
    QWidget *skip = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (skip = visibleWidget(QStringLiteral("onboarding_skip_button"))); }));
    click(skip);
    ASSERT_TRUE(waitUntil(
        [&] { return wizard->controller()->currentStep() == OnboardingController::lastStep; }));
    settle();
    VelmoraButton *finish = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QWidget *steps = visibleWidget(QStringLiteral("StepNavigationButtons"));
        return steps && (finish = steps->findChild<VelmoraButton *>());
    }));
    click(finish);
    ASSERT_TRUE(waitUntil([&] { return navigation() != nullptr; }, 20000));
    settle();

    // The page is opened once before the import, as a curious user would.
    auto *explorer = qobject_cast<SessionExplorerPageWithDrawer *>(showPage(1));
    ASSERT_NE(explorer, nullptr);
    SessionExplorerState &state = *explorer->state();
    ASSERT_TRUE(waitUntil([&] { return !state.isLoading() && state.loadsFinished() > 0; }));
    Expected e;
    const Imported imported = import({writeReferenceFile(QStringLiteral("run.tcx"),
        tcxRun(DateTime::nowUtc().subtract(Duration::seconds(7200)), e))});
    ASSERT_EQ(imported.ids.size(), 1);
    showPage(0);
    settle();
    explorer = qobject_cast<SessionExplorerPageWithDrawer *>(showPage(1));
    ASSERT_NE(explorer, nullptr);
    VelmoraDataTableWithColumnSelector *table = explorer->sessions()->table();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(waitUntil([&] {
        return !explorer->state()->isLoading() && explorer->state()->sessionRows().size() == 1
            && table->selectedColumns().size() >= 3;
    })) << table->selectedColumns().join(u',').toStdString()
        << " state " << explorer->state()->selectedColumns().join(u',').toStdString() << " rows "
        << explorer->state()->sessionRows().size() << " loading " << explorer->state()->isLoading();
    for (const char *column : {"type", "distance", "duration"})
        EXPECT_TRUE(table->selectedColumns().contains(QString::fromLatin1(column)))
            << column << " in " << table->selectedColumns().join(u',').toStdString();
    // The row holds the figures its columns name.
    const ValueMap &row = explorer->state()->sessionRows().front();
    for (const char *column : {"type", "distance", "duration"})
        EXPECT_FALSE(row.value(QString::fromLatin1(column)).isNull()) << column;
    saveGrab(window(), QStringLiteral("explorer_after_skipped_wizard_and_tcx"));
}

TEST_F(SessionImportComposition, a_batch_says_how_many_were_new_and_its_button_stays_ten_seconds)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    Expected e;
    QStringList files;
    for (int day = 1; day <= 4; ++day)
        files << writeReferenceFile(
            QStringLiteral("run%1.fit").arg(day), run(DateTime::utc(2026, 4, day, 6, 0), e));
    ASSERT_EQ(import({files[1]}).ids.size(), 1);

    // Four files, one of them stored before.
    auto toaster = service<VelmoraToaster>();
    ASSERT_NE(toaster, nullptr);
    QElapsedTimer shown;
    quint64 serial = 0;
    QObject guard;
    QObject::connect(toaster.get(), &VelmoraToaster::toastChanged, &guard, [&] {
        if (toaster->hasToast() && toaster->serial() != serial) {
            serial = toaster->serial();
            shown.start();
        }
    });
    const Imported batch = import(files);
    EXPECT_EQ(batch.ids.size(), 4);
    EXPECT_EQ(batch.alreadyStored.size(), 1);
    EXPECT_EQ(toastTitle(), QStringLiteral("Imported"));
    EXPECT_EQ(toaster->message(), QStringLiteral("3 sessions imported, 1 was already imported"));
    EXPECT_EQ(toaster->actionLabel(), QStringLiteral("View Session"));
    saveGrab(window(), QStringLiteral("import_batch_toast"));

    // The button is still there well after the plain toasts' five seconds, and goes by itself.
    const quint64 batchToast = toaster->serial();
    QTest::qWait(VelmoraToaster::durationMs + 1000 - int(shown.elapsed()));
    EXPECT_TRUE(toaster->hasToast() && toaster->serial() == batchToast);
    EXPECT_EQ(toaster->actionLabel(), QStringLiteral("View Session"));
    ASSERT_TRUE(waitUntil([&] { return !toaster->hasToast(); }, 15000));
    // A coarse timer may end up to a twentieth early; still twice the plain toasts' time.
    EXPECT_GE(shown.elapsed(), VelmoraToaster::actionDurationMs * 9 / 10);

    // Four new files at once name their count; the three already stored say so.
    files.clear();
    for (int day = 10; day <= 13; ++day)
        files << writeReferenceFile(
            QStringLiteral("run%1.fit").arg(day), run(DateTime::utc(2026, 4, day, 6, 0), e));
    EXPECT_EQ(import(files).ids.size(), 4);
    EXPECT_EQ(toaster->message(), QStringLiteral("4 sessions imported successfully"));
    EXPECT_EQ(import(files.mid(0, 3)).alreadyStored.size(), 3);
    EXPECT_EQ(toastTitle(), QStringLiteral("Already imported"));
    EXPECT_EQ(toaster->message(), QStringLiteral("These 3 sessions were already imported"));
}

// A TCX file past the reader's bounds is refused without being read through, and the toast
// says why, in the interface's language, beside the file imported with it.
TEST_F(
    SessionImportComposition, a_tcx_file_past_the_readers_bounds_is_refused_and_the_toast_says_why)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    QByteArray elements;
    elements.reserve(4'100'000 * 4);
    for (int i = 0; i < 4'100'000; ++i)
        elements += "<a/>";
    const QString tooMany = writeReferenceFile(QStringLiteral("too-many.tcx"),
        "<TrainingCenterDatabase><Activities>" + elements
            + "</Activities></TrainingCenterDatabase>");
    Expected e;
    const QString good = writeReferenceFile(
        QStringLiteral("run.tcx"), tcxRun(DateTime::utc(2026, 5, 10, 6, 0), e));
    auto toaster = service<VelmoraToaster>();
    ASSERT_NE(toaster, nullptr);

    EXPECT_EQ(import({good, tooMany}).ids.size(), 1);
    EXPECT_EQ(toastTitle(), QStringLiteral("Imported"));
    EXPECT_EQ(toaster->message(),
        QStringLiteral(
            "Session imported successfully. Could not import: too-many.tcx. Too large to "
            "read (a TCX file over 4 million elements, 256 levels of nesting or 4,096 "
            "characters in one value; a FIT file over 200,000 records, 1.5 million samples, "
            "100 sessions or 4 million messages): too-many.tcx"));
    saveGrab(window(), QStringLiteral("import_too_large_toast_en"));

    // A FIT recording past the decoder's bounds says the same, and stores nothing.
    FitShape longer;
    longer.fields = FitShape::Records::heartRate;
    longer.records = kMaxFitRecordMessages + 1;
    const QString tooLong
        = writeReferenceFile(QStringLiteral("too-long.fit"), writeFitShape(longer));
    EXPECT_TRUE(import({tooLong}).ids.isEmpty());
    EXPECT_EQ(toastTitle(), QStringLiteral("Import failed"));
    EXPECT_EQ(toaster->message(),
        QStringLiteral("Could not import: too-long.fit. Too large to read (a TCX file over 4 "
                       "million elements, 256 levels of nesting or 4,096 characters in one "
                       "value; a FIT file over 200,000 records, 1.5 million samples, 100 "
                       "sessions or 4 million messages): too-long.fit"));
    saveGrab(window(), QStringLiteral("import_fit_too_large_toast_en"));

    chooseLanguage("fi");
    EXPECT_TRUE(import({tooMany}).ids.isEmpty());
    EXPECT_EQ(toastTitle(), QStringLiteral("Tuonti epäonnistui"));
    EXPECT_EQ(toaster->message(),
        QStringLiteral(
            "Tuonti epäonnistui: too-many.tcx. Liian suuri luettavaksi (TCX-tiedosto yli 4 "
            "miljoonaa elementtiä, 256 sisäkkäistä tasoa tai 4 096 merkkiä yhdessä arvossa; "
            "FIT-tiedosto yli 200 000 tallennetta, 1,5 miljoonaa näytettä, 100 osuutta tai 4 "
            "miljoonaa viestiä): too-many.tcx"));
    saveGrab(window(), QStringLiteral("import_too_large_toast_fi"));
    chooseLanguage("en");
}

// An ultra event recorded for two days at one second is imported whole, every record's samples
// stored; a file of a thousand separate sessions is refused as too large to read, not imported
// as one activity of a week.
TEST_F(SessionImportComposition,
    a_two_day_recording_is_imported_whole_and_a_file_of_many_sessions_refused)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    FitShape ultra;
    ultra.records = 2 * 86'400;
    const QString twoDays = writeReferenceFile(QStringLiteral("ultra.fit"), writeFitShape(ultra));
    FitShape separate;
    separate.fields = FitShape::Records::heartRate;
    separate.records = 100'000;
    separate.recordsPerLap = 100;
    separate.sessions = 1000;
    const QString many = writeReferenceFile(QStringLiteral("week.fit"), writeFitShape(separate));
    auto toaster = service<VelmoraToaster>();
    ASSERT_NE(toaster, nullptr);

    const auto imported = import({twoDays, many});
    ASSERT_EQ(imported.ids.size(), 1);
    EXPECT_EQ(toaster->message(),
        QStringLiteral("Session imported successfully. Could not import: week.fit. Too large to "
                       "read (a TCX file over 4 million elements, 256 levels of nesting or 4,096 "
                       "characters in one value; a FIT file over 200,000 records, 1.5 million "
                       "samples, 100 sessions or 4 million messages): week.fit"));
    auto samples = service<DuckDBService>();
    ASSERT_NE(samples, nullptr);
    auto counted = samples->executeWithConnection([](DuckDBConnection &c) {
        return c.query(QStringLiteral(
            "SELECT m.sqlite_session_id, count(*), count(s.hr) FROM training_samples s JOIN "
            "session_mapping m USING (duckdb_session_id) GROUP BY 1"));
    });
    ASSERT_TRUE(counted.isSuccess()) << counted.error().message.toStdString();
    ASSERT_EQ(counted.value().rows.size(), 1u);
    EXPECT_EQ(counted.value().rows.front()[0].toString(), imported.ids.front());
    EXPECT_EQ(counted.value().rows.front()[1].toInt(), ultra.records);
    EXPECT_EQ(counted.value().rows.front()[2].toInt(), ultra.records);
}

// A file that is no FIT or TCX file, or one cut short, is refused and the toast says why, in
// the language shown.
TEST_F(SessionImportComposition, a_bad_file_is_refused_and_the_toast_says_why_in_each_language)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    const QString text
        = writeReferenceFile(QStringLiteral("bad.fit"), QByteArray("not a recording\n"));
    FitShape shape;
    shape.fields = FitShape::Records::heartRate;
    shape.records = 2000;
    const QByteArray whole = writeFitShape(shape);
    ASSERT_GT(whole.size(), 5000);
    const QString cut = writeReferenceFile(QStringLiteral("cut.fit"), whole.left(5000));
    const QString tcx
        = writeReferenceFile(QStringLiteral("bad.tcx"), QByteArray("<TrainingCenterDatabase>"));
    auto toaster = service<VelmoraToaster>();
    ASSERT_NE(toaster, nullptr);

    struct Case
    {
        const char *language;
        QString title;
        QStringList reasons;
    };
    const Case cases[] = {
        {"en", QStringLiteral("Import failed"),
            {QStringLiteral("bad.fit is not a valid FIT file"),
                QStringLiteral("cut.fit is not a valid FIT file"),
                QStringLiteral("bad.tcx is not a valid TCX file")}},
        {"fi", QStringLiteral("Tuonti epäonnistui"),
            {QStringLiteral("bad.fit ei ole kelvollinen FIT-tiedosto"),
                QStringLiteral("cut.fit ei ole kelvollinen FIT-tiedosto"),
                QStringLiteral("bad.tcx ei ole kelvollinen TCX-tiedosto")}},
    };
    const auto saysWhy = [&](const Case &c) {
        EXPECT_EQ(toastTitle(), c.title) << c.language;
        for (const QString &reason : c.reasons)
            EXPECT_TRUE(toaster->message().contains(reason))
                << c.language << ": " << toaster->message().toStdString();
    };
    for (const Case &c : cases) {
        chooseLanguage(c.language);
        EXPECT_TRUE(import({text, cut, tcx}).ids.isEmpty()) << c.language;
        saysWhy(c);
        saveGrab(window(), QStringLiteral("import_bad_file_toast_") + QLatin1String(c.language));
    }
    chooseLanguage("en");
}

// A file whose own messages disagree is imported whole and the toast says so; a plan is refused
// as a plan; both in the interface's language.
TEST_F(SessionImportComposition, the_toast_says_what_the_reader_met_in_each_file)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    const QString leg
        = writeReferenceFile(QStringLiteral("multisport.fit"), test::fitLapBeforeItsSession());
    const QString plan = writeReferenceFile(QStringLiteral("plan.fit"), test::fitWorkoutFile());
    const QString two = writeReferenceFile(QStringLiteral("two.fit"), test::fitChainedActivities());
    auto toaster = service<VelmoraToaster>();
    ASSERT_NE(toaster, nullptr);

    EXPECT_EQ(import({leg, plan}).ids.size(), 1);
    EXPECT_EQ(toastTitle(), QStringLiteral("Imported"));
    EXPECT_EQ(toaster->message().toStdString(),
        std::string("Session imported successfully. Could not import: plan.fit. multisport.fit: "
                    "its laps and sessions disagree; every lap was kept, its session widened "
                    "to hold it. plan.fit holds a workout, not an activity"));
    saveGrab(window(), QStringLiteral("import_reader_notes_toast_en"));

    chooseLanguage("fi");
    EXPECT_EQ(import({two}).ids.size(), 1);
    EXPECT_EQ(toastTitle(), QStringLiteral("Tuotu"));
    EXPECT_EQ(toaster->message().toStdString(),
        std::string("Harjoitus tuotu onnistuneesti. two.fit: sen 2 suorituksesta luettiin "
                    "vain ensimmäinen"));
    saveGrab(window(), QStringLiteral("import_reader_notes_toast_fi"));
    chooseLanguage("en");
}

// An import sets the sample store for bulk writes while it runs; once it is over the store's
// buffer pool holds its own memory limit again, not the import's cap, or a large write later
// (a year of minute heart rate, a restore) would fail for want of memory.
TEST_F(SessionImportComposition, an_import_leaves_the_sample_store_its_memory_limit)
{
    ASSERT_NE(startApp(), nullptr);
    auto samples = service<DuckDBService>();
    ASSERT_NE(samples, nullptr);
    const auto poolLimit = [&] {
        auto r = samples->executeWithConnection([](DuckDBConnection &c) {
            return c.query(QStringLiteral("SELECT memory_limit FROM pragma_database_size() "
                                          "WHERE database_name = current_database()"));
        });
        return r.isSuccess() && !r.value().rows.empty()
            ? r.value().rows.front().front().toString().toStdString()
            : std::string("?");
    };
    const std::string before = poolLimit();
    ASSERT_NE(before, "?");
    Expected e;
    const QStringList files {
        writeReferenceFile(QStringLiteral("first.fit"), run(DateTime::utc(2026, 5, 3, 6, 0), e)),
        writeReferenceFile(QStringLiteral("second.fit"), run(DateTime::utc(2026, 5, 4, 6, 0), e))};
    for (const QString &file : files) {
        ASSERT_EQ(import({file}).ids.size(), 1);
        EXPECT_EQ(poolLimit(), before) << file.toStdString();
    }
}

// The ride pages' comparison curves are kept between pages, and a save of a new ride shows in
// the next page's all-time curve: the second ride's page shows its own higher best, not the
// curve the first ride's page read.
TEST_F(SessionImportComposition, a_new_rides_best_shows_in_the_next_pages_all_time_curve)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    const auto allTimeAt = [](TrainingSessionDetails *details, int duration) -> double {
        session_details::SessionPowerCurveSection *curve = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                curve = details->findChild<session_details::SessionPowerCurveSection *>();
                return curve && curve->chart();
            },
            60000));
        if (!curve || !curve->chart())
            return -1;
        for (const auto &series : curve->chart()->series())
            if (series.label == QLatin1String("All-Time"))
                for (const PowerCurvePoint &p : series.points)
                    if (p.durationSeconds == duration)
                        return p.avgPowerW;
        return -1;
    };
    ASSERT_EQ(import({writeReferenceFile(QStringLiteral("easy.fit"),
                         steadyRide(DateTime::utc(2024, 3, 2, 7, 0), 200))})
                  .ids.size(),
        1);
    TrainingSessionDetails *easy = viewSession();
    ASSERT_NE(easy, nullptr);
    EXPECT_NEAR(allTimeAt(easy, 300), 200, 1e-6);
    ASSERT_EQ(import({writeReferenceFile(QStringLiteral("hard.fit"),
                         steadyRide(DateTime::utc(2024, 3, 9, 7, 0), 300))})
                  .ids.size(),
        1);
    TrainingSessionDetails *hard = viewSession();
    ASSERT_NE(hard, nullptr);
    EXPECT_NE(hard, easy);
    EXPECT_NEAR(allTimeAt(hard, 300), 300, 1e-6);
}

} // namespace velmora::test
