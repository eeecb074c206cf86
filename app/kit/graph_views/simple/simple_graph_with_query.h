#pragma once

#include "core/foundation/utils/date_time_range.h"
#include "kit/graph_views/simple/simple_graph_data.h"
#include "models/widget_models/velmora_filter.h"
#include "query/engine/metric_query_readers.h"

#include <QWidget>

#include <vector>

class QLabel;
class QStackedLayout;

namespace velmora {

class BackgroundWork;
class SimpleGraph;

struct SimpleGraphQuery
{
    QString metric;
    DateTimeRange dateRange;
    QString title;
    SimpleGraphType type = SimpleGraphType::bar;
    std::vector<VelmoraFilter> filters;
};

/// One metric's daily values over a range as columns. The query runs off the interface thread
/// when the view is made and again for another metric, range or filter list.
class SimpleGraphWithQuery : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kEmpty
        = QStringLiteral("No data to display. Check your filters and time range.");

    SimpleGraphWithQuery(SimpleGraphQuery query, MetricQueryReaders readers,
        BackgroundWork *work = nullptr, QWidget *parent = nullptr);

    void update(SimpleGraphQuery query);

    /// "loading", "error", "graph" or "empty", and the text shown with it.
    QString shownState() const { return m_state; }
    QString shownMessage() const;
    SimpleGraph *graph() const { return m_graph; }
    int fetches() const { return m_fetches; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void fetch();
    void showState(const QString &state);

    SimpleGraphQuery m_query;
    MetricQueryReaders m_readers;
    BackgroundWork *m_work;
    QString m_state;
    QString m_error;
    std::optional<SimpleGraphData> m_data;
    int m_fetches = 0;
    QStackedLayout *m_stack;
    QWidget *m_loading;
    QLabel *m_errorText;
    QWidget *m_empty;
    QLabel *m_emptyText;
    SimpleGraph *m_graph = nullptr;
};

} // namespace velmora
