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

/// Glyphs of the icon font, by code point; bicycle and plus stand in for the toolkit icons.
namespace glyph {
inline constexpr char32_t home = 0xE0F5;
inline constexpr char32_t explore = 0xE2A2;
inline constexpr char32_t bicycle = 0xE1D2;
inline constexpr char32_t sleep = 0xE11E;
inline constexpr char32_t planning = 0xE063;
inline constexpr char32_t integrations = 0xE4FA;
inline constexpr char32_t settings = 0xE154;
inline constexpr char32_t tag = 0xE17F;
inline constexpr char32_t code = 0xE093;
inline constexpr char32_t assistant = 0xE412;
inline constexpr char32_t account = 0xE19F;
inline constexpr char32_t save = 0xE5EF;
inline constexpr char32_t edit = 0xE1F9;
inline constexpr char32_t remove = 0xE18E;
inline constexpr char32_t help = 0xE0F9;
inline constexpr char32_t palette = 0xE09A;
inline constexpr char32_t signOut = 0xE10E;
inline constexpr char32_t chevronRight = 0xE06F;
inline constexpr char32_t panelLeft = 0xE12A;
inline constexpr char32_t download = 0xE0B2;
inline constexpr char32_t plus = 0xE13D;
} // namespace glyph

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
