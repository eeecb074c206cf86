#pragma once

#include "core/foundation/l10n/app_localizations.h"

#include <vector>

namespace velmora {

/// Every text of the catalogue, area after area: what the language checks compare the shown
/// interface with.
const std::vector<const LocalizedText *> &allLocalizedTexts();
const std::vector<const LocalizedPlural *> &allLocalizedPlurals();

} // namespace velmora
