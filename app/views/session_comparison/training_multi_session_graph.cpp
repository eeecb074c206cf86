/*
 * Shows the provider's comparison series as charts under a toolbar and carries trackball positions
 * both ways. The provider's changed signal runs rebuild, which picks one of three stacked pages
 * (no sessions, loading, body) and refreshes toolbar and content for the last. Charts whose
 * identity strings stay the same only get new series; otherwise they are deleted and made anew.
 * Adapters around the charts are registered with the provider, so that it can turn a session and
 * time into a trackball position. Pointer movement goes the other way through
 * handleTrackballChange to the hover callbacks, and two flags hold back movement set from outside.
 */
#include "views/session_comparison/training_multi_session_graph.h"

#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/comparison_texts.h"
#include "core/foundation/l10n/texts/graph_view_texts.h"
#include "kit/ui_kit/utils/ui_language.h"

#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/context_menu/velmora_context_menu.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "views/session_comparison/multi_session_chart.h"
#include "views/session_comparison/multi_session_graph_menus.h"
#include "views/session_comparison/training_multi_session_graph_provider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Lets the provider move a chart's trackball without knowing the chart class. The provider shares
// ownership of the adapter and may keep it after a rebuild has deleted the chart, so the chart is
// held by a QPointer and calls then do nothing.
class ChartTrackballAdapter final : public MultiSessionTrackball
{
public:
    explicit ChartTrackballAdapter(MultiSessionChart *chart) : m_chart(chart) { }
    void showAtPixel(const QPointF &positionPx) override
    {
        if (m_chart)
            m_chart->showTrackballAtPixel(positionPx);
    }
    void hide() override
    {
        if (m_chart)
            m_chart->hideTrackball();
    }

private:
    QPointer<MultiSessionChart> m_chart;
};

// Converts data coordinates to a pixel for one series of a chart. A single chart can hold several
// series, so the key tells viewPositionOf which one is meant. Once the chart is gone the answer is
// nullopt, which the provider takes as "not shown".
class ChartSeriesAdapter final : public MultiSessionSeriesController
{
public:
    ChartSeriesAdapter(MultiSessionChart *chart, QString key)
        : m_chart(chart), m_key(std::move(key))
    {
    }
    std::optional<QPointF> pointToPixel(double x, double y) override
    {
        if (!m_chart)
            return std::nullopt;
        return m_chart->viewPositionOf(m_key, x, y);
    }

private:
    QPointer<MultiSessionChart> m_chart;
    QString m_key;
};

