// The efficiency section's charts: their pure rules in tables, and the views drawn over handed
// values in both themes.
#include "kit/graph_views/simple/simple_graph.h"
#include "kit/ui_kit/chart_painter/chart_picture_view.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "support/wait_until.h"
#include "views/session_details/view/efficiency_view_rules.h"
#include "views/session_details/view/efficiency_views.h"
#include "views/session_details/view/session_details_sections.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace session_details;

// One point a second, with output falling by 0.01 and heart rate rising by 0.02 each time.
// elapsedSeconds equals the index, so a test can read from a drawn point which one was picked.
// Point 249, for example, has 67.51 and 79.98.
std::vector<RelativeDecouplingPoint> points(int n)
{
    std::vector<RelativeDecouplingPoint> out;
    for (int i = 0; i < n; ++i)
        out.push_back({DateTime::utc(2024, 6, 3, 7, 0).add(Duration::seconds(i)), double(i),
            70.0 - i * 0.01, 75.0 + i * 0.02});
    return out;
}

TEST(EfficiencyViewRules, DownsamplingKeepsShortListsAndEndsWithTheLastPoint)
{
    struct Case
    {
        int n;
        size_t drawn;
    };
    // Up to 100 points are kept as they are. A longer list gives 100 evenly spaced picks plus the
    // last point, hence 101. For 101 points the step is 1.01 and the picks are 0 to 99, so nothing
    // is lost. For 200 the step is 2, the picks end at 198, and 199 is added.
    for (const Case &c : {Case {0, 0}, Case {1, 1}, Case {100, 100}, Case {101, 101},
             Case {250, 101}, Case {200, 101}}) {
        const auto all = points(c.n);
        const auto drawn = downsampleDecouplingPoints(all);
        EXPECT_EQ(drawn.size(), c.drawn) << c.n;
        if (c.n > 0) {
            EXPECT_EQ(drawn.front().elapsedSeconds, 0) << c.n;
            EXPECT_EQ(drawn.back().elapsedSeconds, all.back().elapsedSeconds)
                << c.n << " ends with the last point";
        }
    }
    // 250 points are picked at every 2.5th position, rounded down.
    const auto drawn = downsampleDecouplingPoints(points(250));
    EXPECT_EQ(drawn[1].elapsedSeconds, 2);
    EXPECT_EQ(drawn[2].elapsedSeconds, 5);
    // 99 times 2.5 is 247.5, which becomes 247. The final entry, index 100, is the appended last
    // point, 249.
    EXPECT_EQ(drawn[99].elapsedSeconds, 247);
}

TEST(EfficiencyViewRules, ElapsedLabelsAndDrift)
{
    // The text is read as seconds and the fraction is cut off, not rounded, so 59.9 stays at 0:59.
    // Minutes do not roll over into hours, and text that is not a number gives an empty label.
    const std::pair<const char *, const char *> labels[] = {{"125.0", "2:05"}, {"0", "0:00"},
        {"59.9", "0:59"}, {"3600", "60:00"}, {"abc", ""}, {"", ""}};
    for (const auto &[text, shown] : labels)
        EXPECT_EQ(elapsedTimeLabel(QString::fromLatin1(text)), QString::fromLatin1(shown)) << text;

    struct Drift
    {
        double gap;
        QRgb color;
        const char *text;
    };
    // Both limits belong to the milder colour: 2 is still green and 5 still orange. A negative gap
    // is green however large, and its text drops the sign. The last row shows that the colour and
    // the added remark follow the unrounded gap, since 5.04 is also printed as 5.0.
    const Drift drifts[] = {
        {-6, 0xFF4CAF50, "Drift: 6.0 percentage points"},
        {2, 0xFF4CAF50, "Drift: 2.0 percentage points"},
        {2.1, 0xFFFF9800, "Drift: 2.1 percentage points"},
        {5, 0xFFFF9800, "Drift: 5.0 percentage points"},
        {5.04, 0xFFF44336, "Drift: 5.0 percentage points (significant cardiac drift)"},
    };
    for (const Drift &d : drifts) {
        EXPECT_EQ(decouplingDriftColor(d.gap), d.color) << d.gap;
        EXPECT_EQ(decouplingDriftText(d.gap), QString::fromLatin1(d.text)) << d.gap;
    }
}

