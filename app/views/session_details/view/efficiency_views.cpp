#include "views/session_details/view/efficiency_views.h"

#include "kit/graph_views/simple/simple_graph.h"
#include "kit/ui_kit/theme/app_theme.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "views/session_details/view/efficiency_view_rules.h"
#include "views/session_details/view/session_details_parts.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace velmora::session_details {

namespace {

constexpr QRgb kOptimalGreen = 0xFF22C55E;
constexpr QRgb kOutputOrange = 0xFFFF9800;
constexpr QRgb kHeartRed = 0xFFF44336;

QLabel *textLabel(const QString &text, QWidget *parent, int px,
    QFont::Weight weight = QFont::Normal, std::optional<QColor> color = std::nullopt)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(weight);
    l->setFont(f);
    styleLabel(l, px, weight);
    if (color)
        l->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2; color: %3;")
                             .arg(px)
                             .arg(int(weight))
                             .arg(cssColor(*color)));
    return l;
}

QVBoxLayout *column(QWidget *owner)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

EfficiencyTrendChart::EfficiencyTrendChart(
    const std::vector<EfficiencyTrendPoint> &points, const QString &label, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("efficiency_trend_chart"));
    auto *layout = column(this);
    if (points.empty()) {
        setFixedHeight(0);
        return;
    }
    auto list = std::make_shared<std::vector<SimpleGraphDataPoint>>();
    list->reserve(points.size());
    for (const EfficiencyTrendPoint &p : points)
        list->push_back({Value(p.time), Value(p.value)});
    SimpleGraphSettings settings;
    settings.data.points = std::move(list);
    settings.data.xField = QStringLiteral("date");
    settings.data.yField = label;
    settings.heightPx = 140;
    settings.type = SimpleGraphType::line;
    settings.xLabelFormatter
        = simpleGraphDateOnlyFormatter(VelmoraThemeProvider::dateFormatOf(parent ? parent : this));
    m_graph = new SimpleGraph(std::move(settings), this);
    setFixedHeight(140);
    layout->addWidget(m_graph);
}

ZoneDistributionChart::ZoneDistributionChart(
    const std::vector<ZoneDataPoint> &bands, const QString &label, int height, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("zone_distribution_chart"));
    auto *layout = column(this);
    const std::vector<ZoneBandBar> bars = zoneBandBars(bands);
    if (bars.empty()) {
        setFixedHeight(0);
        return;
    }
    auto list = std::make_shared<std::vector<SimpleGraphDataPoint>>();
    auto colors = std::make_shared<std::map<QString, QColor>>();
    for (const ZoneBandBar &bar : bars) {
        list->push_back({Value(bar.label), Value(bar.value)});
        if (bar.optimal)
            (*colors)[bar.label] = QColor::fromRgba(kOptimalGreen);
    }
    SimpleGraphSettings settings;
    settings.data.points = std::move(list);
    settings.data.xField = QStringLiteral("HR Zone (bpm)");
    settings.data.yField = label;
    settings.data.pointColors = std::move(colors);
    settings.heightPx = height;
    settings.showAllXLabels = true;
    settings.type = SimpleGraphType::bar;
    m_graph = new SimpleGraph(std::move(settings), this);
    setFixedHeight(height);
    layout->addWidget(m_graph);
}

