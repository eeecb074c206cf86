/*
 * Turns a page index into a widget through the registered builders, with a titled placeholder page
 * as the fallback.
 */
#include "kit/shell_kit/navigation/navigation_pages.h"

#include "kit/shell_kit/navigation/placeholder_page.h"

namespace velmora {

QWidget *NavigationPages::create(int pageIndex, QWidget *parent, UiLanguage *language) const
{
    auto it = m_builders.find(pageIndex);
    // An empty builder would throw when called, so it counts as none; one that returns null also
    // ends at the placeholder.
    if (it != m_builders.end() && it->second) {
        if (QWidget *page = it->second(parent))
            return page;
    }
    return new PlaceholderPage(pageTitleKey(pageIndex), language, parent);
}

QWidget *NavigationPages::createActions(int pageIndex, QWidget *parent) const
{
    auto it = m_actions.find(pageIndex);
    return it != m_actions.end() && it->second ? it->second(parent) : nullptr;
}

} // namespace velmora
