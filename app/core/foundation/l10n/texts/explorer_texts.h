#pragma once

#include "core/foundation/l10n/app_localizations.h"

// Texts of the session explorer's row menu; its other entries are English in both languages.
namespace velmora::l10n {

inline constexpr LocalizedText explorerFindSimilar {
    "explorerFindSimilar", u"Find similar sessions", u"Etsi samankaltaisia harjoituksia"};
inline constexpr LocalizedText explorerErrorTitle {"explorerErrorTitle", u"Error", u"Virhe"};
inline constexpr LocalizedText explorerSimilarFailed {"explorerSimilarFailed",
    u"Failed to open similar sessions", u"Samankaltaisten harjoitusten avaaminen epäonnistui"};

/// Every text of this area, for the catalogue's listing.
inline constexpr const LocalizedText *explorerTexts[] = {
    &explorerFindSimilar,
    &explorerErrorTitle,
    &explorerSimilarFailed,
};

} // namespace velmora::l10n
