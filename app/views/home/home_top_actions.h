#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace velmora {

class HomePageController;
class ServiceRegistry;
class VelmoraButton;
class VelmoraIconButton;
class VelmoraOutlinedIconButton;
class VelmoraTextButton;
template<typename T> class VelmoraDropdownButton;

/// What the top bar's entries open; every member may be empty (the entry then does nothing).
struct HomeTopActionHandlers
{
    std::function<void()> onCreateDashboard;
    /// Empty: no "Add widget" button.
    std::function<void()> onAddWidget;
    std::function<void()> onRename;
    std::function<void()> onDelete;
    std::function<void()> onImport;
    std::function<void()> onExport;
    std::function<void()> onShowConfigInfo;
    /// Empty: no "Tags" entry.
    std::function<void()> onTags;
};

/// The home page's actions in the top bar: the dashboard selector, create, refresh and
/// edit/save; while editing also rename, "Add widget" (grid dashboards) and "More". Below 850
/// px only the selector. A failed save stays in edit mode and shows an error.
class HomePageTopActions : public QWidget
{
    Q_OBJECT
public:
    HomePageTopActions(
        HomePageController &controller, HomeTopActionHandlers handlers, QWidget *parent = nullptr);

    void setNarrow(bool narrow);
    bool isNarrow() const { return m_narrow; }
    VelmoraDropdownButton<QString> *selector() const { return m_selector; }
    VelmoraIconButton *createButton() const { return m_create; }
    VelmoraIconButton *refreshButton() const { return m_refresh; }
    VelmoraButton *editButton() const { return m_edit; }
    VelmoraIconButton *renameButton() const { return m_rename; }
    VelmoraButton *addWidgetButton() const { return m_addWidget; }
    VelmoraOutlinedIconButton *moreButton() const { return m_more; }
    /// The more-menu's labels in order.
    QStringList moreMenuLabels() const;
    void openMoreMenu();
    /// The edit/save press.
    void toggleEdit();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();

    QPointer<HomePageController> m_controller;
    HomeTopActionHandlers m_handlers;
    bool m_narrow = false;
    bool m_saving = false;
    VelmoraDropdownButton<QString> *m_selector;
    VelmoraIconButton *m_create;
    VelmoraIconButton *m_refresh;
    VelmoraButton *m_edit;
    VelmoraIconButton *m_rename;
    VelmoraButton *m_addWidget;
    VelmoraOutlinedIconButton *m_more;
};

/// "Editing — drag to rearrange" with "Done" on narrow windows while editing.
class EditModeBanner : public QWidget
{
    Q_OBJECT
public:
    explicit EditModeBanner(std::function<void()> onDone, QWidget *parent = nullptr);
    VelmoraTextButton *doneButton() const { return m_done; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VelmoraTextButton *m_done;
};

/// Saves, and on success leaves edit mode; a failure shows "Error" / "Failed to save dashboard:
/// <error>" over context and edit mode stays on.
void saveAndLeaveEditMode(
    HomePageController &controller, QWidget *context, std::function<void(bool saved)> done = {});

} // namespace velmora