QLabel *centredText(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Builds the three pages once; later rebuilds only switch between them and refill the body. The
// provider may be null, in which case the page without sessions stays up. The final rebuild is
// needed because the provider may already hold data and would not signal again for it.
TrainingMultiSessionGraph::TrainingMultiSessionGraph(TrainingMultiSessionGraphProvider *provider,
    std::function<void(const QString &, const DateTime &)> onHover,
    std::function<void()> onHoverEnd, QWidget *parent)
    : QWidget(parent), m_provider(provider), m_onHover(std::move(onHover)),
      m_onHoverEnd(std::move(onHoverEnd))
{
    setObjectName(QStringLiteral("trainingMultiSessionGraph"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_message
        = centredText(tx(l10n::cmpNoSessions), QStringLiteral("multi_session_no_sessions"), this);
    m_stack->addWidget(m_message);
    m_loading = new QWidget(this);
    auto *loadingLayout = new QVBoxLayout(m_loading);
    auto *bike = new VelmoraIconSvgAnimated(VelmoraSvgVariant::bike, m_loading);
    bike->setObjectName(QStringLiteral("multi_session_loading"));
    loadingLayout->addWidget(bike, 0, Qt::AlignCenter);
    m_stack->addWidget(m_loading);
    m_body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(4);
    m_stack->addWidget(m_body);
    if (m_provider)
        connect(m_provider, &TrainingMultiSessionGraphProvider::changed, this,
            &TrainingMultiSessionGraph::rebuild);
    // Toolbar, messages and the charts' axis titles are made in the language of their day.
    onUiLanguageChange(this, [this] {
        // Both caches are cleared to force new widgets: rebuildToolbar returns early on an
        // unchanged form, and rebuildContent keeps charts, with their old axis titles, on
        // unchanged identities.
        m_toolbarForm.clear();
        m_identities.clear();
        rebuild();
        // The series' names are the provider's, made with the series.
        if (m_provider)
            m_provider->renameSeries();
    });
    rebuild();
}

TrainingMultiSessionGraph::~TrainingMultiSessionGraph() = default;

// Entries whose chart has been deleted are left out, so the result can be shorter than
// chartIdentities.
std::vector<MultiSessionChart *> TrainingMultiSessionGraph::charts() const
{
    std::vector<MultiSessionChart *> out;
    for (const auto &c : m_charts)
        if (c)
            out.push_back(c);
    return out;
}

QStringList TrainingMultiSessionGraph::chartIdentities() const
{
    return m_identities;
}

std::vector<VelmoraMenuItem> TrainingMultiSessionGraph::overflowMenu() const
{
    return m_provider ? buildMultiSessionOverflowMenu(*m_provider)
                      : std::vector<VelmoraMenuItem> {};
}

// Chooses the page. Missing sessions are checked before loading, so an empty provider shows the
// message even while it generates. m_state is set here for the first two pages and by
// rebuildContent for the body.
void TrainingMultiSessionGraph::rebuild()
{
    const TrainingMultiSessionGraphProvider *p = m_provider;
    if (!p || p->sessions().empty()) {
        m_state = QStringLiteral("no_sessions");
        // An empty form makes the next rebuildToolbar build a new toolbar instead of keeping the
        // one from before.
        m_toolbarForm.clear();
        m_stack->setCurrentWidget(m_message);
        return;
    }
    if (p->isLoading()) {
        m_state = QStringLiteral("loading");
        // Setting the state to loading also means that the charts are made anew afterwards, since
        // rebuildContent compares its state with m_state.
        m_toolbarForm.clear();
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    m_stack->setCurrentWidget(m_body);
    rebuildToolbar();
    rebuildContent();
}

void TrainingMultiSessionGraph::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The other two pages show no toolbar; building one here would set a form while toolbarForm is
    // meant to be empty.
    if (m_state != QStringLiteral("no_sessions") && m_state != QStringLiteral("loading"))
        rebuildToolbar();
}

// Picks the toolbar by width: at 519 pixels it is the "more" button, at 520 the menu bar. The
// widget is replaced only when the form changes, so resizing within one form costs nothing. Menu
// items are not stored in the buttons but built on each press, which is why a kept toolbar still
// offers the provider's current settings.
void TrainingMultiSessionGraph::rebuildToolbar()
{
    const QString form
        = width() < kToolbarMenubarWidth ? QStringLiteral("more") : QStringLiteral("menubar");
    if (m_toolbar && form == m_toolbarForm)
        return;
    m_toolbarForm = form;
    // Deleting the old toolbar also takes it out of the body's layout. On the first run the
    // pointer is null and the delete does nothing.
    delete m_toolbar;
    auto *bodyLayout = static_cast<QVBoxLayout *>(m_body->layout());
    // The button callbacks check this pointer before they use the graph.
    QPointer<TrainingMultiSessionGraph> self(this);
    if (form == QStringLiteral("more")) {
        m_toolbar = new QWidget(m_body);
        auto *row = new QHBoxLayout(m_toolbar);
        row->setContentsMargins(4, 4, 4, 0);
        auto *more
            = new VelmoraOutlinedIconButton(glyph::ellipsis, tx(l10n::commonMore), {}, m_toolbar);
        more->setObjectName(QStringLiteral("multi_session_more"));
        more->setTooltipText(tx(l10n::graphOptionsTooltip));
        QPointer<VelmoraOutlinedIconButton> anchor(more);
        more->setOnPressed([self, anchor] {
            if (!self || !anchor)
                return;
            // The menu is placed in window coordinates, so the button's position is mapped to its
            // window first.
            const QPoint topLeft = anchor->mapTo(anchor->window(), QPoint(0, 4));
            // The anchor rectangle is at least 240 pixels wide, whatever the width of the button.
            showComponentKitMenu(anchor, self->overflowMenu(),
                QRect(topLeft, QSize(std::max(240, anchor->width()), anchor->height())),
                [](VoidResult) {});
        });
        row->addWidget(more);
        row->addStretch();
    } else {
        auto *scroll = new QScrollArea(m_body);
        scroll->setObjectName(QStringLiteral("multi_session_menubar"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        auto *strip = new QWidget(scroll);
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(4, 4, 4, 0);
        // Object names stay English: lookups do not depend on the language.
        const QStringList names {QStringLiteral("X-Axis"), QStringLiteral("Variables"),
            QStringLiteral("Layout"), QStringLiteral("Options")};
        // Labels and names are matched by index, and the same index picks the menu in the press
        // handler. The order must stay equal to that of buildMultiSessionGraphMenus.
        const QStringList labels {tx(l10n::cmpXAxis), tx(l10n::graphMenuVariables),
            tx(l10n::cmpLayout), tx(l10n::graphMenuOptions)};
        for (int i = 0; i < labels.size(); ++i) {
            auto *button = new VelmoraTextButton(labels[i], {}, strip);
            button->setObjectName(QStringLiteral("multi_session_menu_") + names[i]);
            QPointer<VelmoraTextButton> anchor(button);
            button->setOnPressed([self, anchor, i] {
                if (!self || !anchor || !self->m_provider)
                    return;
                const auto menus = buildMultiSessionGraphMenus(*self->m_provider);
                // A menu without entries opens no popup.
                if (menus[size_t(i)].subItems.empty())
                    return;
                const QPoint below = anchor->mapTo(anchor->window(), QPoint(0, anchor->height()));
                showComponentKitMenu(anchor, menus[size_t(i)].subItems, QRect(below, QSize(1, 1)),
                    [](VoidResult) {});
            });
            row->addWidget(button);
        }
        row->addStretch();
        scroll->setWidget(strip);
        // The height is fixed to the strip's own, because a scroll area would otherwise claim more
        // room above the charts. With both scroll bars off nothing else needs space.
        scroll->setFixedHeight(strip->sizeHint().height());
        m_toolbar = scroll;
    }
    // Index 0 keeps the toolbar above the content, which is appended to the same layout and may
    // already be there.
    bodyLayout->insertWidget(0, m_toolbar);
}

// Creates a chart with its axis titles and hover callback and queues its trackball registration.
// The caller must still give it a parent and its series. With single set, variable is ignored and
// the titles come from the selection; otherwise the one axis is named after variable. m_provider
// must not be null.
MultiSessionChart *TrainingMultiSessionGraph::makeChart(
    const QString &identity, const QString &variable, bool single)
{
    const TrainingMultiSessionGraphProvider &p = *m_provider;
    MultiSessionChartAxes axes;
    if (single) {
        axes.primaryTitle = p.selectedVariables().isEmpty()
            ? tx(l10n::cmpLeftAxis)
            : multiSessionVariableName(p.selectedVariables().front());
        bool anyRight = false;
        // A right axis gets a title only if some variable is assigned to that side. The title is
        // that of the first such variable in the order of selection, so with hr left and speed and
        // pace right it names speed.
        for (const auto &[v, side] : p.variableAxisSides())
            anyRight = anyRight || side == TrainingGraphYAxisSide::right;
        if (anyRight) {
            QString title;
            for (const QString &v : p.selectedVariables())
                if (p.sideOf(v) == TrainingGraphYAxisSide::right) {
                    title = multiSessionVariableName(v);
                    break;
                }
            axes.secondaryTitle = title;
        }
    } else {
        axes.primaryTitle = multiSessionVariableName(variable);
    }
    auto *chart = new MultiSessionChart(identity, p.xAxisMode(), axes);
    QPointer<MultiSessionChart> held(chart);
    // The callback belongs to the chart, so the chart is captured as a QPointer and not by a
    // pointer that could outlive it.
    chart->setOnTrackballMoved([this, held](std::optional<std::pair<int, int>> point) {
        if (held)
            handleTrackballChange(held, point);
    });
    // The trackball is handed over after the chart's first frame.
    QPointer<TrainingMultiSessionGraphProvider> provider = m_provider;
    // The key must match the one showTrackballAtTimestamp looks up: one fixed key for the single
    // chart, one derived from the variable for each chart of the multiple layout.
    const QString key = single ? TrainingMultiSessionGraphProvider::kSingleTrackballKey
                               : TrainingMultiSessionGraphProvider::trackballKeyFor(variable);
    // With the chart as context object, the queued call is dropped if the chart is deleted before
    // the event loop reaches it. Until it has run, the provider has no trackball for a new chart.
    QMetaObject::invokeMethod(
        chart,
        [provider, held, key] {
            if (provider && held)
                provider->registerTrackball(key, std::make_shared<ChartTrackballAdapter>(held));
        },
        Qt::QueuedConnection);
    return chart;
}

// Works in two steps: first it derives the state, the chart identities and the series wanted from
// the provider, then it either updates the charts in place or replaces the whole content.
// Identities and wanted series are filled in the same order, and m_charts follows it, so one index
// serves all three.
void TrainingMultiSessionGraph::rebuildContent()
{
    const TrainingMultiSessionGraphProvider &p = *m_provider;
    const bool multiple = p.showMultipleGraphs();
    const bool nothingSelected = p.selectedVariables().isEmpty();
    // With nothing selected, the hint to select variables makes sense only if there is something
    // to choose. Without any choice both messages are passed over and the chart branches below
    // run.
    const bool anyChoice = !p.availableChipVariables().isEmpty() || !p.sessionScripts().isEmpty();
    QString state;
    QStringList identities;
    std::vector<std::pair<QString, const std::vector<MultiSessionSeries> *>> wanted;
    static const std::vector<MultiSessionSeries> kNone;
    if (nothingSelected && anyChoice) {
        state = QStringLiteral("empty_state");
    } else if (!nothingSelected
        && (multiple ? p.seriesByVariable().empty() : p.chartSeries().empty())) {
        state = QStringLiteral("no_data_state");
    } else if (!multiple) {
        state = QStringLiteral("charts");
        // The identity holds what the chart fixes when it is made: x-axis mode, selected variables
        // and whether a right axis exists. Selecting hr and speed with speed on the right ends in
        // "_hr_speed_true"; moving speed to the left turns that into "_hr_speed_false" and forces
        // a new chart.
        identities << QStringLiteral("single_chart_") + xAxisModeText(p.xAxisMode()) + u'_'
                + p.selectedVariables().join(u'_') + u'_' + ([&] {
                      for (const auto &[v, side] : p.variableAxisSides())
                          if (side == TrainingGraphYAxisSide::right)
                              return QStringLiteral("true");
                      return QStringLiteral("false");
                  })();
        // These are pointers into the provider's own series, used only within this call and not to
        // be kept, as the next generation replaces the vectors.
        wanted.emplace_back(QString(), &p.chartSeries());
    } else {
        state = QStringLiteral("charts");
        for (const auto &[variable, series] : p.seriesByVariable()) {
            // A variable without series gets no chart and no identity. When its data arrives, the
            // list of identities grows and the column is rebuilt.
            if (series.empty())
                continue;
            identities << QStringLiteral("chart_") + variable + u'_' + xAxisModeText(p.xAxisMode());
            wanted.emplace_back(variable, &series);
        }
    }

    // The comparison needs the old state and identities, so it has to come before they are
    // overwritten below. A chart deleted elsewhere shows up as a null QPointer and also forces a
    // rebuild.
    const bool sameCharts = state == m_state && identities == m_identities
        && m_charts.size() == size_t(identities.size())
        && std::all_of(m_charts.begin(), m_charts.end(), [](const auto &c) { return !c.isNull(); });
    m_state = state;
    m_identities = identities;
    // Called after setSeries, because it reads the keys from the chart's current series.
    // Registering a key again replaces the earlier controller.
    auto registerSeries = [this](MultiSessionChart *chart) {
        for (const MultiSessionSeries &s : chart->series())
            if (!s.key.isEmpty())
                m_provider->registerChartController(
                    s.key, std::make_shared<ChartSeriesAdapter>(chart, s.key));
    };
    // Updating in place keeps the chart widgets alive while new series land. The message states
    // are excluded: they have no charts to compare, and their text must be made again after a
    // language change.
    if (sameCharts && state == QStringLiteral("charts")) {
        for (size_t i = 0; i < wanted.size(); ++i) {
            m_charts[i]->setSeries(*wanted[i].second);
            registerSeries(m_charts[i]);
        }
        return;
    }
    // Deleting the content deletes the charts inside it. The adapters the provider still holds
    // then see null pointers until new ones are registered under the same keys.
    delete m_content;
    m_content = nullptr;
    m_charts.clear();
    auto *bodyLayout = static_cast<QVBoxLayout *>(m_body->layout());
    if (state == QStringLiteral("empty_state")) {
        m_content
            = centredText(tx(l10n::cmpSelectVariables), QStringLiteral("empty_state"), m_body);
    } else if (state == QStringLiteral("no_data_state")) {
        m_content = centredText(tx(l10n::cmpNoData), QStringLiteral("no_data_state"), m_body);
    } else if (!multiple) {
        MultiSessionChart *chart = makeChart(identities.value(0), QString(), true);
        chart->setParent(m_body);
        chart->setSeries(*wanted.front().second);
        registerSeries(chart);
        m_charts.emplace_back(chart);
        m_content = chart;
    } else {
        auto *scroll = new QScrollArea(m_body);
        scroll->setObjectName(QStringLiteral("multi_graph_scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto *column = new QWidget(scroll);
        auto *columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < identities.size(); ++i) {
            MultiSessionChart *chart = makeChart(identities[i], wanted[size_t(i)].first, false);
            chart->setParent(column);
            // Charts keep a fixed height, so a long column scrolls instead of squeezing them.
            chart->setFixedHeight(250);
            chart->setSeries(*wanted[size_t(i)].second);
            registerSeries(chart);
            columnLayout->addWidget(chart);
            m_charts.emplace_back(chart);
        }
        columnLayout->addStretch();
        scroll->setWidget(column);
        m_content = scroll;
    }
    // The stretch factor gives the content the height the toolbar leaves over.
    bodyLayout->addWidget(m_content, 1);
}

// Turns a chart's trackball point, a pair of series index and point index, into a session and time
// for the hover callback. No point means that the hover has ended. Indices out of range, points
// without a session and points whose time can't be resolved are dropped silently.
void TrainingMultiSessionGraph::handleTrackballChange(
    MultiSessionChart *chart, std::optional<std::pair<int, int>> point)
{
    if (m_suppressNext || m_showingExternal) {
        m_suppressNext = false;
        return;
    }
    if (!point) {
        // The local copy keeps the function alive during the call, even if the call destroys this
        // widget.
        if (const auto onHoverEnd = m_onHoverEnd)
            onHoverEnd();
        return;
    }
    // Each chart resolves the point against its own series (one chart per variable too).
    const auto &series = chart->series();
    if (point->first < 0 || point->first >= int(series.size()))
        return;
    const auto &points = series[size_t(point->first)].points;
    if (point->second < 0 || point->second >= int(points.size()))
        return;
    // A copy: the hover handed on may rebuild the charts that hold the point.
    const MultiSessionPoint p = points[size_t(point->second)];
    if (p.sessionId.isEmpty() || !m_provider)
        return;
    DateTime time;
    if (m_provider->xAxisMode() == TrainingGraphXAxisDisplayMode::timeFromStart) {
        const auto it = m_provider->earliestTimestamps().find(p.sessionId);
        if (it == m_provider->earliestTimestamps().end())
            return;
        // In this mode x counts seconds from the session's earliest timestamp, and fractions are
        // cut off: x = 90.7 on a session starting at 10:00:00 reports 10:01:30.
        time = it->second.add(Duration::seconds(int64_t(p.x)));
    } else {
        if (!p.originalTimestamp)
            return;
        time = *p.originalTimestamp;
    }
    if (const auto onHover = m_onHover)
        onHover(p.sessionId, time);
}

void TrainingMultiSessionGraph::setExternalHoverPosition(
    const std::optional<GraphHoverPosition> &position)
{
    m_external = position;
    if (position)
        showPointAt(position->sessionId, position->time);
    else
        hidePoint();
}

// Moves the trackball through the provider while its reports are held back. The first report
// clears m_suppressNext, so m_showingExternal has to cover the rest: with three charts moving, the
// second and third report are stopped by it alone. This relies on the charts reporting before
// showTrackballAtTimestamp returns.
void TrainingMultiSessionGraph::showPointAt(const QString &sessionId, const DateTime &time)
{
    // The trackball movement this causes is not reported back as a hover of the graph.
    // Every chart of the multiple layout may move; none of them reports.
    m_suppressNext = true;
    m_showingExternal = true;
    if (m_provider)
        m_provider->showTrackballAtTimestamp(sessionId, time);
    m_showingExternal = false;
    // Shown or not, the move has been made: a later move of the pointer is the user's own.
    m_suppressNext = false;
}

void TrainingMultiSessionGraph::hidePoint()
{
    if (m_provider)
        m_provider->hideTrackball();
}

} // namespace velmora

#include "moc_training_multi_session_graph.cpp"
