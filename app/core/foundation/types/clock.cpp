/*
 * Supplies one shared wall clock, built at the first call.
 */
#include "core/foundation/types/clock.h"

namespace velmora {

const Clock &Clock::system()
{
    static const SystemClock clock;
    return clock;
}

} // namespace velmora
