#pragma once

#include <QtGlobal>

namespace velmora {

/// Whether the platform keeps an Apple health store (HealthKit) that the program can read and a
/// watch it can send workouts to: only Apple's phone does. Elsewhere neither is offered.
constexpr bool platformHasAppleHealthStore()
{
#if defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}

} // namespace velmora
