/*
 * Shows one route section with its figures, a trend chart and a table of all efforts. The
 * constructor draws the page once, then loads the efforts in the background; the result sets
 * m_loading and either m_error or m_efforts, and rebuild() draws the page again. rebuild() throws
 * the old body away and makes a new one from those members, so it can be called at any time, as it
 * is on a change of language. The helpers above the page build its parts and keep no link back to
 * it.
 */
#include "views/routes/section_detail_page.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/route_pages_texts.h"
#include "core/foundation/l10n/texts/toast_texts.h"
#include "kit/query_pickers/input/column_selector.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "stores/database/velmora_database.h"
#include "views/routes/route_texts.h"
#include "views/routes/route_view_services.h"

#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPointer>
#include <QScatterSeries>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace velmora {

using namespace route_texts;

namespace {

// Makes a label of the given pixel size. The muted colour is named by its palette role and not by
// value, so it comes from the current palette.
QLabel *text(const QString &value, QWidget *parent, int px, bool bold = false, bool muted = false)
{
    auto *l = new QLabel(value, parent);
    // The application's style sheet sets the labels' type, so the size goes in one too.
    l->setStyleSheet(
        QStringLiteral("font-size: %1px;%2%3")
            .arg(px)
            .arg(bold ? QStringLiteral(" font-weight: bold;") : QString())
            .arg(muted ? QStringLiteral(" color: palette(placeholder-text);") : QString()));
    return l;
}

// A container with a thin rounded frame. The colour is taken from the palette at each paint, so
// the frame follows the theme without extra handling.
class Box : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(faint(this), 1));
        // The half-pixel inset puts the 1-pixel pen on the middle of the edge pixels; on the bare
        // rectangle half of the line would fall outside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

class Badge : public QLabel
{
public:
    Badge(const QString &label, QColor color, QWidget *parent) : QLabel(label, parent)
    {
        setObjectName(QStringLiteral("prBadge"));
        setStyleSheet(QStringLiteral("QLabel { background: %1; color: black; font-weight: bold; "
                                     "border-radius: 4px; padding: 2px 6px; }")
                          .arg(color.name()));
    }
};

// Follows the theme: the axes' texts and grid take the palette's text colour on every change.
class TrendChartView : public QChartView
{
public:
    // The view takes over the chart, and the axes belong to the chart, so the pointers kept here
    // stay valid as long as the view does. Only gridAxis gets a grid colour.
    TrendChartView(
        QChart *chart, std::vector<QValueAxis *> axes, QValueAxis *gridAxis, QWidget *parent)
        : QChartView(chart, parent), m_axes(std::move(axes)), m_gridAxis(gridAxis)
    {
        // The first colours are set here, since change events only report later changes.
        recolor();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QChartView::changeEvent(event);
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
            recolor();
    }

private:
    void recolor()
    {
        const QColor text = palette().color(QPalette::WindowText);
        for (QValueAxis *a : m_axes) {
            a->setLabelsColor(text);
            a->setTitleBrush(text);
        }
        QColor grid = text;
        grid.setAlphaF(0.1);
        m_gridAxis->setGridLineColor(grid);
    }

    std::vector<QValueAxis *> m_axes;
    QValueAxis *m_gridAxis;
};

// Line series draw no dots here, so each curve gets a second series with the same points. The
// chart is only its parent so far; the caller still has to add the series and attach the axes.
QScatterSeries *markersIn(QColor color, QChart *chart)
{
    auto *markers = new QScatterSeries(chart);
    markers->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    markers->setMarkerSize(6);
    markers->setColor(color);
    markers->setBorderColor(color);
    return markers;
}

// Whole-number ticks over 0 to a little above the top value.
void setNiceRange(QValueAxis *axis, double top)
{
    axis->setLabelFormat(QStringLiteral("%d"));
    // The range must be set first, because applyNiceNumbers() works from the current one. A top of
    // 300 asks for 0 to 330, which is then widened to round ticks.
    axis->setRange(0, top * 1.1);
    axis->applyNiceNumbers();
}

