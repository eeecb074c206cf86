#pragma once

#include "core/foundation/l10n/app_localizations.h"

// Texts of the main window's menu bar and of what its items report.
namespace velmora::l10n {

inline constexpr LocalizedText menuQuit {"menuQuit", u"Quit", u"Lopeta"};
inline constexpr LocalizedText menuDashboardRefreshedTitle {
    "menuDashboardRefreshedTitle", u"Dashboard refreshed", u"Koontinäyttö päivitetty"};
inline constexpr LocalizedText menuDashboardRefreshedMessage {"menuDashboardRefreshedMessage",
    u"The integrations were synced and the widgets reloaded.",
    u"Integraatiot synkronoitiin ja widgetit ladattiin uudelleen."};
inline constexpr LocalizedText menuRefreshingDashboardTitle {
    "menuRefreshingDashboardTitle", u"Refreshing dashboard", u"Päivitetään koontinäyttöä"};
inline constexpr LocalizedText menuRefreshingDashboardMessage {"menuRefreshingDashboardMessage",
    u"Syncing the integrations and reloading the widgets...",
    u"Synkronoidaan integraatioita ja ladataan widgetit uudelleen..."};

/// Every text of this area, for the catalogue's listing.
inline constexpr const LocalizedText *menuTexts[] = {
    &menuQuit,
    &menuDashboardRefreshedTitle,
    &menuDashboardRefreshedMessage,
    &menuRefreshingDashboardTitle,
    &menuRefreshingDashboardMessage,
};

} // namespace velmora::l10n
