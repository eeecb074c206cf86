/*
 * Draws a workout template's planned intensity over time and redraws it when the steps, display
 * unit, zone switches or athlete settings change. The setters store their value and end in one
 * rebuild, which derives points and axis range, refreshes controls and legend, refills the line
 * series, fixes the axes and finally hands bands, labels, hint and trackball callback to the chart
 * view. The view turns these into scene items and places them again when the plot area moves.
 * Order matters: old items go before the axes change, and new ones are built last, because their
 * pixel positions are mapped through the first series and its axes.
 */
#include "kit/template_graph/training_template_graph_widget.h"

#include "core/foundation/l10n/texts/template_editor_texts.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "stores/settings/providers/athlete_settings_notifier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <cmath>

namespace velmora {

namespace {

// Splits the 0 to 255 lightness scale in the middle; rebuild uses the answer to choose faint white
// or faint black grid lines.
bool darkPalette(const QWidget *w)
{
    return w->palette().color(QPalette::Window).lightness() < 128;
}

// The fromRgba call keeps the top byte as alpha. The plain QColor constructor from a QRgb ignores
// it and would paint the translucent bands solid.
QColor argb(uint32_t v)
{
    return QColor::fromRgba(v);
}

/// The legend: a swatch and the name per entry, centred in wrapping rows.
class PreviewLegend : public QWidget
{
public:
    PreviewLegend(std::vector<PreviewLegendEntry> entries, QWidget *parent)
        : QWidget(parent), m_entries(std::move(entries))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // A first guess for a 600 pixel width; resizeEvent replaces it once the real width is
        // known.
        setMinimumHeight(heightForWidth(600));
    }
    QStringList names() const
    {
        QStringList out;
        for (const auto &e : m_entries)
            out << e.name;
        return out;
    }
    bool hasHeightForWidth() const override { return true; }
    // The 20 pixels per row must match the row step in paintEvent, or the last rows are cut off.
    // No entries give height 0.
    int heightForWidth(int width) const override { return int(rows(width).size()) * 20; }
    QSize sizeHint() const override { return {300, heightForWidth(std::max(width(), 300))}; }

protected:
    // A narrower widget wraps into more rows, so the minimum height follows each resize and keeps
    // the layout from squeezing rows away.
    void resizeEvent(QResizeEvent *) override { setMinimumHeight(heightForWidth(width())); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFontMetrics fm(font());
        int y = 0;
        // Uses the same wrapping as heightForWidth, so what is painted fits the height asked for.
        // Two entries of 60 and 80 make a row of 60 + 80 + 16 = 156, which starts at x = 72 in a
        // width of 300.
        for (const auto &row : rows(width())) {
            int rowWidth = 0;
            for (size_t i : row)
                rowWidth += entryWidth(fm, i);
            rowWidth += 16 * (int(row.size()) - 1);
            int x = (width() - rowWidth) / 2;
            for (size_t i : row) {
                QColor c = argb(intensityClassColor(m_entries[i].intensityClass));
                c.setAlphaF(0.6);
                p.fillRect(QRect(x, y + 4, 12, 12), c);
                p.setPen(palette().color(QPalette::WindowText));
                // The text starts 16 after the swatch's left edge, 12 for the swatch and 4 of gap;
                // entryWidth counts the same 16. The 2 extra pixels give the text rectangle some
                // slack.
                p.drawText(QRect(x + 16, y, fm.horizontalAdvance(m_entries[i].name) + 2, 20),
                    Qt::AlignVCenter, m_entries[i].name);
                x += entryWidth(fm, i) + 16;
            }
            y += 20;
        }
    }

private:
    // The cache is keyed on font(), so fm has to be the metrics of that same font. The size test
    // catches the first call; the entries do not change after construction.
    int entryWidth(const QFontMetrics &fm, size_t i) const
    {
        // Measured once per font: the layout asks for heights many times.
        if (m_widths.size() != m_entries.size() || m_widthsFont != font()) {
            m_widths.clear();
            for (const auto &e : m_entries)
                m_widths.push_back(16 + fm.horizontalAdvance(e.name));
            m_widthsFont = font();
        }
        return m_widths[i];
    }
    mutable std::vector<int> m_widths;
    mutable QFont m_widthsFont;
    // Greedy wrapping into rows of entry indexes, with 16 between neighbours. Widths 90, 90 and 50
    // in 200: the first two use 90 + 16 + 90 = 196 and stay together, the third would reach 262
    // and opens a new row. An entry wider than the widget gets a row to itself.
    std::vector<std::vector<size_t>> rows(int width) const
    {
        const QFontMetrics fm(font());
        std::vector<std::vector<size_t>> out;
        int used = 0;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const int w = entryWidth(fm, i);
            if (out.empty() || (used + 16 + w > width && !out.back().empty())) {
                out.push_back({});
                // Starts at -16 to cancel the gap that is added before the first entry of a row.
                used = -16;
            }
            out.back().push_back(i);
            used += 16 + w;
        }
        return out;
    }
    std::vector<PreviewLegendEntry> m_entries;
};

} // namespace

