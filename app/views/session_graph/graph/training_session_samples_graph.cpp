/*
 * Shows recorded session rows as a chart with a chip per variable and a card of statistics. A
 * controller holds the variable list, the hidden set and the axis sides, and its setters emit
 * changed. The graph widget answers that signal by rebuilding chips, card and chart from the
 * controller's state, so a click on a chip travels through the controller instead of touching the
 * chart directly. The rows are shared and read-only; free functions derive from them and the
 * controller which variables have data and how the axes are titled. The widget seeds the
 * controller first and connects the signal last, because a rebuild needs the host widgets to
 * exist.
 */
#include "views/session_graph/graph/training_session_samples_graph.h"

#include "core/foundation/l10n/texts/graph_view_texts.h"
#include "core/foundation/l10n/texts/session_details_texts.h"
#include "core/foundation/l10n/texts/session_graph_texts.h"

#include "core/foundation/registry/service_registry.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "kit/ui_kit/dropdown/velmora_chip_with_dropdown.h"
#include "views/session_graph/graph/session_graph_style.h"
#include "views/session_graph/graph/session_sample_chart.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

using namespace session_graph;

TrainingSessionSamplesGraphController::TrainingSessionSamplesGraphController(QObject *parent)
    : QObject(parent)
{
}

// A key without an entry counts as left. The lookup uses find so that asking for a side adds
// nothing to the map.
YAxisSide TrainingSessionSamplesGraphController::sideOf(const QString &key) const
{
    const auto it = m_sides.find(key);
    return it == m_sides.end() ? YAxisSide::left : it->second;
}

// Starts a new variable list with everything visible. Sides already stored survive, since
// try_emplace leaves an existing entry alone; that is why the graph can seed sides before calling
// this.
void TrainingSessionSamplesGraphController::initializeVariables(const QStringList &variables)
{
    m_variables = variables;
    m_hidden.clear();
    for (const QString &key : variables)
        m_sides.try_emplace(key, YAxisSide::left);
    Q_EMIT changed();
}

// Stores the side and emits changed even if the value is the same, so with a graph connected each
// call costs a full rebuild.
void TrainingSessionSamplesGraphController::setVariableAxisSide(const QString &key, YAxisSide side)
{
    m_sides[key] = side;
    Q_EMIT changed();
}

// Visibility is kept as a list of hidden keys, so a key not listed is shown. The side is left
// untouched, which lets a variable come back on the axis it had.
void TrainingSessionSamplesGraphController::toggleVariable(const QString &key)
{
    if (m_hidden.contains(key))
        m_hidden.removeAll(key);
    else
        m_hidden << key;
    Q_EMIT changed();
}

void TrainingSessionSamplesGraphController::setAthleteSettings(
    std::optional<AthleteSettings> settings)
{
    m_athleteSettings = std::move(settings);
    Q_EMIT changed();
}

// Keeps the variables that have a value in at least one row, in the order of variableKeys(). The
// index i addresses both variableKeys() and ChartRow::value(), so the two must stay in the same
// order. A variable recorded in a single row still gets its chip.
QStringList samplesGraphVariables(const ChartRows &rows)
{
    QStringList out;
    if (rows.empty())
        return out;
    for (int i = 0; i < int(variableKeys().size()); ++i)
        if (std::any_of(rows.begin(), rows.end(),
                [i](const ChartRow &r) { return r.value(i).has_value(); }))
            out << variableKeys()[i];
    return out;
}

// The first visible variable on the left names the axis, even when others share it. With A hidden
// on the left, B on the right and C on the left, the title is that of C. The generic text is used
// when no visible variable is on the left.
QString samplesGraphPrimaryTitle(const TrainingSessionSamplesGraphController &controller)
{
    for (const QString &key : controller.variables())
        if (!controller.hiddenVariables().contains(key)
            && controller.sideOf(key) == YAxisSide::left)
            return axisTitle(key);
    return tx(l10n::sgLeftAxis);
}

