/*
 * Splits graph types into composite and plain through a switch that lists each enumerator without
 * a default, so compilers can warn when a new one is left out.
 */
#include "models/widget_models/shared_enumerations.h"

namespace velmora {

bool isComposite(GraphType type)
{
    switch (type) {
    case GraphType::range:
    case GraphType::stackedBar:
    case GraphType::stackedBar100:
    case GraphType::stackedArea:
    case GraphType::stackedArea100:
        return true;
    case GraphType::line:
    case GraphType::smoothLine:
    case GraphType::bar:
    case GraphType::area:
    case GraphType::point:
        break;
    }
    return false;
}

} // namespace velmora