/// The chart with its own scene items: bands, labels, hint and the trackball.
class TemplatePreviewChartView : public QChartView
{
public:
    explicit TemplatePreviewChartView(QWidget *parent) : QChartView(new QChart(), parent)
    {
        setRenderHint(QPainter::Antialiasing);
        chart()->legend()->hide();
        chart()->setMargins(QMargins(4, 4, 4, 4));
        chart()->setBackgroundRoundness(0);
        // The items lie in chart pixels, not in data units, so a resize or a change in axis label
        // width moves the plot away from under them unless they are placed again.
        QObject::connect(chart(), &QChart::plotAreaChanged, this, [this] { place(); });
    }

    // Turns minutes into the trackball's text; while it is unset, showTrackball does nothing.
    std::function<QString(double)> trackballText;
    // Inputs for buildItems. Assigning them, or the labels, colour and hint below, shows nothing
    // until it is called.
    std::vector<PreviewBand> phaseBands, zoneBands;
    std::vector<PreviewPhaseLabel> labels;
    QColor unitColour;
    QString hint;

    // Label texts are children of their boxes and only the boxes are in m_items, so nothing is
    // deleted twice. The trackball's text goes with m_trackBox in the same way, and showTrackball
    // makes a fresh one with the next line.
    void clearItems()
    {
        for (QGraphicsItem *item : m_items)
            delete item;
        m_items.clear();
        // These lists share the pointers just deleted. They must be emptied as well, since a later
        // plotAreaChanged runs place() over them.
        m_bandItems.clear();
        m_labelItems.clear();
        m_zoneLabels.clear();
        m_hint = nullptr;
        delete m_trackLine;
        delete m_trackBox;
        m_trackLine = nullptr;
        m_trackBox = nullptr;
    }

    void buildItems()
    {
        clearItems();
        // Children of the chart: above its plot area (0), below its grid (2) and series (4).
        QGraphicsItem *host = chart();
        for (const auto &b : phaseBands) {
            auto *r = new QGraphicsRectItem(host);
            r->setBrush(argb(b.argb));
            r->setPen(Qt::NoPen);
            // Phase bands lie over the zone bands (0.5) and under the zone names (0.7). Labels,
            // hint and trackball use 10 to 13 to stay above the lines.
            r->setZValue(0.6);
            m_items.push_back(r);
            // The band is kept beside its rectangle because place() needs the data values again at
            // each new plot size.
            m_bandItems.push_back({r, b, true});
        }
        for (const auto &b : zoneBands) {
            auto *r = new QGraphicsRectItem(host);
            r->setBrush(argb(b.argb));
            r->setPen(Qt::NoPen);
            r->setZValue(0.5);
            m_items.push_back(r);
            m_bandItems.push_back({r, b, false});
            auto *t = new QGraphicsSimpleTextItem(b.label, host);
            QFont f = font();
            f.setPointSizeF(8);
            t->setFont(f);
            t->setBrush(palette().color(QPalette::WindowText));
            t->setZValue(0.7);
            m_items.push_back(t);
            m_zoneLabels.push_back({t, b});
        }
        for (const auto &l : labels) {
            auto *box = new QGraphicsRectItem(host);
            QColor c = unitColour;
            c.setAlphaF(0.8);
            box->setBrush(c);
            box->setPen(Qt::NoPen);
            box->setZValue(10);
            // As a child of the box the text moves with it and is drawn over it.
            auto *t = new QGraphicsSimpleTextItem(l.text, box);
            QFont f = font();
            f.setPointSizeF(9);
            f.setBold(true);
            t->setFont(f);
            t->setBrush(Qt::white);
            m_items.push_back(box);
            m_labelItems.push_back({box, t, l});
        }
        if (!hint.isEmpty()) {
            m_hint = new QGraphicsSimpleTextItem(hint, host);
            m_hint->setBrush(palette().color(QPalette::PlaceholderText));
            m_hint->setZValue(11);
            m_items.push_back(m_hint);
        }
        // Until here the items have no size or position.
        place();
    }

