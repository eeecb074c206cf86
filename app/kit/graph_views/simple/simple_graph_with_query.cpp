/*
 * Runs a metric query in the background and shows its progress, failure, lack of data or result as
 * one page of a stacked layout. The constructor and update() lead to fetch(), whose outcome fills
 * m_data or m_error before showState() picks the page. showState() also serves as the redraw: it
 * is called again with the current state when the palette or the title changes. The graph widget
 * is created at the first result that has points and reused afterwards.
 */
#include "kit/graph_views/simple/simple_graph_with_query.h"

#include "kit/ui_kit/utils/ui_language.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/chart_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/utils/date_utils.h"
#include "kit/graph_views/simple/simple_graph.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/theme/app_theme.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "query/engine/metric_query.h"

#include <QEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

constexpr int kGraphHeightPx = 400;

} // namespace

SimpleGraphWithQuery::SimpleGraphWithQuery(
    SimpleGraphQuery query, MetricQueryReaders readers, BackgroundWork *work, QWidget *parent)
    : QWidget(parent), m_query(std::move(query)), m_readers(std::move(readers)),
      m_work(work ? work : &BackgroundWork::instance())
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_loading = new QWidget(this);
    auto *loadingLayout = new QVBoxLayout(m_loading);
    auto *indicator = new VelmoraProgressIndicator(QString(), 0, m_loading);
    indicator->setMaximumWidth(200);
    loadingLayout->addWidget(indicator, 0, Qt::AlignCenter);

    m_errorText = new QLabel(this);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    m_errorText->setObjectName(QStringLiteral("simple_graph_error"));

    m_empty = new QWidget(this);
    auto *emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->addStretch();
    auto *bike = new VelmoraIconSvg(VelmoraSvgVariant::bike, m_empty);
    bike->setObjectName(QStringLiteral("simple_graph_empty_icon"));
    emptyLayout->addWidget(bike, 0, Qt::AlignHCenter);
    emptyLayout->addSpacing(8);
    m_emptyText = new QLabel(retranslatedText(kEmpty), m_empty);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    emptyLayout->addWidget(m_emptyText);
    emptyLayout->addStretch();

    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_errorText);
    m_stack->addWidget(m_empty);
    // Must come last: fetch() enters the loading state at once, which styles both labels and
    // switches to a page of the stack.
    fetch();
}

void SimpleGraphWithQuery::update(SimpleGraphQuery query)
{
    // Compared before the move below overwrites the old query. A new title alone runs no query;
    // the points already held are shown again under it, or, while loading, the title is picked up
    // when the result arrives.
    const bool refetch = query.metric != m_query.metric || !(query.dateRange == m_query.dateRange)
        || query.filters != m_query.filters;
    m_query = std::move(query);
    if (refetch)
        fetch();
    else
        showState(m_state);
}

QString SimpleGraphWithQuery::shownMessage() const
{
    if (m_state == u"error")
        return m_errorText->text();
    if (m_state == u"empty")
        return m_emptyText->text();
    return {};
}

void SimpleGraphWithQuery::fetch()
{
    ++m_fetches;
    m_error.clear();
    showState(QStringLiteral("loading"));
    // The worker gets copies of the readers, metric, range and options, so it does not read this
    // widget's members while they may change. The result handler also keeps the metric that was
    // asked for, which names the column to read from the rows.
    const QString metric = m_query.metric;
    const DateTimeRange range = m_query.dateRange;
    MetricQueryOptions options;
    options.filters = m_query.filters;
    options.performDateCombining = true;
    runInBackground(
        *m_work, this,
        [readers = m_readers, metric, range, options]() -> Result<QueryRows> {
            return velmoraMetricQuery(readers, {metric}, range.start, range.end, options);
        },
        [this, metric](Result<QueryRows> rows) {
            if (rows.isFailure()) {
                getLogger("graphs").error(
                    QStringLiteral("Error fetching graph data"), rows.error().message);
                m_error = tx(l10n::graphDataFailedWith).arg(rows.error().message);
                m_data.reset();
                return showState(QStringLiteral("error"));
            }
            // Cleared first, so an empty result leaves no points of an earlier query behind.
            m_data.reset();
            if (!rows.value().empty())
                m_data = simpleGraphDataFromRows(rows.value(), metric);
            // Rows can arrive and still give no points, when none has both a date and a number
            // under the metric; that counts as empty too.
            showState(
                m_data && m_data->size() > 0 ? QStringLiteral("graph") : QStringLiteral("empty"));
        });
}

// Any state other than loading, error and empty falls through to the graph, which dereferences
// m_data, so m_data must be set before "graph" is passed.
void SimpleGraphWithQuery::showState(const QString &state)
{
    m_state = state;
    // QColor lightness runs from 0 to 255, so a window colour such as #202020, with lightness 32,
    // selects the dark theme.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    const AppTheme theme = dark ? velmoraThemeDark() : velmoraThemeLight();
    const QString color = QStringLiteral("color: %1").arg(theme.scheme.onSurface.name());
    m_errorText->setStyleSheet(color);
    m_emptyText->setStyleSheet(color);
    if (state == u"loading")
        return m_stack->setCurrentWidget(m_loading);
    if (state == u"error") {
        m_errorText->setText(m_error);
        return m_stack->setCurrentWidget(m_errorText);
    }
    if (state == u"empty") {
        // The icon takes 40 % of the height within 40 to 80 px: a height of 150 gives 60, a height
        // of 400 is capped at 80.
        const int side = std::clamp(int(height() * 0.4), 40, 80);
        if (auto *bike = m_empty->findChild<VelmoraIconSvg *>())
            bike->setFixedSize(side, side);
        return m_stack->setCurrentWidget(m_empty);
    }
    SimpleGraphSettings settings;
    // The copy shares the point list, so showing the same result again compares equal as
    // SimpleGraphData.
    settings.data = *m_data;
    settings.heightPx = kGraphHeightPx;
    settings.title = m_query.title;
    // The date format is read at each showing, so a redraw uses the format then in force.
    settings.xLabelFormatter
        = simpleGraphDateOnlyFormatter(VelmoraThemeProvider::dateFormatOf(this));
    settings.type = SimpleGraphType::bar;
    if (!m_graph) {
        m_graph = new SimpleGraph(std::move(settings), this);
        m_stack->addWidget(m_graph);
    } else {
        m_graph->update(std::move(settings));
    }
    m_stack->setCurrentWidget(m_graph);
}

void SimpleGraphWithQuery::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The state is empty until the constructor reaches fetch(); an event before that would find
    // labels and pages not yet created.
    if (event->type() == QEvent::PaletteChange && !m_state.isEmpty())
        showState(m_state);
}

} // namespace velmora

#include "moc_simple_graph_with_query.cpp"
