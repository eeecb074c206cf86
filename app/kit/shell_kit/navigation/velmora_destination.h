#pragma once

#include <QString>

#include <vector>

namespace velmora {

/// Page indices of the main navigation's page list.
namespace page {
inline constexpr int home = 0;
inline constexpr int sessionExplorer = 1;
inline constexpr int sleepExplorer = 2;
inline constexpr int metrics = 3;
inline constexpr int planning = 4;
inline constexpr int integrations = 5;
inline constexpr int settings = 6;
inline constexpr int customMetrics = 7;
inline constexpr int tags = 8;
inline constexpr int customScripts = 9;
inline constexpr int assistant = 10;
inline constexpr int fixedPageCount = 10;
} // namespace page

/// One entry of the navigation: caption (English only), glyph and nested entries of a group.
struct VelmoraDestination
{
    QString label;
    char32_t icon = 0;
    std::vector<VelmoraDestination> subDestinations;

    bool hasChildren() const { return !subDestinations.empty(); }
};

/// The wide layout's destination table.
const std::vector<VelmoraDestination> &destinations();
/// The compact tab bar's destinations.
std::vector<VelmoraDestination> getMobileDestinations(bool aiFeaturesEnabled);

/// The page a top-level destination opens: 0→0, 1→1, 2→4, 3→5, 4→6, others their own number.
int destinationToPage(int destinationIndex);
/// The page of the nested entry at position k of group i.
int subDestinationPage(int groupIndex, int position);
/// Whether the selected page lies under destination i.
bool hasSelectedSubDestination(int destinationIndex, int selectedIndex);

/// Compact layout: the page a tab shows, or -1 for a tab outside the table.
int mobileTabToPage(int tab, bool aiFeaturesEnabled);
/// Compact layout: the tab that a page highlights.
int mobileSelectedIndex(int page, bool aiFeaturesEnabled);

/// The number of pages in the page list.
inline int pageCount(bool aiFeaturesEnabled)
{
    return page::fixedPageCount + (aiFeaturesEnabled ? 1 : 0);
}

} // namespace velmora
