// The planning page: the template sidebar beside the planning calendar on a wide window, and
// the template editor in place of both while a template is created or edited.
#pragma once

#include "features/planning/workout_template.h"
#include "views/planning/planning_calendar_views.h"
#include "views/planning_page/planning_settings_dialog.h"
#include "views/template_editor/complex_template_editor.h"
#include "views/template_editor/template_list_items.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace velmora {

class GarminWorkoutsSection;
class PlanningState;
class ServiceRegistry;
class SettingsNotifier;
class SpeedDialFab;
class VelmoraIconButton;

/// The templates a lower-case query shows, in the state's order: title, workout type name or
/// description containing it; all of them for an empty query.
std::vector<TrainingSessionTemplate> filterPlanningTemplates(
    const std::vector<TrainingSessionTemplate> &templates, const QString &query);

/// What the planning page reads and opens.
struct PlanningPageServices
{
    PlanningCalendarServices calendar;
    TemplateEditorServices editor;
    TemplateCardServices cards;
    std::shared_ptr<SettingsNotifier> settings;
    PlanningSettingsServices planningSettings;
    /// Where the page's hover state is registered while the page exists; none: not registered.
    ServiceRegistry *registry = nullptr;

    static PlanningPageServices fromRegistry(ServiceRegistry &registry);
};

/// The message of an empty template list: "No Results" for a query, else "No Templates" with
/// "Create Template".
class PlanningEmptyState : public QWidget
{
    Q_OBJECT
public:
    PlanningEmptyState(const QString &query, std::function<void()> onCreate, QWidget *parent);
    QString title() const;
};

/// One template card that drags onto the calendar as the calendar's template payload; drawn at
/// half opacity while it is dragged.
class TemplateDragRow : public QWidget
{
    Q_OBJECT
public:
    TemplateDragRow(TrainingSessionTemplate t, std::function<void(QWidget *)> onActions,
        TemplateCardServices services, QWidget *parent = nullptr);

    const TrainingSessionTemplate &templateShown() const { return m_template; }
    TemplateListItem *card() const { return m_card; }
    /// The payload a drag of this row carries.
    QMimeData *dragData() const;
    /// Takes the row out of its list and deletes it; a row whose drag is running (a drop that
    /// schedules it rebuilds the list) goes once the drag has returned.
    void retire();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    TrainingSessionTemplate m_template;
    TemplateListItem *m_card;
    QPoint m_pressAt;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_retired = false;
};

/// The desktop sidebar: "Templates" with new, refresh and settings buttons, the search field,
/// the FIT export folder while FIT export is on, and the template list, built as it scrolls.
class TemplateSidebar : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void()> create;
        std::function<void()> refresh;
        std::function<void()> openSettings;
        std::function<void(QWidget *anchor, const TrainingSessionTemplate &)> contextMenu;
    };
    TemplateSidebar(PlanningPageServices services, Callbacks callbacks, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    QString query() const { return m_query; }
    VelmoraIconButton *createButton() const { return m_create; }
    VelmoraIconButton *refreshButton() const { return m_refresh; }
    VelmoraIconButton *settingsButton() const { return m_settings; }
    /// The templates the list shows (some not built yet).
    const std::vector<TrainingSessionTemplate> &shownTemplates() const { return m_shown; }
    /// The rows built so far, in list order.
    std::vector<TemplateDragRow *> rows() const;
    PlanningEmptyState *emptyState() const { return m_empty; }
    /// The export folder's box, or none while FIT export is off.
    QWidget *exportPathBox() const { return m_exportBox; }
    QScrollArea *scrollArea() const { return m_scroll; }
    GarminWorkoutsSection *garminSection() const { return m_garmin; }

    void rebuildList();

private:
    // Rows of templates a search hid, kept for the next keystrokes that show them again.
    void keepRowsAside();
    TemplateDragRow *takeKeptRow(const TrainingSessionTemplate &t);
    void dropKeptRows();

    void refreshHeader();
    void rebuildExportPath();
    void buildMoreRows();

    PlanningPageServices m_services;
    Callbacks m_callbacks;
    QLineEdit *m_search = nullptr;
    QString m_query;
    VelmoraIconButton *m_create = nullptr;
    VelmoraIconButton *m_refresh = nullptr;
    VelmoraIconButton *m_settings = nullptr;
    QWidget *m_exportHolder = nullptr;
    QWidget *m_exportBox = nullptr;
    std::optional<bool> m_exportShownFor; // the FIT switch and directory state last built
    std::optional<QString> m_exportDirectory;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_listHolder = nullptr;
    QVBoxLayout *m_rowColumn = nullptr;
    PlanningEmptyState *m_empty = nullptr;
    GarminWorkoutsSection *m_garmin = nullptr;
    std::vector<TrainingSessionTemplate> m_shown;
    std::vector<TemplateDragRow *> m_rows;
    std::vector<TemplateDragRow *> m_keptRows; // hidden, oldest first
    std::vector<QString> m_shownIds;
};