    // Takes x in minutes. The line and box are made on the first call and then only moved, until
    // clearItems drops them.
    void showTrackball(double x)
    {
        if (!trackballText || chart()->series().isEmpty())
            return;
        QAbstractSeries *series = chart()->series().front();
        const QRectF area = chart()->plotArea();
        // The y of 0 is a filler: only the x is used, and the line spans the full plot height.
        const QPointF at = chart()->mapToPosition(QPointF(x, 0), series);
        if (!m_trackLine) {
            m_trackLine = new QGraphicsLineItem(chart());
            m_trackLine->setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DashLine));
            m_trackLine->setZValue(12);
            m_trackBox = new QGraphicsRectItem(chart());
            m_trackBox->setBrush(palette().color(QPalette::Base));
            m_trackBox->setPen(QPen(palette().color(QPalette::Mid)));
            m_trackBox->setZValue(13);
            m_trackText = new QGraphicsSimpleTextItem(m_trackBox);
            m_trackText->setBrush(palette().color(QPalette::Text));
        }
        m_trackLine->setLine(at.x(), area.top(), at.x(), area.bottom());
        m_trackText->setText(trackballText(x));
        const QRectF tr = m_trackText->boundingRect();
        // The box sits 8 right of the line, or 8 left of it when it would pass the plot's edge.
        // With the edge at 500, the line at 450 and a text 80 wide, 458 + 92 = 550 is too far, so
        // the box runs from 350 to 442.
        double left = at.x() + 8;
        if (left + tr.width() + 12 > area.right())
            left = at.x() - tr.width() - 20;
        m_trackBox->setRect(0, 0, tr.width() + 12, tr.height() + 8);
        m_trackBox->setPos(left, area.top() + 4);
        m_trackText->setPos(6, 4);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // A press outside the plot leaves the trackball as it was. The base class gets the event
        // either way.
        if (!chart()->series().isEmpty() && chart()->plotArea().contains(event->position()))
            showTrackball(chart()->mapToValue(event->position(), chart()->series().front()).x());
        QChartView::mousePressEvent(event);
    }

