/*
 * Holds the navigation entries of the wide and the compact layout and converts between entry
 * positions and page indices. The conversions work on positions, not on labels, so the order of
 * both tables and the numbers in the functions have to change together. The AI flag adds a compact
 * tab in second place, so the same value must reach each of the compact functions.
 */
#include "kit/shell_kit/navigation/velmora_destination.h"

#include "kit/ui_kit/icon/glyphs.h"

namespace velmora {

const std::vector<VelmoraDestination> &destinations()
{
    static const std::vector<VelmoraDestination> table {
        {QStringLiteral("Home"), glyph::house, {}},
        {QStringLiteral("Explore"), glyph::chartBar,
            {{QStringLiteral("Sessions"), glyph::bike, {}},
                {QStringLiteral("Sleep"), glyph::moon, {}},
                {QStringLiteral("Metrics"), glyph::chartBar, {}}}},
        {QStringLiteral("Planning"), glyph::calendar, {}},
        {QStringLiteral("Integrations"), glyph::blocks, {}},
        {QStringLiteral("Settings"), glyph::settings,
            {{QStringLiteral("General"), glyph::settings, {}},
                {QStringLiteral("Custom Metrics"), glyph::chartBar, {}},
                {QStringLiteral("Tags"), glyph::tag, {}},
                {QStringLiteral("Custom Scripts"), glyph::code, {}}}},
    };
    return table;
}

std::vector<VelmoraDestination> getMobileDestinations(bool aiFeaturesEnabled)
{
    std::vector<VelmoraDestination> tabs;
    tabs.push_back({QStringLiteral("Home"), glyph::house, {}});
    if (aiFeaturesEnabled)
        tabs.push_back({QStringLiteral("Assistant"), glyph::sparkles, {}});
    tabs.push_back({QStringLiteral("Integrations"), glyph::blocks, {}});
    tabs.push_back({QStringLiteral("Settings"), glyph::settings, {}});
    return tabs;
}

int destinationToPage(int destinationIndex)
{
    switch (destinationIndex) {
    case 0:
        return page::home;
    case 1:
        return page::sessionExplorer;
    case 2:
        return page::planning;
    case 3:
        return page::integrations;
    case 4:
        return page::settings;
    default:
        return destinationIndex;
    }
}

// The nested pages lie in a row: Explore's start at 1 and Settings' at 6, so position 3 of group 4
// is page 9. Other groups ignore the position.
int subDestinationPage(int groupIndex, int position)
{
    if (groupIndex == 1)
        return position + 1;
    if (groupIndex == 4)
        return position + 6;
    return destinationToPage(groupIndex);
}

// Settings takes its upper bound from the table: with four entries the range is 6 to 9. Explore's
// range of 1 to 3 is fixed and has to be changed along with its entries.
bool hasSelectedSubDestination(int destinationIndex, int selectedIndex)
{
    if (destinationIndex == 1)
        return selectedIndex >= 1 && selectedIndex <= 3;
    if (destinationIndex == 4) {
        const int n = int(destinations().at(4).subDestinations.size());
        return n > 0 && selectedIndex >= 6 && selectedIndex <= 5 + n;
    }
    return destinationToPage(destinationIndex) == selectedIndex;
}

// The tabs after Home depend on the flag: tab 1 is the assistant with it and integrations without
// it.
int mobileTabToPage(int tab, bool aiFeaturesEnabled)
{
    if (aiFeaturesEnabled) {
        switch (tab) {
        case 0:
            return page::home;
        case 1:
            return page::assistant;
        case 2:
            return page::integrations;
        case 3:
            return page::settings;
        default:
            return -1;
        }
    }
    switch (tab) {
    case 0:
        return page::home;
    case 1:
        return page::integrations;
    case 2:
        return page::settings;
    default:
        return -1;
    }
}

// Undoes mobileTabToPage() for the pages that have a tab. Every other page, such as metrics, or
// the assistant with the flag off, highlights tab 0.
int mobileSelectedIndex(int pageIndex, bool aiFeaturesEnabled)
{
    if (pageIndex == page::integrations)
        return aiFeaturesEnabled ? 2 : 1;
    if (pageIndex == page::settings)
        return aiFeaturesEnabled ? 3 : 2;
    if (pageIndex == page::assistant)
        return aiFeaturesEnabled ? 1 : 0;
    return 0;
}

} // namespace velmora