/// The narrow window's page: a header with the calendar's navigation, "Templates" and
/// "Settings", over the
/// month grid without week buttons or the week grid, with the speed dial floating over it.
class PlanningMobileLayout : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void()> openSettings;
        std::function<void()> createTemplate;
        std::function<void()> scheduleSession;
        std::function<void()> openTemplates;
    };
    PlanningMobileLayout(
        PlanningCalendarContext *context, Callbacks callbacks, QWidget *parent = nullptr);

    QString titleText() const;
    QWidget *calendarView() const { return m_view; }
    VelmoraIconButton *previousButton() const { return m_previous; }
    VelmoraIconButton *nextButton() const { return m_next; }
    VelmoraIconButton *settingsButton() const { return m_settings; }
    VelmoraIconButton *templatesButton() const { return m_templates; }
    SpeedDialFab *speedDial() const { return m_speedDial; }
    /// A tap on the title: back to today.
    void tapTitle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    PlanningCalendarContext *m_context;
    QLabel *m_title = nullptr;
    VelmoraIconButton *m_previous = nullptr;
    VelmoraIconButton *m_next = nullptr;
    VelmoraIconButton *m_settings = nullptr;
    VelmoraIconButton *m_templates = nullptr;
    SpeedDialFab *m_speedDial = nullptr;
    QWidget *m_viewHost = nullptr;
    QWidget *m_view = nullptr;
    std::optional<CalendarViewMode> m_shownMode;
};

/// Page 4 of the main navigation.
class PlanningPage : public QWidget
{
    Q_OBJECT
public:
    PlanningPage(PlanningPageServices services, QWidget *parent = nullptr);
    ~PlanningPage() override;

    TemplateSidebar *sidebar() const { return m_sidebar; }
    MultiLevelCalendarWidget *calendar() const { return m_calendar; }
    ComplexTemplateEditor *editor() const { return m_editor; }
    /// The narrow toolbar's save of an editor opened on a narrow window, else none.
    TemplateEditorActions *editorActions() const { return m_editorActions; }
    PlanningMobileLayout *mobileLayout() const { return m_mobile; }
    /// The day the pointer is on, as both layouts' calendar views report it.
    PlanningPageHoverState *hoverState() const { return m_hover.get(); }
    bool isShowingBusy() const;
    bool isShowingMobileLayout() const;

    /// The editor in place of the sidebar and calendar; none opens a new template.
    void openEditor(std::optional<TrainingSessionTemplate> t);
    void closeEditor();
    /// "Edit" and "Delete" of a template, at the anchor's top-left corner.
    std::vector<VelmoraMenuItem> templateMenuItems(const TrainingSessionTemplate &t);
    void openSettings();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showCurrent();

    PlanningPageServices m_services;
    std::shared_ptr<PlanningPageHoverState> m_hover;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_busy = nullptr;
    QWidget *m_body = nullptr;
    TemplateSidebar *m_sidebar = nullptr;
    MultiLevelCalendarWidget *m_calendar = nullptr;
    PlanningMobileLayout *m_mobile = nullptr;
    QPointer<ComplexTemplateEditor> m_editor;
    // The editor itself on a wide window; on a narrow one the editor under its narrow toolbar.
    QPointer<QWidget> m_editorHost;
    QPointer<TemplateEditorActions> m_editorActions;
};

/// Page 4 of the main navigation shows the planning page over the registry's planning state.
void registerPlanningPages(ServiceRegistry &registry);

} // namespace velmora
