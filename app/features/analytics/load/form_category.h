#pragma once

#include <QString>

#include <cstdint>

namespace velmora {

/// Six bands of training balance (TSB), from worn out to rested.
enum class FormCategory { overreached, veryFatigued, fatigued, neutral, fresh, veryFresh };

/// The band of a balance; bounds fall to the lower band and NaN is overreached.
FormCategory formCategoryForTsb(double tsb);
uint32_t formCategoryColor(FormCategory category); // ARGB
QString formCategoryLabel(FormCategory category); // "Very Fresh"
QString toText(FormCategory category); // "FormCategory.veryFresh"

} // namespace velmora