// Plots duration by effort number, in the order of the vector, and adds heart rate on a second
// axis at the right when at least one effort has it. The caller owns the result through the
// parent.
QWidget *trendChart(const std::vector<SectionEffort> &efforts, QColor color, QWidget *parent)
{
    auto *chart = new QChart();
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(10, 10, 10, 10));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    auto *x = new QValueAxis(chart);
    x->setTitleText(tx(l10n::rtEffortNumber));
    x->setGridLineVisible(false);
    x->setLabelFormat(QStringLiteral("%d"));
    // Effort numbers start at 1. The upper end is at least 2, so the range keeps a width even for
    // a single effort.
    x->setRange(1, std::max<double>(2, double(efforts.size())));
    // One tick for each effort from 2 to 10: five efforts give the range 1 to 5 with five ticks,
    // one on each whole number. Beyond ten efforts the count stays at ten.
    x->setTickCount(int(std::clamp<size_t>(efforts.size(), 2, 10)));
    auto *y = new QValueAxis(chart);
    y->setTitleText(tx(l10n::rtDurationSeconds));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    auto *durations = new QLineSeries(chart);
    durations->setPen(QPen(color, 2));
    auto *markers = markersIn(color, chart);
    // Starting at 1 keeps the axis from collapsing to 0 to 0 when no effort has a duration.
    double top = 1;
    bool anyHr = false;
    for (size_t i = 0; i < efforts.size(); ++i) {
        // A missing duration is plotted as 0, so the curve keeps one point per effort and the
        // numbers on the x axis still match the positions.
        const double v = double(efforts[i].durationSeconds.value_or(0));
        durations->append(double(i + 1), v);
        markers->append(double(i + 1), v);
        top = std::max(top, v);
        anyHr = anyHr || efforts[i].hrAverage.has_value();
    }
    setNiceRange(y, top);
    // A series must be in the chart before an axis can be attached to it, and so must the axis.
    // Without attached axes the values would not be scaled to the ranges set above.
    for (QAbstractSeries *s : std::initializer_list<QAbstractSeries *> {durations, markers}) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }
    std::vector<QValueAxis *> axes {x, y};
    // Heart rate needs its own scale, as beats per minute and seconds have nothing in common. With
    // no values at all the right axis is left out. The new axis joins the list, so that the view
    // recolours its texts too.
    if (anyHr) {
        const QColor red = QColor::fromRgba(0xFFEF4444);
        auto *hrAxis = new QValueAxis(chart);
        hrAxis->setTitleText(tx(l10n::rtHrBpm));
        hrAxis->setGridLineVisible(false);
        chart->addAxis(hrAxis, Qt::AlignRight);
        axes.push_back(hrAxis);
        auto *hr = new QLineSeries(chart);
        hr->setName(tx(l10n::rtHr));
        hr->setPen(QPen(red, 2));
        auto *hrMarkers = markersIn(red, chart);
        double hrTop = 1;
        for (size_t i = 0; i < efforts.size(); ++i) {
            // Once one effort has a heart rate, those without are drawn at 0, in the same way as
            // missing durations.
            const double v = double(efforts[i].hrAverage.value_or(0));
            hr->append(double(i + 1), v);
            hrMarkers->append(double(i + 1), v);
            hrTop = std::max(hrTop, v);
        }
        setNiceRange(hrAxis, hrTop);
        for (QAbstractSeries *s : std::initializer_list<QAbstractSeries *> {hr, hrMarkers}) {
            chart->addSeries(s);
            s->attachAxis(x);
            s->attachAxis(hrAxis);
        }
    }
    // Only y is passed as the grid axis; the grid lines of the others are switched off.
    auto *view = new TrendChartView(chart, std::move(axes), y, parent);
    view->setObjectName(QStringLiteral("sectionTrendChart"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setFrameShape(QFrame::NoFrame);
    view->setFixedHeight(200);
    return view;
}

// One entry of the legend below the chart: a short coloured bar and its text. It stands in for the
// chart's own legend, which is hidden.
QWidget *legendItem(QColor color, const QString &label, QWidget *parent)
{
    auto *item = new QWidget(parent);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *bar = new QFrame(item);
    bar->setFixedSize(12, 4);
    bar->setStyleSheet(QStringLiteral("background: %1;").arg(color.name()));
    row->addWidget(bar);
    row->addWidget(text(label, item, 12));
    return item;
}

} // namespace

// Only ranks 1 to 3 have a text. Any other rank, like none at all, gives an empty string, which
// the table reads as "no badge".
QString SectionDetailPage::badgeText(std::optional<int64_t> rank)
{
    if (!rank)
        return {};
    switch (*rank) {
    case 1:
        return QStringLiteral("PR");
    case 2:
        return tx(l10n::rtSecond);
    case 3:
        return tx(l10n::rtThird);
    default:
        return {};
    }
}

