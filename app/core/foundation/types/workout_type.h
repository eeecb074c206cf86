#pragma once

namespace velmora {

/// The sport of a structured workout, in the templates' order.
enum class WorkoutType { swim, bike, run, xTrain, mtb, strength, xcSki, rowing, walk, other };

} // namespace velmora