QString samplesGraphSecondaryTitle(const TrainingSessionSamplesGraphController &controller)
{
    for (const QString &key : controller.variables())
        if (!controller.hiddenVariables().contains(key)
            && controller.sideOf(key) == YAxisSide::right)
            return axisTitle(key);
    return tx(l10n::sgRightAxis);
}

TrainingSessionSamplesGraph::TrainingSessionSamplesGraph(std::shared_ptr<const ChartRows> rows,
    std::optional<AthleteSettings> athleteSettings, QString title, DateTime startTime,
    DateTime endTime, ServiceRegistry *registry, std::map<QString, YAxisSide> initialAxisSides,
    QWidget *parent)
    : QWidget(parent), m_rows(rows ? std::move(rows) : std::make_shared<const ChartRows>()),
      m_title(std::move(title)), m_start(startTime), m_end(endTime), m_registry(registry)
{
    setObjectName(QStringLiteral("training_session_samples_graph"));
    m_controller = std::make_shared<TrainingSessionSamplesGraphController>();
    // The creation time keeps two windows opened at different times apart.
    m_tag = QStringLiteral("samples_graph_%1").arg(QDateTime::currentMSecsSinceEpoch());
    // The registry is optional; without it the controller is simply held by this widget.
    if (m_registry)
        m_registry->put<TrainingSessionSamplesGraphController>(m_controller, m_tag);
    // Only sides of variables that have samples are taken over. A right side kept for a variable
    // without data would make rebuild() ask for a second axis with no line on it.
    const QStringList variables = samplesGraphVariables(*m_rows);
    // The window starts with the multi-value graph's sides.
    for (const auto &[key, side] : initialAxisSides)
        if (variables.contains(key))
            m_controller->setVariableAxisSide(key, side);
    m_controller->initializeVariables(variables);
    m_controller->setAthleteSettings(std::move(athleteSettings));

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Without rows only the message is built. The chip, statistics and chart hosts are not created
    // and changed is not connected, which is why rebuild() also returns early on empty rows.
    if (m_rows->empty()) {
        auto *none = new QLabel(tx(l10n::sgNoSampleData), this);
        none->setObjectName(QStringLiteral("samples_graph_empty"));
        none->setAlignment(Qt::AlignCenter);
        m_layout->addWidget(none);
        return;
    }
    const AppTheme theme = themeFor(this);
    auto *heading = new QLabel(m_title, this);
    heading->setObjectName(QStringLiteral("samples_graph_title"));
    heading->setStyleSheet(
        labelStyle(theme.scheme.onSurface, 20, 700) + QStringLiteral(" padding: 16px;"));
    m_layout->addWidget(heading);
    m_chips = new QWidget(this);
    auto *chips = new QHBoxLayout(m_chips);
    chips->setContentsMargins(16, 0, 16, 0);
    chips->setSpacing(8);
    m_layout->addWidget(m_chips);
    m_layout->addSpacing(16);
    m_stats = new QWidget(this);
    new QVBoxLayout(m_stats);
    m_stats->layout()->setContentsMargins(16, 0, 16, 0);
    m_layout->addWidget(m_stats);
    m_layout->addSpacing(16);
    m_chartHost = new QWidget(this);
    new QVBoxLayout(m_chartHost);
    m_chartHost->layout()->setContentsMargins(16, 16, 16, 16);
    m_layout->addWidget(m_chartHost, 1);
    // Connected after the seeding above, so those setter calls cause no rebuilds, and after the
    // three hosts exist, since rebuild() uses their layouts. The call below then draws the first
    // state once.
    connect(m_controller.get(), &TrainingSessionSamplesGraphController::changed, this,
        [this] { rebuild(); });
    rebuild();
}

// Takes back the registry entry made in the constructor, so m_tag must keep the same value for the
// widget's whole life.
TrainingSessionSamplesGraph::~TrainingSessionSamplesGraph()
{
    if (m_registry)
        m_registry->remove<TrainingSessionSamplesGraphController>(m_tag);
}