SectionDetailPage::SectionDetailPage(RouteSection section, QString routeName, QColor color,
    std::shared_ptr<const RouteViewServices> services, QWidget *parent)
    : QWidget(parent), m_section(std::move(section)), m_routeName(std::move(routeName)),
      m_color(color), m_services(std::move(services))
{
    setObjectName(QStringLiteral("sectionDetailPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Gives the page a body right away; the result of the load replaces it later.
    rebuild();
    // The chart's axes and the efforts' lines are put together from texts.
    onUiLanguageChange(this, [this] { rebuild(); });
    // The database pointer and the id are copied so that the worker does not reach into the page,
    // which may be closed while the query runs.
    auto database = m_services->database;
    const QString id = m_section.id;
    QPointer<SectionDetailPage> self(this);
    runInBackground(
        this,
        [database, id]() -> Result<std::vector<SectionEffort>> {
            if (!database)
                return Failure(tx(l10n::rttDatabaseNotOpen), FailureKind::state);
            return getEffortsForSection(*database, id);
        },
        [self](Result<std::vector<SectionEffort>> efforts) {
            // A page closed in the meantime leaves nothing to update, and the efforts are dropped.
            if (!self)
                return;
            // Cleared before rebuild(), which checks this flag first and would otherwise show the
            // loading icon again.
            self->m_loading = false;
            if (efforts.isFailure())
                self->m_error = efforts.error().message;
            else
                self->m_efforts = std::move(efforts.value());
            self->rebuild();
            // Sent after the rebuild and for failures too, so a listener finds the final widgets
            // in place.
            Q_EMIT self->loaded();
        });
}

// Draws exactly one of three states, checked in this order: loading, error, content. Each ends up
// in a new m_body, so no code has to update single widgets.
void SectionDetailPage::rebuild()
{
    // Deleting the body removes it from the layout along with all its children, the chart
    // included. Pointers to widgets inside the page must therefore not be kept across a rebuild.
    // Deleting null does nothing.
    delete m_body;
    m_body = new QWidget(this);
    m_layout->addWidget(m_body);
    auto *outer = new QVBoxLayout(m_body);
    outer->setContentsMargins(0, 0, 0, 0);
    if (m_loading) {
        outer->addWidget(
            new VelmoraIconSvgAnimated(VelmoraSvgVariant::bike, m_body), 0, Qt::AlignCenter);
        return;
    }
    if (!m_error.isEmpty()) {
        outer->addWidget(text(tx(l10n::rtError).arg(m_error), m_body, 14), 0, Qt::AlignCenter);
        return;
    }
    auto *scroll = new QScrollArea(m_body);
    // Lets the content take the width of the view, so the cards can wrap when it is narrow.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(16);

    // Title bar: name over the route's name, the section's dot at the right.
    auto *bar = new QWidget(content);
    bar->setObjectName(QStringLiteral("sectionTitleBar"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    auto *titles = new QVBoxLayout();
    titles->addWidget(text(m_section.name, bar, 22, true));
    titles->addWidget(text(m_routeName, bar, 12, false, true));
    barRow->addLayout(titles, 1);
    auto *dot = new QFrame(bar);
    dot->setFixedSize(12, 12);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(m_color.name()));
    barRow->addWidget(dot, 0, Qt::AlignVCenter);
    column->addWidget(bar);

    auto *cards = new QWidget(content);
    // Keeps the row of cards from growing taller than it needs when the page has height to spare.
    cards->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *wrap = new WrapLayout(cards, 24);
    // A gain of exactly 0 is shown as a dash, like a missing one; 12.6 is shown as "13 m".
    const QString elevation = m_section.elevationGain && *m_section.elevationGain != 0
        ? QStringLiteral("%1 m").arg(std::llround(*m_section.elevationGain))
        : QStringLiteral("—");
    // The English labels serve as fixed keys: they form the object names and select the translated
    // text below. Changing one here means changing the comparison too, or the card falls through
    // to the elevation title.
    for (const auto &[label, value] : std::vector<std::pair<QString, QString>> {
             {QStringLiteral("Distance"), distanceText(m_section.distance, 2)},
             {QStringLiteral("Elev. gain"), elevation},
             {QStringLiteral("Efforts"), QString::number(m_efforts.size())}}) {
        auto *card = new QWidget(cards);
        card->setObjectName(QStringLiteral("statCard_") + label);
        auto *c = new QVBoxLayout(card);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(2);
        const QString shown = label == u"Distance" ? tx(l10n::rtDistance)
            : label == u"Efforts"                  ? tx(l10n::rtEfforts)
                                                   : tx(l10n::rtElevGain);
        c->addWidget(text(shown, card, 11, false, true));
        c->addWidget(text(value, card, 16, true));
        wrap->addWidget(card);
    }
    column->addWidget(cards);

    // A single effort shows no trend, so chart and legend start at two; the table below lists it
    // all the same.
    if (m_efforts.size() >= 2) {
        column->addWidget(text(tx(l10n::rtPerformanceTrendCaps), content, 13, false, true));
        column->addWidget(trendChart(m_efforts, m_color, content));
        auto *legend = new QWidget(content);
        auto *legendRow = new QHBoxLayout(legend);
        legendRow->setContentsMargins(0, 0, 0, 0);
        legendRow->setSpacing(16);
        legendRow->addWidget(legendItem(m_color, tx(l10n::rtDurationSeconds), legend));
        // The same test as in trendChart(). The two must agree, or the legend would name a red
        // curve that is not drawn, or leave out one that is.
        bool anyHr = false;
        for (const SectionEffort &e : m_efforts)
            anyHr = anyHr || e.hrAverage.has_value();
        if (anyHr)
            legendRow->addWidget(
                legendItem(QColor::fromRgba(0xFFEF4444), tx(l10n::rtAvgHr), legend));
        legendRow->addStretch();
        column->addWidget(legend);
    }
    column->addWidget(text(tx(l10n::rtAllEffortsCaps), content, 13, false, true));
    if (m_efforts.empty()) {
        column->addWidget(text(tx(l10n::rtNoEfforts), content, 13, false, true));
    } else {
        auto *table = new Box(content);
        table->setObjectName(QStringLiteral("effortsTable"));
        auto *rows = new QVBoxLayout(table);
        // One pixel on each side leaves room for the frame that Box paints, which the rows would
        // otherwise cover.
        rows->setContentsMargins(1, 1, 1, 1);
        rows->setSpacing(0);
        for (size_t i = 0; i < m_efforts.size(); ++i) {
            const SectionEffort &e = m_efforts[i];
            if (i > 0) {
                auto *divider = new QFrame(table);
                divider->setFixedHeight(1);
                // The colour is put together from its parts because name() as used elsewhere drops
                // the alpha. 26 of 255 is about 0.1, the same strength as faint().
                divider->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, 26);")
                                           .arg(faint(this).red())
                                           .arg(faint(this).green())
                                           .arg(faint(this).blue()));
                rows->addWidget(divider);
            }
            auto *row = new QWidget(table);
            row->setObjectName(QStringLiteral("effortRow"));
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(8, 8, 12, 8);
            // The slot keeps its 40 pixels without a badge too, so the dates line up in every row.
            auto *slot = new QWidget(row);
            slot->setFixedWidth(40);
            auto *slotRow = new QHBoxLayout(slot);
            slotRow->setContentsMargins(0, 0, 0, 0);
            const QString badge = badgeText(e.prRank);
            if (!badge.isEmpty()) {
                // A badge text exists only for ranks 1 to 3, so the index runs from 0 to 2 and
                // prRank is known to be set. A text for a fourth rank in badgeText() would need a
                // fourth colour here.
                const QColor colors[] = {QColor::fromRgba(0xFFFFD700), QColor::fromRgba(0xFFC0C0C0),
                    QColor::fromRgba(0xFFCD7F32)};
                slotRow->addWidget(new Badge(badge, colors[*e.prRank - 1], slot));
            }
            line->addWidget(slot);
            const QString date
                = e.startTime ? dateText(e.startTime->toQDateTime()) : QStringLiteral("—");
            // The date takes three shares of the spare width and each of the five values after it
            // one. The shares must be the same in all rows, since every row is its own layout and
            // nothing else aligns the columns.
            line->addWidget(text(date, row, 12), 3);
            auto *time = text(durationText(e.durationSeconds), row, 12);
            QFont f = time->font();
            f.setWeight(QFont::Medium);
            time->setFont(f);
            line->addWidget(time, 1);
            line->addWidget(text(paceText(e.paceAverage), row, 12), 1);
            line->addWidget(
                text(e.hrAverage ? QStringLiteral("%1 bpm").arg(*e.hrAverage) : QStringLiteral("—"),
                    row, 12),
                1);
            line->addWidget(
                text(e.powerAverage ? QStringLiteral("%1 W").arg(std::llround(*e.powerAverage))
                                    : QStringLiteral("—"),
                    row, 12),
                1);
            line->addWidget(text(e.cadenceAverage
                                    ? QStringLiteral("%1 spm").arg(std::llround(*e.cadenceAverage))
                                    : QStringLiteral("—"),
                                row, 12),
                1);
            rows->addWidget(row);
        }
        column->addWidget(table);
    }
    // Takes up the height left over, so a short page stays at the top instead of spreading out.
    column->addStretch();
}

} // namespace velmora

#include "moc_section_detail_page.cpp"