private:
    struct BandItem
    {
        QGraphicsRectItem *item;
        PreviewBand band;
        // True for a phase band, which spans minutes over the full height; false for a zone, which
        // spans intensities over the full width.
        bool alongTime;
    };
    struct LabelItem
    {
        QGraphicsRectItem *box;
        QGraphicsSimpleTextItem *text;
        PreviewPhaseLabel label;
    };
    struct ZoneLabel
    {
        QGraphicsSimpleTextItem *text;
        PreviewBand band;
    };

    // Maps the data positions to pixels for all items but the trackball. It runs after buildItems
    // and on each plot area change. Any series would serve for the mapping, as they are all
    // attached to the same two axes.
    void place()
    {
        if (chart()->series().isEmpty())
            return;
        QAbstractSeries *series = chart()->series().front();
        const QRectF area = chart()->plotArea();
        for (auto &b : m_bandItems) {
            if (b.alongTime) {
                // Clipping to the plot area keeps a band that runs past the axis from painting
                // over the labels and margins.
                const double x1 = chart()->mapToPosition(QPointF(b.band.from, 0), series).x();
                const double x2 = chart()->mapToPosition(QPointF(b.band.to, 0), series).x();
                b.item->setRect(QRectF(
                    QPointF(std::min(x1, x2), area.top()), QPointF(std::max(x1, x2), area.bottom()))
                                    .intersected(area));
            } else {
                // The two ends are sorted because their order flips: normally the larger value has
                // the smaller pixel y, but on the reversed pace axis it has the larger one.
                const double y1 = chart()->mapToPosition(QPointF(0, b.band.from), series).y();
                const double y2 = chart()->mapToPosition(QPointF(0, b.band.to), series).y();
                b.item->setRect(QRectF(
                    QPointF(area.left(), std::min(y1, y2)), QPointF(area.right(), std::max(y1, y2)))
                                    .intersected(area));
            }
        }
        for (auto &z : m_zoneLabels) {
            const double y1 = chart()->mapToPosition(QPointF(0, z.band.from), series).y();
            const double y2 = chart()->mapToPosition(QPointF(0, z.band.to), series).y();
            const double mid = (y1 + y2) / 2;
            const QRectF r = z.text->boundingRect();
            z.text->setPos(area.right() - r.width() - 4, mid - r.height() / 2);
            // A zone's name shows only while the middle of the zone is inside the plot; the band
            // itself may still be partly visible without it.
            z.text->setVisible(area.contains(QPointF(area.center().x(), mid)));
        }
        for (auto &l : m_labelItems) {
            const QPointF at
                = chart()->mapToPosition(QPointF(l.label.timeMinutes, l.label.value), series);
            const QRectF r = l.text->boundingRect();
            l.box->setRect(0, 0, r.width() + 8, r.height() + 4);
            // Centres the box over its point with its lower edge 4 above it: for a text 10 high at
            // y = 100 the box runs from 82 to 96.
            l.box->setPos(at.x() - (r.width() + 8) / 2, at.y() - r.height() - 8);
            l.text->setPos(4, 2);
        }
        if (m_hint) {
            const QRectF r = m_hint->boundingRect();
            m_hint->setPos(area.center() - QPointF(r.width() / 2, r.height() / 2));
        }
    }

    // What clearItems deletes, apart from the trackball. The three lists below only point at items
    // held here or at their children.
    std::vector<QGraphicsItem *> m_items;
    std::vector<BandItem> m_bandItems;
    std::vector<LabelItem> m_labelItems;
    std::vector<ZoneLabel> m_zoneLabels;
    QGraphicsSimpleTextItem *m_hint = nullptr;
    QGraphicsLineItem *m_trackLine = nullptr;
    QGraphicsRectItem *m_trackBox = nullptr;
    QGraphicsSimpleTextItem *m_trackText = nullptr;

public:
    // Counts the rectangles built, not the bands assigned, so it changes only with buildItems and
    // clearItems.
    int bandCount(bool alongTime) const
    {
        int n = 0;
        for (const auto &b : m_bandItems)
            n += b.alongTime == alongTime;
        return n;
    }
    QStringList labelTexts() const
    {
        QStringList out;
        for (const auto &l : m_labelItems)
            out << l.label.text;
        return out;
    }
    QString hintText() const { return m_hint ? m_hint->text() : QString(); }
};

TrainingTemplateGraphWidget::TrainingTemplateGraphWidget(
    std::vector<WorkoutStep> steps, int height, AthleteSettingsNotifier *settings, QWidget *parent)
    : QWidget(parent), m_steps(std::move(steps)), m_height(height), m_notifier(settings)
{
    setObjectName(QStringLiteral("template_preview_graph"));
    m_stack = new QStackedLayout(this);
    m_empty = new QWidget(this);
    m_empty->setFixedHeight(height);
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch();
    auto *emptyText = new QLabel(tx(l10n::previewNoStructure), m_empty);
    emptyText->setObjectName(QStringLiteral("preview_empty_text"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setEnabled(false);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch();
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *controls = new QHBoxLayout();
    controls->addWidget(new QLabel(tx(l10n::previewUnit), m_body));
    m_unitBox = new QComboBox(m_body);
    m_unitBox->setObjectName(QStringLiteral("preview_unit"));
    controls->addWidget(m_unitBox);
    m_zonesBox = new QCheckBox(m_body);
    m_zonesBox->setObjectName(QStringLiteral("preview_zones"));
    controls->addWidget(m_zonesBox);
    controls->addStretch();
    column->addLayout(controls);
    m_chart = new TemplatePreviewChartView(m_body);
    m_chart->setFixedHeight(height);
    column->addWidget(m_chart);
    // A plain placeholder until the first rebuildLegend; legendNames answers with an empty list
    // for it.
    m_legend = new QWidget(m_body);
    column->addWidget(m_legend);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_body);
    // The activated signal comes from the user's choice only, not from setCurrentIndex. The unit's
    // key is read from the item data, as the visible text is a translated name.
    connect(m_unitBox, &QComboBox::activated, this,
        [this](int i) { setDisplayUnit(m_unitBox->itemData(i).toString()); });
    // One check box serves two flags, and the current unit decides which one it sets. Each flag
    // therefore survives a switch to the other unit and back.
    connect(m_zonesBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_unit == u"pace")
            setShowPaceZones(on);
        else
            setShowHeartRateZones(on);
    });
    // Settings are taken before the first rebuild so that it already converts with them. Without a
    // notifier they stay unset until setAthleteSettings.
    if (m_notifier) {
        m_settings = m_notifier->settings();
        connect(m_notifier, &AthleteSettingsNotifier::changed, this, [this] { adoptSettings(); });
    }
    m_unit = previewPreferredUnit(m_steps);
    rebuild();
    // The axis title, the unit names and the hint are drawn by the chart.
    onUiLanguageChange(this, [this] { rebuild(); });
}

