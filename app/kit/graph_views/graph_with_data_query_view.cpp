#include "kit/graph_views/graph_with_data_query_view.h"

#include "core/foundation/common/paced_turns.h"
#include "core/foundation/l10n/texts/graph_view_texts.h"
#include "core/foundation/registry/service_registry.h"
#include "kit/graphs/basic_graph_widget.h"
#include "kit/graphs/graph_empty_state.h"
#include "kit/graphs/multi_type_graph_widget.h"
#include "kit/ui_kit/theme/app_theme.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "query/graph_controller/graph_with_data_query_controller.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace velmora {

GraphViewServices GraphViewServices::fromRegistry(
    ServiceRegistry &registry, const QString &widgetId)
{
    return {std::dynamic_pointer_cast<GraphWithDataQueryController>(
                registry.tryFind<AbstractVelmoraWidgetController>(widgetId)),
        registry.tryFind<DateContextMenuItemsDefault>()};
}

GraphWithDataQueryView::GraphWithDataQueryView(
    const QString &widgetId, GraphViewServices services, QWidget *parent)
    : QWidget(parent), m_widgetId(widgetId)
{
    setObjectName(QStringLiteral("graphWithDataQuery"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_controller = std::move(services.controller);
    m_dateMenu = std::move(services.dateMenu);
    if (m_controller) {
        auto *c = m_controller.get();
        for (auto signal : {&GraphWithDataQueryController::isLoadingChanged,
                 &GraphWithDataQueryController::hasErrorChanged,
                 &GraphWithDataQueryController::hasDataChanged,
                 &GraphWithDataQueryController::graphConfigurationChanged,
                 &GraphWithDataQueryController::correlationStateChanged,
                 &GraphWithDataQueryController::fetchFinished})
            connect(c, signal, this, &GraphWithDataQueryView::requestRender);
    }
    // Rows already in (a dashboard shown again) make the chart over paced turns too, as rows
    // that land do: built here, it held the turn that builds the tile. Until then the body is
    // blank (a busy bar would animate, and paint, for those few frames).
    if (stateNow() == QStringLiteral("chart")) {
        m_content = new QWidget(this);
        m_state = QStringLiteral("progress");
        layout->addWidget(m_content);
        requestRender();
        return;
    }
    render();
}

void GraphWithDataQueryView::clear()
{
    if (m_content) {
        layout()->removeWidget(m_content);
        // Hidden at once: until the deferred delete it would still be painted.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = nullptr;
    m_graph = nullptr;
    m_multi = nullptr;
}

QString GraphWithDataQueryView::emptyText()
{
    return AppLocalizations::current()(l10n::graphNoDataToDisplay);
}

QString GraphWithDataQueryView::shownMessage() const
{
    if (auto *label
        = m_content ? m_content->findChild<QLabel *>(QStringLiteral("graphMessage")) : nullptr)
        return label->text();
    if (auto *empty = qobject_cast<GraphEmptyState *>(m_content))
        return empty->text();
    return {};
}

QString GraphWithDataQueryView::stateNow() const
{
    if (!m_controller)
        return QStringLiteral("error");
    if (m_controller->isLoading())
        return QStringLiteral("progress");
    if (m_controller->hasError())
        return QStringLiteral("error");
    if (m_controller->hasData())
        return QStringLiteral("chart");
    return QStringLiteral("empty");
}

void GraphWithDataQueryView::requestRender()
{
    if (stateNow() != QStringLiteral("chart")) {
        render();
        return;
    }
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    // Building a chart takes milliseconds and so do its first layout and paint: a dashboard's
    // charts landing together are built over a few turns, each laid out in a turn after its
    // build and shown in the one after that, while the state shown before stays up.
    pacedTurns::post(this, [this] {
        if (!m_renderQueued)
            return;
        m_renderQueued = false;
        dropNextChart();
        m_next = makeChart();
        if (m_next->graph())
            m_next->graph()->holdLayout();
        m_nextIdentity = chartIdentityNow();
        const QPointer<MultiTypeGraphWidget> next(m_next);
        pacedTurns::post(this, [this, next] {
            if (!next || next != m_next || m_renderQueued)
                return;
            layOutNextChart();
            pacedTurns::post(this, [this, next] {
                if (next && next == m_next && !m_renderQueued)
                    placeNextChart();
            });
        });
    });
}

void GraphWithDataQueryView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A chart takes the theme's colours when it is built: a new theme builds it again.
    if (event->type() == QEvent::PaletteChange && m_graph
        && m_graph->builtDark() != (brightnessOf(this) == Brightness::Dark))
        requestRender();
}

QString GraphWithDataQueryView::chartIdentityNow() const
{
    const GraphConfiguration &c = m_controller->graphConfiguration();
    auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("%1_%2_%3_%4_%5")
        .arg(c.id, flag(c.startYAxisFromZero), flag(c.showLegend),
            flag(c.periodOverPeriodComparison), flag(c.showCorrelations));
}

MultiTypeGraphWidget *GraphWithDataQueryView::makeChart()
{
    const DateTimeRange range = m_controller->dateRange();
    // The date's common menu, for the date under the pointer; no date, no menu.
    GraphFeatureConfig features;
    features.enableContextMenu = true;
    QPointer<GraphWithDataQueryView> self(this);
    std::shared_ptr<DateContextMenuItemsDefault> dateMenu = m_dateMenu;
    features.contextMenuItemsBuilder
        = [self, dateMenu](const GraphContextMenuData &data, auto done) {
              if (!self || !data.date || !dateMenu || !dateMenu->build) {
                  done(std::nullopt);
                  return;
              }
              dateMenu->build(self, *data.date,
                  [done](std::vector<GraphMenuItem> items) { done(std::move(items)); });
          };
    GraphChartOptions options;
    options.correlationData
        = CorrelationDisplayData::fromCorrelationState(m_controller->correlationState());
    // Made hidden and outside the layout: it shows once placed. The chart keeps the series it
    // is given, so the controller hands its own over rather than a copy.
    return new MultiTypeGraphWidget(m_controller->variablesWithData(),
        m_controller->takeChartInput(), std::move(features), range.start, range.end,
        std::move(options), this);
}

void GraphWithDataQueryView::dropNextChart()
{
    if (m_next)
        m_next->deleteLater();
    m_next = nullptr;
}

void GraphWithDataQueryView::layOutNextChart()
{
    // The view's layout gives its one content all of its inner rectangle.
    m_next->resize(contentsRect().marginsRemoved(layout()->contentsMargins()).size());
    if (m_next->layout())
        m_next->layout()->activate();
    if (BasicGraphWidget *graph = m_next->graph())
        graph->layOutNow();
}

void GraphWithDataQueryView::placeNextChart()
{
    MultiTypeGraphWidget *chart = std::exchange(m_next, nullptr);
    clear();
    m_state = QStringLiteral("chart");
    m_identity = m_nextIdentity;
    m_multi = chart;
    m_graph = chart->graph();
    m_content = chart;
    layout()->addWidget(chart);
    // Shown at the size it was laid out at; laid out again here only if the view has changed
    // size since.
    chart->show();
    layout()->activate();
    if (m_graph)
        m_graph->layOutNow();
}

void GraphWithDataQueryView::render()
{
    const bool dark = brightnessOf(this) == Brightness::Dark;
    auto message = [&](const QString &text, bool error) {
        auto *box = new QWidget(this);
        auto *l = new QVBoxLayout(box);
        auto *label = new QLabel(text, box);
        label->setObjectName(QStringLiteral("graphMessage"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        if (error) {
            const QColor red = getRed(dark ? Brightness::Dark : Brightness::Light);
            label->setStyleSheet(QStringLiteral("color: %1").arg(red.name()));
        }
        l->addStretch();
        l->addWidget(label);
        l->addStretch();
        return box;
    };

    m_renderQueued = false;
    dropNextChart();
    const QString state = stateNow();
    clear();
    m_state = state;
    m_identity = state == QStringLiteral("chart") ? chartIdentityNow() : QString();
    if (state == QStringLiteral("progress")) {
        auto *bar = new QProgressBar(this);
        bar->setObjectName(QStringLiteral("graphProgress"));
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setMaximumWidth(120);
        auto *box = new QWidget(this);
        auto *l = new QVBoxLayout(box);
        l->addStretch();
        l->addWidget(bar, 0, Qt::AlignCenter);
        l->addStretch();
        m_content = box;
    } else if (state == QStringLiteral("error")) {
        m_content = message(
            m_controller ? m_controller->errorMessage() : tx(l10n::graphStateUnavailable), true);
    } else if (state == QStringLiteral("empty")) {
        m_content = new GraphEmptyState(emptyText(), this);
    } else {
        m_multi = makeChart();
        m_graph = m_multi->graph();
        m_content = m_multi;
    }
    layout()->addWidget(m_content);
}

} // namespace velmora

#include "moc_graph_with_data_query_view.cpp"
