#pragma once

#include "kit/shell_kit/navigation/velmora_destination.h"
#include "shell/navigation/sidebar_geometry.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVariantAnimation;
class QVBoxLayout;

namespace velmora {

class AnimatedSidebarLabel;
class FSidebar;
class FSidebarItem;
class SubNavigationPopup;

/// The left column of the wide layout: the destinations with their groups, collapsed to 56 px
/// (icons, popups for groups) or expanded to 250 px (labels, inline groups), the account section
/// and the version line, drawn by the sidebar views under a style that follows the animation. It
/// owns no navigation state.
class DesktopSidebarNavigation : public QWidget
{
    Q_OBJECT
public:
    DesktopSidebarNavigation(int selectedIndex, bool isCollapsed, QWidget *parent = nullptr);
    /// The captions in the language ("en", "fi").
    void retranslate(const QString &languageCode);
    ~DesktopSidebarNavigation() override;

    void setSelectedIndex(int index);
    /// Runs the 280 ms animation towards the requested form; off screen it takes it at once.
    void setCollapsed(bool collapsed);
    /// The signed-in state of the account section; email may be empty.
    void setSessionUser(bool signedIn, const QString &email);

    double animationValue() const { return m_v; }
    /// The label progress every row shows at the current animation value.
    double labelProgress() const;
    FSidebar *column() const { return m_column; }
    FSidebarItem *row(int destinationIndex) const;
    FSidebarItem *nestedRow(int destinationIndex, int position) const;
    bool isGroupExpanded(int destinationIndex) const;
    SubNavigationPopup *popup() const;
    QString versionText() const;

Q_SIGNALS:
    void destinationSelected(int page);
    void toggleRequested();
    void signInRequested();
    void signOutRequested();

protected:
    void changeEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyFrame();
    void refreshHighlights();
    void onRowClicked(int index);
    void onRowHover(int index, bool inside);
    void showPopup(int index);
    void closePopup();
    QWidget *buildFooter();
    void refreshAccount();

    struct GroupRows
    {
        FSidebarItem *row = nullptr;
        AnimatedSidebarLabel *label = nullptr;
        std::vector<FSidebarItem *> nested;
        std::vector<AnimatedSidebarLabel *> nestedLabels;
    };

    int m_selectedIndex;
    bool m_isCollapsed;
    double m_v;
    QVariantAnimation *m_animation;
    std::vector<GroupRows> m_rows;
    std::map<int, bool> m_expandedGroups;
    std::optional<int> m_openPopupGroup;
    QPointer<SubNavigationPopup> m_popup;
    bool m_pointerOnGroup = false;
    bool m_signedIn = false;
    QString m_email;
    FSidebar *m_column = nullptr;
    QWidget *m_collapsedAccount = nullptr;
    QLabel *m_collapsedAccountIcon = nullptr;
    QWidget *m_expandedAccount = nullptr;
    QLabel *m_accountIcon = nullptr;
    QLabel *m_accountStatus = nullptr;
    QPushButton *m_signInButton = nullptr;
    QPushButton *m_signOutButton = nullptr;
    QLabel *m_version = nullptr;
};

} // namespace velmora