void TrainingTemplateGraphWidget::adoptSettings()
{
    if (!m_notifier)
        return;
    AthleteSettings now = m_notifier->settings();
    // A signal that brings equal settings costs no rebuild. Unset settings count as different, so
    // the first ones are taken.
    if (m_settings && *m_settings == now)
        return;
    m_settings = std::move(now);
    rebuild();
}

void TrainingTemplateGraphWidget::setSteps(std::vector<WorkoutStep> steps)
{
    m_steps = std::move(steps);
    // The unit is chosen from the new steps before rebuild reads it, so a unit picked for the old
    // steps is not carried over.
    m_unit = previewPreferredUnit(m_steps);
    rebuild();
}

// The unit is not checked here: with steps present, rebuild replaces one they do not offer by the
// first available.
void TrainingTemplateGraphWidget::setDisplayUnit(const QString &unit)
{
    m_unit = unit;
    rebuild();
}

void TrainingTemplateGraphWidget::setAthleteSettings(std::optional<AthleteSettings> settings)
{
    m_settings = std::move(settings);
    rebuild();
}

void TrainingTemplateGraphWidget::setShowHeartRateZones(bool show)
{
    m_showHeartRateZones = show;
    rebuild();
}

void TrainingTemplateGraphWidget::setShowPaceZones(bool show)
{
    m_showPaceZones = show;
    rebuild();
}

int TrainingTemplateGraphWidget::zoneBandCount() const
{
    return m_chart->bandCount(false);
}
int TrainingTemplateGraphWidget::phaseBandCount() const
{
    return m_chart->bandCount(true);
}
QStringList TrainingTemplateGraphWidget::labelTexts() const
{
    return m_chart->labelTexts();
}
QString TrainingTemplateGraphWidget::hintText() const
{
    return m_chart->hintText();
}

QStringList TrainingTemplateGraphWidget::legendNames() const
{
    if (auto *legend = dynamic_cast<PreviewLegend *>(m_legend))
        return legend->names();
    return {};
}

// The time and step lines are always there; up to three value lines follow, one for each value the
// point has.
QString TrainingTemplateGraphWidget::trackballText(double x) const
{
    const QString name = previewStepAt(m_points, x);
    QStringList lines;
    lines << tx(l10n::previewTimeOf).arg(previewDurationText(x));
    // Only a null name gives the text for no step; an empty but non-null name is shown as it is.
    lines << tx(l10n::previewStepOf).arg(name.isNull() ? tx(l10n::previewNoStep) : name);
    // The value at x of each series: the last point at or before x.
    const PreviewChartPoint *at = nullptr;
    // There is no break, so the last match wins. With points at 0, 5, 5 and 10, x = 5 picks the
    // second point at 5, where the next step's values begin. An x before the first point finds
    // none and adds no value lines.
    for (const auto &p : m_points)
        if (p.timeMinutes <= x)
            at = &p;
    if (at) {
        const QString display = previewUnitDisplayName(m_unit, m_settings);
        // Pace reads as minutes and seconds, 5.5 as "5:30"; other units are rounded to whole
        // numbers, 152.6 to "153".
        auto text = [this](double v) {
            return m_unit == u"pace" ? previewPaceText(v) : QString::number(std::lround(v));
        };
        if (at->intensity)
            lines << tx(l10n::previewTargetOf).arg(display, text(*at->intensity));
        if (at->intensityMin)
            lines << tx(l10n::previewMinOf).arg(display, text(*at->intensityMin));
        if (at->intensityMax)
            lines << tx(l10n::previewMaxOf).arg(display, text(*at->intensityMax));
    }
    return lines.join(u'\n');
}

