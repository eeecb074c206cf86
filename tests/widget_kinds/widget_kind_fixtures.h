#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "query/engine/metric_query_readers.h"

#include <QMutex>
#include <QWaitCondition>

#include <memory>

namespace velmora::test {

/// A widget document of one metric over a fixed or quick range.
inline VelmoraWidgetSpecV2 kindWidget(const QString &id, const QString &metric,
    WidgetPresentationPtr presentation,
    VelmoraTimeRange range = VelmoraTimeRange(DateTime::local(2024, 3, 1),
        DateTime::local(2024, 3, 31, 23), VelmoraTimeRangeQuickSelection::custom))
{
    auto data = std::make_shared<AnalyticsQueryData>();
    if (!metric.isNull()) {
        QueryMetric m;
        m.key = "m";
        m.metric = metric;
        m.name = metric;
        data->metrics = {m};
    }
    return VelmoraWidgetSpecV2(id, "Title " + id, WidgetKind::visualization, WidgetLayout {}, data,
        std::move(presentation), range);
}

/// A gate a reader waits at until the test opens it; lets a test finish fetches out of order
/// without any timing.
struct ReadGate
{
    QMutex mutex;
    QWaitCondition opened;
    bool open = false;
    void release()
    {
        QMutexLocker lock(&mutex);
        open = true;
        opened.wakeAll();
    }
    void wait()
    {
        QMutexLocker lock(&mutex);
        while (!open)
            opened.wait(&mutex);
    }
};

} // namespace velmora::test
