#pragma once

#include <QWidget>

#include <functional>
#include <map>

namespace velmora {

class UiLanguage;

/// The page builders of the main navigation by page index. Subsystems put their page here when
/// they register their services; a page nobody provides is a labelled placeholder.
class NavigationPages
{
public:
    using Builder = std::function<QWidget *(QWidget *parent)>;

    void set(int pageIndex, Builder builder) { m_builders[pageIndex] = std::move(builder); }
    bool has(int pageIndex) const { return m_builders.count(pageIndex) > 0; }
    QWidget *create(int pageIndex, QWidget *parent, UiLanguage *language) const;

    /// The top bar's actions while a page is shown; none for a page without them.
    void setActions(int pageIndex, Builder builder) { m_actions[pageIndex] = std::move(builder); }
    QWidget *createActions(int pageIndex, QWidget *parent) const;

private:
    std::map<int, Builder> m_builders;
    std::map<int, Builder> m_actions;
};

} // namespace velmora