void TrainingTemplateGraphWidget::showTrackballAt(double x)
{
    m_chart->showTrackball(x);
}

// Called from rebuild once m_units and m_unit are settled, so the index of m_unit is never -1
// here.
void TrainingTemplateGraphWidget::rebuildControls()
{
    m_unitBox->blockSignals(true);
    m_unitBox->clear();
    for (const QString &u : m_units)
        m_unitBox->addItem(previewUnitDisplayName(u, m_settings), u);
    m_unitBox->setCurrentIndex(int(m_units.indexOf(m_unit)));
    m_unitBox->blockSignals(false);
    // Unlike activated, toggled also fires when code changes the box. On a switch between units
    // whose flags differ, setChecked would otherwise start a second rebuild inside this one.
    m_zonesBox->blockSignals(true);
    const bool heart = m_unit == u"heartRate", pace = m_unit == u"pace";
    // For the other units the box is hidden, and the text and state it is given do not show.
    m_zonesBox->setVisible(heart || pace);
    m_zonesBox->setText(pace ? tx(l10n::previewPaceZones) : tx(l10n::previewHrZones));
    m_zonesBox->setChecked(pace ? m_showPaceZones : m_showHeartRateZones);
    m_zonesBox->blockSignals(false);
}

// A PreviewLegend's entries are fixed at construction, so each rebuild swaps in a new one at the
// old one's place in the layout.
void TrainingTemplateGraphWidget::rebuildLegend()
{
    auto *legend = new PreviewLegend(previewLegendEntries(m_steps), m_body);
    // The layout hands back the old widget's item: ours to free.
    delete static_cast<QVBoxLayout *>(m_body->layout())->replaceWidget(m_legend, legend);
    // Deleted only after the layout has let go of it, and before m_legend moves on to the new
    // widget.
    delete m_legend;
    m_legend = legend;
    // A widget created under a visible parent starts hidden.
    legend->show();
}