TEST(EfficiencyViewRules, BandBarsTakeThePaceFactorWhenAnyBandHasOne)
{
    // Each row holds the band's two limits, the pace factor, the power factor and the optimal
    // mark. No row here has a pace factor, so the power factors are drawn, and the third band,
    // with neither, gets no bar.
    const std::vector<ZoneDataPoint> powerOnly {{130, 140, std::nullopt, 1.5, false},
        {140, 150, std::nullopt, 1.7, true}, {150, 160, std::nullopt, std::nullopt, false}};
    const auto bars = zoneBandBars(powerOnly);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].label, "130-140");
    EXPECT_EQ(bars[1].value, 1.7);
    EXPECT_TRUE(bars[1].optimal);
    // One band with a pace factor: the bands without one are left out, not given their power.
    const std::vector<ZoneDataPoint> mixed {
        {130, 140, std::nullopt, 1.5, false}, {140, 150, 2.2, 1.7, false}};
    const auto paced = zoneBandBars(mixed);
    ASSERT_EQ(paced.size(), 1u);
    EXPECT_EQ(paced[0].label, "140-150");
    EXPECT_EQ(paced[0].value, 2.2);
    EXPECT_TRUE(zoneBandBars({}).empty());
}

// Runs each test once per theme; the parameter is true for dark.
class EfficiencyViewsTest : public ::testing::TestWithParam<bool>
{
protected:
    // The theme is applied before the style sheet is asked for, so that the sheet is made under
    // the theme being tested. The layout installs itself on the page through its constructor
    // argument.
    void SetUp() override
    {
        loadUiFonts();
        applyApplicationTheme(GetParam());
        page.setObjectName(QStringLiteral("VelmoraPage"));
        page.setAttribute(Qt::WA_StyledBackground);
        page.setStyleSheet(detailsLabelStyleSheet());
        new QVBoxLayout(&page);
        page.resize(720, 900);
    }
    void TearDown() override { applyApplicationTheme(false); }

    // The wait is part of the check and runs even when no folder is set: each visible chart has to
    // finish its picture. Hidden views are passed over, as they need not have a current one. Files
    // are written only when the environment variable names a folder.
    void grab(const QString &name)
    {
        const QString folder = qEnvironmentVariable("VELMORA_PNG_DIR");
        QApplication::processEvents();
        // The charts' pictures come from workers.
        EXPECT_TRUE(test::waitUntil([this] {
            for (auto *view : page.findChildren<chart::ChartPictureView *>())
                if (view->isVisible() && !view->isPictureCurrent())
                    return false;
            return true;
        }));
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            page.grab().save(
                folder + QLatin1Char('/') + name + (GetParam() ? "_dark" : "_light") + ".png");
        }
    }

    QWidget page;
};

