#pragma once

#include <QWidget>

class QPushButton;
class QToolButton;

namespace velmora {

class UiLanguage;

/// The window's top bar as far as the navigation needs it: a leading space as wide as the
/// sidebar, the search box that opens the command palette and the sidebar toggle.
class NavigationTopBar : public QWidget
{
    Q_OBJECT
public:
    NavigationTopBar(UiLanguage *language, QWidget *parent = nullptr);

    void setSidebarExpanded(bool expanded);
    void setLeadingWidth(int widthPx);
    void setSidebarToggleVisible(bool visible);
    QToolButton *sidebarToggle() const { return m_toggle; }
    QPushButton *searchBox() const { return m_search; }

Q_SIGNALS:
    void searchRequested();
    void sidebarToggleRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    UiLanguage *m_language;
    QWidget *m_leading;
    QPushButton *m_search;
    QToolButton *m_toggle;
    bool m_expanded = false;
};

} // namespace velmora