void TrainingTemplateGraphWidget::rebuild()
{
    ++m_rebuilds;
    // Without steps only the points and range are cleared and the empty page comes to the front;
    // the controls and chart behind it are left alone.
    if (m_steps.empty()) {
        m_points.clear();
        m_range.reset();
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_stack->setCurrentWidget(m_body);
    m_units = previewAvailableUnits(m_steps);
    // Needs at least one available unit, which previewAvailableUnits promises even for steps
    // without targets.
    if (!m_units.contains(m_unit))
        m_unit = m_units.front();
    // The points come first, as the axis range is computed from them; both depend on the unit
    // settled above.
    m_points = buildPreviewPoints(m_steps, m_unit, m_settings);
    m_range = previewAxisRangeForPoints(
        m_points, m_settings, m_unit, m_showHeartRateZones, m_showPaceZones);
    rebuildControls();
    rebuildLegend();

    QChart *chart = m_chart->chart();
    // Axis numbers with the language's decimal mark.
    chart->setLocale(QLocale());
    chart->setLocalizeNumbers(true);
    // Also removes the trackball, whose text and position belong to the old points. It returns
    // with the next press.
    m_chart->clearItems();
    // Made once and then owned by the chart. They must exist before fill runs, because it attaches
    // new series to them.
    if (!m_xAxis) {
        m_xAxis = new QValueAxis();
        m_yAxis = new QValueAxis();
        chart->addAxis(m_xAxis, Qt::AlignBottom);
        chart->addAxis(m_yAxis, Qt::AlignLeft);
    }
    QValueAxis *xAxis = m_xAxis;
    QValueAxis *yAxis = m_yAxis;
    const bool dark = darkPalette(this);
    chart->setBackgroundBrush(palette().color(QPalette::Base));
    chart->setPlotAreaBackgroundVisible(false);
    const QColor text = palette().color(QPalette::WindowText);
    const QColor grid = dark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 30);
    xAxis->setTitleText(tx(l10n::previewTimeMinutes));
    const QString display = previewUnitDisplayName(m_unit, m_settings);
    yAxis->setTitleText(display);
    // A lower pace is faster, so the axis is turned over to put the harder effort on top.
    yAxis->setReverse(m_unit == u"pace");
    for (QValueAxis *axis : {xAxis, yAxis}) {
        axis->setLabelsColor(text);
        axis->setTitleBrush(text);
        axis->setGridLineColor(grid);
        axis->setLinePenColor(grid);
    }
    xAxis->setLabelFormat(QStringLiteral("%.0f"));

    const QColor colour = argb(previewUnitColor(m_unit));
    QColor faded = colour;
    faded.setAlphaF(0.5);
    // A gap where a point has no value: each run of values is its own piece of line. The
    // series are kept and refilled, so an edit costs no new chart items.
    auto fill = [&](int kind, auto pick, const QPen &pen, bool markers) {
        // Splits the points at each missing value: 5, 5, none, 7 gives two runs, of two points and
        // one, so no line is drawn across the gap.
        std::vector<QList<QPointF>> runs;
        bool open = false;
        for (const auto &p : m_points) {
            const std::optional<double> v = pick(p);
            if (!v) {
                open = false;
                continue;
            }
            if (!open)
                runs.emplace_back();
            open = true;
            runs.back().append(QPointF(p.timeMinutes, *v));
        }
        auto &pool = m_series[kind];
        // The target kind keeps one series even without values. With no series at all, place() and
        // showTrackball would return early and the hint would never be centred.
        while (pool.size() < std::max<size_t>(runs.size(), kind == 0 ? 1 : 0)) {
            auto *series = new QLineSeries();
            chart->addSeries(series);
            series->attachAxis(xAxis);
            series->attachAxis(yAxis);
            pool.push_back(series);
        }
        // Surplus series are emptied rather than removed: after going from three runs to one, two
        // stay in the pool without points or pen, ready for later use.
        for (size_t i = 0; i < pool.size(); ++i) {
            pool[i]->setPen(i < runs.size() ? pen : QPen(Qt::NoPen));
            pool[i]->setPointsVisible(markers);
            pool[i]->setMarkerSize(6);
            pool[i]->replace(i < runs.size() ? runs[i] : QList<QPointF> {});
        }
        return !runs.empty();
    };
    // Only the target's answer counts for the hint, so a template with nothing but bounds still
    // shows it.
    const bool anyValue = fill(
        0, [](const PreviewChartPoint &p) { return p.intensity; }, QPen(colour, 3), true);
    QPen dashed(faded, 2);
    // Dash lengths count in pen widths: 3 at a width of 2 is 6 pixels on and 6 off.
    dashed.setDashPattern({3, 3});
    fill(
        1, [](const PreviewChartPoint &p) { return p.intensityMin; }, dashed, false);
    fill(
        2, [](const PreviewChartPoint &p) { return p.intensityMax; }, dashed, false);

    // After the series: attaching one fits the axis to its points.
    const double end = m_points.empty() ? 1 : std::max(1.0, m_points.back().timeMinutes);
    // The end is at least 1, so a 30 second template gets an axis from 0 to 1 and the range never
    // collapses to nothing.
    xAxis->setRange(0, end);
    // Ticks at whole, round minutes from 0: a fixed count over an odd length put them at
    // fractions, labelled 0, 1, 3, 4, 5.
    double step = 120;
    // Takes the first step that gives at most 8 intervals. For 45 minutes, 5 gives 9 and is too
    // fine, 10 gives 4.5, so ticks fall at 0, 10, 20, 30 and 40. Beyond 480 minutes the 120 stays.
    for (const double candidate : {1.0, 2.0, 5.0, 10.0, 15.0, 20.0, 30.0, 60.0})
        if (end / candidate <= 8) {
            step = candidate;
            break;
        }
    xAxis->setTickType(QValueAxis::TicksDynamic);
    xAxis->setTickAnchor(0);
    xAxis->setTickInterval(step);
    if (m_range)
        yAxis->setRange(m_range->minimum, m_range->maximum);
    m_chart->unitColour = colour;
    m_chart->phaseBands = previewPhaseBands(m_points);
    m_chart->zoneBands
        = previewZoneBands(m_settings, m_unit, m_showHeartRateZones, m_showPaceZones);
    m_chart->labels = previewPhaseLabels(m_points, m_unit);
    m_chart->hint = anyValue ? QString() : tx(l10n::previewAddTargets);
    // Looks up m_points and m_settings at the moment of the press, not a copy taken here.
    m_chart->trackballText = [this](double x) { return trackballText(x); };
    // Comes last because place() needs the final axis ranges to turn values into pixels.
    m_chart->buildItems();
}

} // namespace velmora

#include "moc_training_template_graph_widget.cpp"
