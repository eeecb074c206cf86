// Graph data without a window: configuration, variable mapping, rows to series, correlations.
#pragma once

#include "core/foundation/types/date_time.h"
#include "models/graph_data/graph_configuration.h"

#include <functional>
#include <vector>

class QWidget;

namespace velmora {

/// The common menu of a calendar day that charts and tables offer for a date (that day's
/// activity and sleep, tagging, manual input), registered once by whoever builds it. It answers
/// once, on the interface thread; an empty list opens nothing.
struct DateContextMenuItemsDefault
{
    std::function<void(QWidget *context, const DateTime &date,
        std::function<void(std::vector<GraphMenuItem>)> done)>
        build;
};

} // namespace velmora