DualLineChart::DualLineChart(QStringList xLabels, Line first, Line second,
    std::function<QString(const QString &)> formatLabel, int height, QWidget *parent)
    : QWidget(parent), m_xLabels(std::move(xLabels)), m_first(std::move(first)),
      m_second(std::move(second)), m_format(std::move(formatLabel)), m_chart(new QChart)
{
    setObjectName(QStringLiteral("dual_line_chart"));
    // Both lines share the x labels, cut to the shorter one.
    const size_t n
        = std::min({size_t(m_xLabels.size()), m_first.values.size(), m_second.values.size()});
    m_xLabels = m_xLabels.mid(0, qsizetype(n));
    m_first.values.resize(n);
    m_second.values.resize(n);
    m_chart->setBackgroundVisible(false);
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    auto *view = new QChartView(m_chart, this);
    view->setObjectName(QStringLiteral("dual_line_chart_view"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    auto *layout = column(this);
    layout->addWidget(view);
    setFixedHeight(height);
    build();
}

void DualLineChart::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only the light or dark look comes from the palette; the style sheet's polish sets a
    // palette of the same look, and a rebuild then would be wasted.
    if (event->type() == QEvent::PaletteChange && m_builtFor != brightnessOf(this))
        build();
}

void DualLineChart::build()
{
    m_chart->removeAllSeries();
    for (QAbstractAxis *axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }
    m_builtFor = brightnessOf(this);
    const AppTheme theme
        = *m_builtFor == Brightness::Dark ? velmoraThemeDark() : velmoraThemeLight();
    const QColor text = theme.scheme.onSurface;
    QColor grid = theme.outlineColor;
    grid.setAlphaF(0.25);
    QFont small;
    small.setPixelSize(10);
    m_chart->legend()->setLabelColor(text);
    m_chart->legend()->setFont(small);
    const int n = int(m_xLabels.size());
    double top = 0;
    for (const Line *line : {&m_first, &m_second})
        for (double v : line->values)
            top = std::max(top, v);
    auto *x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->setRange(0, std::max(1, n - 1));
    m_shown.clear();
    // About six labels across, the last point among them.
    const int every = std::max(1, int(std::ceil(n / 6.0)));
    for (int i = 0; i < n; ++i) {
        if (i % every != 0 && i != n - 1)
            continue;
        QString label = m_format ? m_format(m_xLabels[i]) : m_xLabels[i];
        while (m_shown.contains(label))
            label += QChar(0x200B); // the axis keys its labels by text
        m_shown << label;
        x->append(label, i);
    }
    x->setStartValue(0);
    // The last label is centred on the last point at the plot's right edge: room for its half.
    const int lastHalf = m_shown.isEmpty()
        ? 0
        : int(std::ceil(QFontMetricsF(small).horizontalAdvance(m_shown.back()) / 2.0));
    m_chart->setMargins(QMargins(4, 4, 4 + lastHalf, 4));
    auto *y = new QValueAxis;
    // A top of whole twenties: the four steps between the five ticks are round.
    y->setRange(0, top > 0 ? std::ceil(top * 1.1 / 20.0) * 20.0 : 100.0);
    y->setLabelFormat(QStringLiteral("%.0f%%"));
    y->setTickCount(5);
    for (QAbstractAxis *axis : {static_cast<QAbstractAxis *>(x), static_cast<QAbstractAxis *>(y)}) {
        axis->setLabelsColor(text);
        axis->setLabelsFont(small);
        axis->setGridLinePen(QPen(grid, 0.7));
        axis->setLinePen(QPen(grid, 1));
    }
    m_chart->addAxis(x, Qt::AlignBottom);
    m_chart->addAxis(y, Qt::AlignLeft);
    for (const Line *line : {&m_first, &m_second}) {
        auto *series = new QLineSeries;
        series->setName(line->name);
        series->setPen(QPen(line->color, 2));
        for (int i = 0; i < n; ++i)
            series->append(i, line->values[size_t(i)]);
        m_chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
}

RelativeDecouplingWidget::RelativeDecouplingWidget(
    const RelativeDecouplingResult &result, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("relative_decoupling"));
    auto *layout = column(this);
    layout->setSpacing(8);
    layout->addWidget(textLabel(QStringLiteral("Relative Decoupling"), this, 13, QFont::DemiBold));

    auto *figures = new QHBoxLayout;
    figures->setSpacing(24);
    auto figure = [&](const QString &name, double value, QRgb color, const QString &object) {
        auto *box = new QVBoxLayout;
        box->setSpacing(2);
        box->addWidget(textLabel(name, this, 11));
        auto *shown = textLabel(QString::number(value, 'f', 1) + QLatin1Char('%'), this, 18,
            QFont::Bold, QColor::fromRgba(color));
        shown->setObjectName(object);
        box->addWidget(shown);
        figures->addLayout(box);
    };
    figure(QStringLiteral("Power % FTP"), result.finalOutputPercent, kOutputOrange,
        QStringLiteral("relative_output_percent"));
    figure(QStringLiteral("HR % Max"), result.finalHrPercent, kHeartRed,
        QStringLiteral("relative_hr_percent"));
    figures->addStretch();
    layout->addLayout(figures);

    const QColor drift = QColor::fromRgba(decouplingDriftColor(result.gap));
    auto *driftRow = new QHBoxLayout;
    driftRow->setSpacing(6);
    auto *dot = new QWidget(this);
    dot->setObjectName(QStringLiteral("relative_drift_dot"));
    dot->setFixedSize(8, 8);
    dot->setAttribute(Qt::WA_StyledBackground);
    dot->setStyleSheet(QStringLiteral("#relative_drift_dot { background: %1; border-radius: 4px; }")
                           .arg(cssColor(drift)));
    driftRow->addWidget(dot, 0, Qt::AlignVCenter);
    auto *driftText = textLabel(decouplingDriftText(result.gap), this, 12, QFont::Normal, drift);
    driftText->setObjectName(QStringLiteral("relative_drift_text"));
    driftRow->addWidget(driftText);
    driftRow->addStretch();
    layout->addLayout(driftRow);

    const std::vector<RelativeDecouplingPoint> points = downsampleDecouplingPoints(result.points);
    if (points.empty())
        return;
    using Line = DualLineChart::Line;
    QStringList xLabels;
    Line output {QStringLiteral("Power % FTP"), QColor::fromRgba(kOutputOrange), {}};
    Line heart {QStringLiteral("HR % Max"), QColor::fromRgba(kHeartRed), {}};
    for (const RelativeDecouplingPoint &p : points) {
        xLabels << QString::number(p.elapsedSeconds, 'f', 1);
        output.values.push_back(p.outputPercent);
        heart.values.push_back(p.hrPercent);
    }
    m_chart = new DualLineChart(
        std::move(xLabels), std::move(output), std::move(heart), elapsedTimeLabel, 200, this);
    layout->addWidget(m_chart);
}

} // namespace velmora::session_details
