#pragma once

#include "kit/ui_kit/velmora_widgets/session_map/session_route.h"
#include "stores/training/model/session_with_route.h"

#include <vector>

namespace velmora {

/// Training sessions with their tags as the routes the multi-route map draws. Stateless.
class SessionRouteAdapter
{
public:
    /// One route per session, in order.
    static std::vector<SessionRoute> toSessionRoutes(
        const std::vector<TrainingSessionWithTags> &sessions);
    /// Every position of every lap of every sub-session in order; one map lap per lap with
    /// positions; start and end from the first and last lap that hold positions.
    static SessionRoute toSessionRoute(const TrainingSessionWithTags &session);
    static SessionTagData toTagData(const TagModel &tag);
};

} // namespace velmora
