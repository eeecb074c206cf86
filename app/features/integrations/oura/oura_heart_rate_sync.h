#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"

namespace velmora {

class HttpClient;
class ServiceRegistry;

/// The proxied Oura "heartrate" samples of [start, end], followed page by page, stored as
/// continuous heart rate. A failed fetch or save is the failure; pages read before it are kept.
VoidResult syncOuraContinuousHrForRange(
    HttpClient &client, ServiceRegistry &registry, const DateTime &start, const DateTime &end);

} // namespace velmora