TEST_P(EfficiencyViewsTest, TheChartsDrawWhatTheyAreGiven)
{
    std::vector<EfficiencyTrendPoint> trend;
    // Twelve days, two apart, from 1 to 23 May. The i % 3 term makes the rising line uneven, so it
    // is not a plain slope.
    for (int i = 0; i < 12; ++i)
        trend.push_back(
            {DateTime::local(2024, 5, 1 + 2 * i, 12, 0), 1.40 + 0.02 * i - (i % 3) * 0.015});
    auto *trendChart = new EfficiencyTrendChart(trend, QStringLiteral("HR-Power Factor"), &page);
    page.layout()->addWidget(trendChart);
    // The last band has no factor at all, so five bands should give four bars.
    const std::vector<ZoneDataPoint> bands {{120, 130, std::nullopt, 1.31, false},
        {130, 140, std::nullopt, 1.48, false}, {140, 150, std::nullopt, 1.62, true},
        {150, 160, std::nullopt, 1.55, false}, {160, 170, std::nullopt, std::nullopt, false}};
    auto *bandChart
        = new ZoneDistributionChart(bands, QStringLiteral("HR-Power Factor"), 160, &page);
    page.layout()->addWidget(bandChart);
    RelativeDecouplingResult relative;
    relative.points = points(250);
    relative.finalOutputPercent = 67.5;
    relative.finalHrPercent = 80.0;
    // The gap is the difference of the two final figures, 80.0 - 67.5. The widget is handed all
    // three and is expected to show them as given.
    relative.gap = 12.5;
    auto *decoupling = new RelativeDecouplingWidget(relative, &page);
    page.layout()->addWidget(decoupling);
    static_cast<QVBoxLayout *>(page.layout())->addStretch();
    page.show();
    QApplication::processEvents();

    // The trend is a line of its points, 140 high, labelled by day.
    ASSERT_TRUE(trendChart->graph());
    EXPECT_EQ(trendChart->graph()->shownState(), "chart");
    EXPECT_EQ(trendChart->height(), 140);
    ASSERT_EQ(trendChart->graph()->series().size(), 1u);
    EXPECT_EQ(trendChart->graph()->series()[0].points.size(), trend.size());
    EXPECT_FALSE(trendChart->graph()->series()[0].points[0].xLabel.contains(':'))
        << "dates without time";
    // Its value labels stay whole and clear of each other at that height, beside the plot.
    std::vector<QRectF> valueLabels;
    const QRectF plot = trendChart->graph()->plotArea();
    for (const SimpleGraphMark &label : trendChart->graph()->marks(QStringLiteral("y_label"))) {
        EXPECT_FALSE(label.text.contains(QStringLiteral("..."))) << label.text.toStdString();
        EXPECT_LE(label.rect.right(), plot.left());
        EXPECT_GE(label.rect.left(), 0);
        // Each label is compared with those before it, which covers every pair once.
        for (const QRectF &other : valueLabels)
            EXPECT_FALSE(other.intersects(label.rect));
        valueLabels.push_back(label.rect);
    }
    // Keeps the loop above from passing with nothing to compare.
    EXPECT_GE(valueLabels.size(), 2u);
    // The bands with a value become bars; the optimal one is green.
    ASSERT_TRUE(bandChart->graph());
    const auto &bars = bandChart->graph()->series()[0].points;
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars[2].xLabel, "140-150");
    EXPECT_EQ(bars[2].color, QColor::fromRgba(0xFF22C55E));
    EXPECT_NE(bars[1].color, QColor::fromRgba(0xFF22C55E));
    // The decoupling plot: figures, drift and two lines of 101 drawn points under m:ss labels.
    EXPECT_EQ(decoupling->findChild<QLabel *>("relative_output_percent")->text(), "67.5%");
    EXPECT_EQ(decoupling->findChild<QLabel *>("relative_hr_percent")->text(), "80.0%");
    EXPECT_EQ(decoupling->findChild<QLabel *>("relative_drift_text")->text(),
        "Drift: 12.5 percentage points (significant cardiac drift)");
    ASSERT_TRUE(decoupling->chart());
    const auto lines = decoupling->chart()->lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto &line : lines)
        EXPECT_EQ(line.values.size(), 101u);
    EXPECT_EQ(lines[0].name, "Power % FTP");
    EXPECT_EQ(decoupling->chart()->legendNames(), (QStringList {"Power % FTP", "HR % Max"}));
    EXPECT_EQ(decoupling->chart()->shownLabels().front(), "0:00");
    // The last of the 250 points is at 249 seconds, which reads as 4:09. This also shows that the
    // thinned lines keep their final point.
    EXPECT_EQ(decoupling->chart()->shownLabels().back(), "4:09");
    // The last label, centred on the plot's right edge, stays inside the chart.
    QFont small;
    // The width is measured in the 10 pixel size expected for the axis labels; half of it reaches
    // past the plot's right edge.
    small.setPixelSize(10);
    const QRectF dualPlot = decoupling->chart()->plotArea();
    EXPECT_LE(dualPlot.right() + QFontMetricsF(small).horizontalAdvance("4:09") / 2.0,
        decoupling->chart()->chartView()->width());
    grab(QStringLiteral("efficiency_charts"));

    // Nothing to draw: the views take no room.
    EfficiencyTrendChart noTrend({}, QStringLiteral("HR-Pace Factor"));
    EXPECT_FALSE(noTrend.graph());
    EXPECT_EQ(noTrend.maximumHeight(), 0);
    ZoneDistributionChart noBands(
        {{120, 130, std::nullopt, std::nullopt, false}}, QStringLiteral("HR-Pace Factor"), 160);
    EXPECT_FALSE(noBands.graph());
    EXPECT_EQ(noBands.maximumHeight(), 0);
}

// The generator names the runs "light" and "dark", so a failure shows its theme instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Themes, EfficiencyViewsTest, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? std::string("dark") : std::string("light"); });

} // namespace
} // namespace velmora
