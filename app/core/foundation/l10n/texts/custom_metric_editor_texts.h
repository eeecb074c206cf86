#pragma once

#include "core/foundation/l10n/app_localizations.h"

// Texts of the custom metric editor.
namespace velmora::l10n {

inline constexpr LocalizedText customMetricManualInputValueKinds {
    "customMetricManualInputValueKinds",
    u"Manual input metrics are either numeric or textual values.",
    u"Käsin syötettävien mittarien arvot ovat joko lukuja tai tekstiä."};

/// Every text of this area, for the catalogue's listing.
inline constexpr const LocalizedText *customMetricEditorTexts[] = {
    &customMetricManualInputValueKinds,
};

} // namespace velmora::l10n
