#pragma once

#include "core/foundation/l10n/app_localizations.h"

// Texts of the chart views over a data query.
namespace velmora::l10n {

inline constexpr LocalizedText graphNoDataToDisplay {"graphNoDataToDisplay",
    u"No data to display. Check your filters, time range and variable configurations.",
    u"Ei näytettäviä tietoja. Tarkista suodattimet, aikaväli ja muuttujien asetukset."};

/// Every text of this area, for the catalogue's listing.
inline constexpr const LocalizedText *graphViewTexts[] = {
    &graphNoDataToDisplay,
};

} // namespace velmora::l10n
