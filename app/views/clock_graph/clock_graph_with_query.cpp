/*
 * Shows one of five pages for a clock graph tile and keeps it in step with a shared controller.
 * The controller signals it listens to all lead to the same render, which reads the controller's
 * state afresh and picks the page, so no signal needs handling of its own. The pages share one
 * stacked layout set up in the constructor; the graph page joins it with the first data.
 */
#include "views/clock_graph/clock_graph_with_query.h"

#include "kit/ui_kit/utils/ui_language.h"

#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_widget.h"
#include "kit/ui_kit/velmora_widgets/error/velmora_error_text.h"
#include "kit/ui_kit/velmora_widgets/velmora_label_style.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"
#include "views/clock_graph/clock_graph_with_query_controller.h"

#include <QEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace velmora {

ClockGraphWithQuery::ClockGraphWithQuery(
    std::shared_ptr<ClockGraphWithQueryController> controller, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("clockGraphWithQuery"));
    const TileBodyPages pages = makeTileBodyPages(this, QStringLiteral("clockGraphProgress"));
    m_stack = pages.stack;
    m_blank = pages.blank;
    m_loading = pages.loading;
    m_errorHolder = pages.errorHolder;

    m_noData = new QLabel(retranslatedText(kNoData), this);
    m_noData->setObjectName(QStringLiteral("clockGraphNoData"));
    m_noData->setAlignment(Qt::AlignCenter);
    m_noData->setContentsMargins(8, 8, 8, 8);
    m_noData->setWordWrap(true);
    m_stack->addWidget(m_noData);
    restyle();

    // Qt drops these connections together with this widget, while the controller, being shared,
    // may live on. The signals for filters and date range are left out because render reads
    // neither.
    if (m_controller) {
        auto *c = m_controller.get();
        for (auto signal : {&ClockGraphWithQueryController::isLoadingChanged,
                 &ClockGraphWithQueryController::hasErrorChanged,
                 &ClockGraphWithQueryController::errorMessageChanged,
                 &ClockGraphWithQueryController::dataChanged,
                 &ClockGraphWithQueryController::legendItemsChanged,
                 &ClockGraphWithQueryController::configurationChanged})
            connect(c, signal, this, &ClockGraphWithQuery::render);
    }
    // The shared controller may already hold a result or an error, so its present state is drawn
    // without waiting for a signal.
    render();
}

ClockGraphWithQuery::~ClockGraphWithQuery() = default;

QWidget *ClockGraphWithQuery::shownWidget() const
{
    return m_stack->currentWidget();
}

void ClockGraphWithQuery::render()
{
    const ClockGraphWithQueryController *c = m_controller.get();
    if (!c) {
        m_state = QStringLiteral("empty");
        m_stack->setCurrentWidget(m_blank);
        return;
    }
    // Loading goes before an error and an error before data: a controller holding both an error
    // and nights shows the error page.
    if (c->isLoading()) {
        m_state = QStringLiteral("loading");
        m_stack->setCurrentWidget(m_loading);
    } else if (c->hasError()) {
        m_state = QStringLiteral("error");
        showTileBodyError(m_stack, m_errorHolder, m_error, c->errorMessage());
    } else if (!c->data().empty()) {
        m_state = QStringLiteral("graph");
        // Other pages only cover the graph, so the pointer stays set and later data goes into the
        // same widget through setState.
        if (!m_graph) {
            m_graph = new ClockGraphWidget(c->configuration(), c->data(), c->legendItems(), this);
            m_stack->addWidget(m_graph);
        } else {
            m_graph->setState(c->configuration(), c->data(), c->legendItems());
        }
        m_stack->setCurrentWidget(m_graph);
    } else {
        m_state = QStringLiteral("noData");
        m_stack->setCurrentWidget(m_noData);
    }
}

void ClockGraphWithQuery::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

// Font and colour are handed to the label as computed values, so a palette change has to compute
// them again. m_noData must exist before the first call.
void ClockGraphWithQuery::restyle()
{
    const AppTheme theme = velmoraWidgetTheme(this);
    styleVelmoraLabel(m_noData, velmoraWidgetFont(theme.titleSmall), velmoraWidgetTextColor(theme));
}

} // namespace velmora

#include "moc_clock_graph_with_query.cpp"