// Covers the visible variables only, so hiding one also changes the card. The duration comes from
// the start and end passed to the constructor, not from the first and last row.
Statistics TrainingSessionSamplesGraph::statistics() const
{
    QStringList visible;
    for (const QString &key : m_controller->variables())
        if (!m_controller->hiddenVariables().contains(key))
            visible << key;
    return sampleStatistics(std::span<const ChartRow>(m_rows->data(), m_rows->size()), visible,
        m_end.difference(m_start));
}

// Hidden variables are included, because their chips stay on screen to switch them on again.
QStringList TrainingSessionSamplesGraph::chipLabels() const
{
    return m_controller->variables();
}

// Replaces the contents of all three hosts instead of updating them in place. It can run inside a
// chip's own callback, because the controller emits changed synchronously.
void TrainingSessionSamplesGraph::rebuild()
{
    if (m_rows->empty())
        return;
    const AppTheme theme = themeFor(this);
    auto clear = [](QWidget *w) {
        QLayout *layout = w->layout();
        // takeAt hands the layout item over to the caller, so it is deleted below; that does not
        // delete the widget it wraps. Items without a widget, such as the trailing stretch of the
        // chip row, are removed here too and don't pile up.
        while (QLayoutItem *item = layout->takeAt(0)) {
            if (QWidget *child = item->widget()) {
                child->hide(); // gone from the next paint, before its deletion runs
                // Deletion is deferred because the chip whose callback led here is among these
                // children; deleting it at once would destroy an object that is still executing.
                child->deleteLater();
            }
            delete item;
        }
    };
    clear(m_chips);
    for (const QString &key : m_controller->variables()) {
        const bool on = !m_controller->hiddenVariables().contains(key);
        // The callbacks hold the controller weakly, so a chip awaiting deletion does not prolong
        // its life. The key is captured by value because the loop variable is only a reference.
        std::weak_ptr<TrainingSessionSamplesGraphController> weak = m_controller;
        auto *chip = new VelmoraChipWithDropdown<YAxisSide>(
            key, on,
            [weak, key](bool) {
                if (auto c = weak.lock())
                    c->toggleVariable(key);
            },
            m_controller->sideOf(key),
            [weak, key](const YAxisSide &side) {
                if (auto c = weak.lock())
                    c->setVariableAxisSide(key, side);
            },
            {YAxisSide::left, YAxisSide::right},
            [](const YAxisSide &s) {
                return s == YAxisSide::left ? tx(l10n::graphMenuLeft) : tx(l10n::graphMenuRight);
            },
            100, m_chips);
        chip->setObjectName(QStringLiteral("samples_chip_") + key);
        m_chips->layout()->addWidget(chip);
    }
    static_cast<QHBoxLayout *>(m_chips->layout())->addStretch();

    clear(m_stats);
    const Statistics stats = statistics();
    if (!stats.empty()) {
        auto *card = new QFrame(m_stats);
        card->setObjectName(QStringLiteral("samples_stats_card"));
        card->setStyleSheet(QStringLiteral(
            "#samples_stats_card { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                .arg(theme.cardColor.name(QColor::HexArgb),
                                    withAlpha(theme.outlineColor, 0.3).name(QColor::HexArgb)));
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(16, 16, 16, 16);
        auto *title = new QLabel(tx(l10n::detStatistics), card);
        title->setStyleSheet(labelStyle(theme.scheme.onSurface, 15, 700));
        column->addWidget(title);
        column->addSpacing(16);
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(24);
        grid->setVerticalSpacing(16);
        // The 64 px are the left and right margins of the statistics host and of the card, 16
        // each. A width of 1000 gives (1000 - 64) / 110 = 8 columns; the floor of 300 gives 2. The
        // width is read once per rebuild.
        const int perRow = std::max(1, (std::max(width(), 300) - 64) / 110);
        for (size_t i = 0; i < stats.size(); ++i) {
            auto *item = new QWidget(card);
            auto *v = new QVBoxLayout(item);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(0);
            auto *valueRow = new QHBoxLayout;
            valueRow->setSpacing(2);
            auto *value = new QLabel(stats[i].value, item);
            value->setStyleSheet(labelStyle(theme.scheme.onSurface, 15, 700));
            valueRow->addWidget(value, 0, Qt::AlignBaseline);
            if (!stats[i].unit.isEmpty()) {
                auto *unit = new QLabel(stats[i].unit, item);
                unit->setStyleSheet(labelStyle(withAlpha(theme.scheme.onSurface, 0.7), kSmallPx));
                valueRow->addWidget(unit, 0, Qt::AlignBaseline);
            }
            valueRow->addStretch();
            v->addLayout(valueRow);
            auto *label = new QLabel(stats[i].label, item);
            label->setStyleSheet(labelStyle(theme.scheme.onSurface, kSmallPx));
            v->addWidget(label);
            // Fills row by row: with 4 columns, item 5 lands in row 1, column 1.
            grid->addWidget(item, int(i) / perRow, int(i) % perRow);
        }
        column->addLayout(grid);
        m_stats->layout()->addWidget(card);
    }

    clear(m_chartHost);
    SampleChartSetup setup;
    setup.chartId = m_tag + QStringLiteral("_chart");
    setup.rows = m_rows;
    // The first row's timestamp, not m_start, is the chart's start, and the tooltip below gets the
    // same one. front() is valid because empty rows returned at the top.
    setup.startTime = m_rows->front().timestamp;
    setup.rotateTimeLabels = false;
    setup.longTimeLabels = true;
    setup.legend = true;
    setup.trackballMarkerPx = 10;
    // Hidden variables count as well, so hiding the last one on the right keeps the second axis,
    // with its generic title, and the plot does not change its layout.
    setup.secondaryAxis = std::any_of(m_controller->variableAxisSides().begin(),
        m_controller->variableAxisSides().end(),
        [](const auto &e) { return e.second == YAxisSide::right; });
    setup.primaryTitle = samplesGraphPrimaryTitle(*m_controller);
    setup.secondaryTitle = samplesGraphSecondaryTitle(*m_controller);
    QStringList visible;
    for (const QString &key : m_controller->variables()) {
        if (m_controller->hiddenVariables().contains(key))
            continue;
        visible << key;
        SampleSeriesLine s;
        s.key = key;
        s.color = getTrainingVariableColor(key);
        s.opacity = key == u"pace" ? 0.8 : 1.0;
        s.rightAxis = setup.secondaryAxis && m_controller->sideOf(key) == YAxisSide::right;
        setup.series.push_back(s);
    }
    const DateTime first = m_rows->front().timestamp;
    // The tooltip outlives this function, so it captures the visible list and the first timestamp
    // by value. Hidden variables stay out of the tooltip too.
    setup.tooltip = [visible, first](
                        const ChartRow &row) { return samplesGraphTooltip(row, first, visible); };
    m_chart = new SessionSampleChart(std::move(setup), {}, m_chartHost);
    m_chart->setMinimumHeight(260);
    // The handler captures this particular chart instead of reading m_chart, which points to a
    // newer chart after the next rebuild. With the chart as context object, the connection ends
    // when it is destroyed.
    connect(m_chart, &SessionSampleChart::pointerExited, m_chart,
        [chart = m_chart.data()] { chart->hideTrackball(); });
    m_chartHost->layout()->addWidget(m_chart);
}

// A thin shell that fills itself with one graph and passes its arguments on. Mind the order: here
// the axis sides come before the registry, in the graph's constructor after it.
SamplesGraphWrapper::SamplesGraphWrapper(std::shared_ptr<const ChartRows> rows,
    std::optional<AthleteSettings> athleteSettings, QString title, DateTime startTime,
    DateTime endTime, std::map<QString, YAxisSide> initialAxisSides, ServiceRegistry *registry,
    QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("samples_graph_wrapper"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_graph = new TrainingSessionSamplesGraph(std::move(rows), std::move(athleteSettings),
        std::move(title), startTime, endTime, registry, std::move(initialAxisSides), this);
    layout->addWidget(m_graph);
}

} // namespace velmora

#include "moc_training_session_samples_graph.cpp"
