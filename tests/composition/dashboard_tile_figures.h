// The chart tiles' figures against the same queries read afresh from the stores.
#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/clock.h"
#include "features/dashboards/home/home_page_controller.h"
#include "features/training_queries/queries/training_metric_reader.h"
#include "models/widget_models/widget_spec_v2/chart_presentation.h"
#include "query/engine/metric_query_services.h"
#include "query/graph_controller/graph_with_data_query_controller.h"
#include "stores/database/velmora_database.h"

#include <sstream>
#include <string>

namespace velmora::test {

/// The series of a fetch, as text to compare and show.
inline std::string seriesText(const std::vector<VelmoraVariableWithData> &variables)
{
    std::ostringstream out;
    for (const VelmoraVariableWithData &v : variables) {
        out << v.variable.key.toStdString() << " points=" << v.dataPointCount << " [";
        for (const ValueMap &row : v.seriesData)
            for (const auto &[key, value] : row)
                out << key.toStdString() << '=' << value.toDisplayString().toStdString() << ';';
        out << "]\n";
    }
    return out.str();
}

/// The readers as registered, with the session rows read afresh at every call.
inline MetricQueryReaders freshTileReaders(ServiceRegistry &registry)
{
    MetricQueryReaders readers = metricQueryReadersFromRegistry(registry);
    if (auto database = registry.tryFind<VelmoraDatabase>())
        readers.training = makeTrainingMetricReader(*database, registry);
    return readers;
}

/// Empty once every chart tile of the shown dashboard has its data and it is the data the same
/// query reads afresh at the clock's moment; else what is not yet so.
inline std::string chartTilesDifferFromFreshReads(
    ServiceRegistry &registry, const Clock &clock, int *charts = nullptr)
{
    const MetricQueryReaders fresh = freshTileReaders(registry);
    auto home = registry.tryFind<HomePageController>();
    if (!home)
        return "no home page";
    int found = 0;
    for (const auto &w : home->currentDashboardWidgets()) {
        if (!dynamic_cast<const ChartPresentation *>(w.presentation().get()))
            continue;
        auto c = std::dynamic_pointer_cast<GraphWithDataQueryController>(
            registry.tryFind<AbstractVelmoraWidgetController>(w.id()));
        if (!c)
            return "no controller for " + w.title().toStdString();
        if (c->isLoading()
            || c->variablesWithData().size() != c->graphConfiguration().metrics.size())
            return w.title().toStdString() + " is loading";
        auto read
            = runGraphFetch(fresh, {c->graphConfiguration(), c->filters(), c->dateRange()}, clock);
        if (read.isFailure())
            return read.error().message.toStdString();
        const std::string shown = seriesText(c->variablesWithData());
        const std::string expected = seriesText(read.value().variablesWithData);
        if (shown != expected)
            return w.title().toStdString() + " shows\n" + shown + "read afresh\n" + expected;
        ++found;
    }
    if (charts)
        *charts = found;
    return {};
}

} // namespace velmora::test
