#pragma once

#include "features/dashboards/dashboard/data/models/dashboard_model.h"
#include "views/home/import_export/dashboard_json.h"

#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QLabel;
class QStackedLayout;
class QTabBar;
class QPlainTextEdit;

namespace velmora {

class HomePageController;
class JsonHighlightedWidget;
class PremadeDashboardPicker;
class VelmoraDenseTextField;

/// The creation callback: name, widgets (none for an empty dashboard), layout type.
using CreateDashboard = std::function<void(
    const QString &, std::optional<std::vector<VelmoraWidgetSpecV2>>, DashboardLayoutType)>;
/// True when a dashboard already has the name.
using NameTaken = std::function<bool(const QString &)>;

/// "Manual" (a name and, on desktop, the layout type) or "Pre-made". "Add" and Enter create;
/// a blank name, a missing choice and a name in use are shown and keep the form open.
class AddDashboardDialogContent : public QWidget
{
    Q_OBJECT
public:
    AddDashboardDialogContent(CreateDashboard onCreate, NameTaken nameTaken, bool narrow,
        std::function<void()> close, QWidget *parent = nullptr);

    void setTab(int tab);
    int tab() const { return m_tab; }
    VelmoraDenseTextField *nameField() const { return m_name; }
    PremadeDashboardPicker *premade() const { return m_premade; }
    void setLayoutType(DashboardLayoutType type);
    DashboardLayoutType layoutType() const { return m_layoutType; }
    QString nameError() const;
    bool hasLayoutChoice() const { return m_layoutChoice != nullptr; }
    /// "Add": true when it created (and closed).
    bool create();
    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(minimumSize()); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    CreateDashboard m_onCreate;
    NameTaken m_nameTaken;
    std::function<void()> m_close;
    QString m_language;
    int m_tab = 0;
    DashboardLayoutType m_layoutType = DashboardLayoutType::grid;
    QTabBar *m_tabs;
    QStackedLayout *m_stack;
    VelmoraDenseTextField *m_name;
    QWidget *m_layoutChoice = nullptr;
    QButtonGroup *m_layoutGroup = nullptr;
    PremadeDashboardPicker *m_premade;
};

/// The add-dashboard dialog on desktop, the "Add Dashboard" page on a narrow window; a
/// creation goes to the controller's addDashboard.
void openAddDashboardDialog(QWidget *context, HomePageController &controller);

/// "Import JSON" (pasted or chosen text) or "Pre-made". A result closes with the dashboards.
class ImportDashboardDialogContent : public QWidget
{
    Q_OBJECT
public:
    ImportDashboardDialogContent(
        std::function<void(ImportedDashboards)> onResult, bool narrow, QWidget *parent = nullptr);

    void setTab(int tab);
    void setJsonText(const QString &text);
    QString jsonText() const;
    QString errorText() const;
    void setPreview(bool preview);
    bool isPreview() const { return m_preview; }
    QString previewText() const;
    PremadeDashboardPicker *premade() const { return m_premade; }
    /// Asks for a file (the kit's file chooser) and reads it into the document on a worker.
    void selectFile();
    /// "Import" or "Import Selected" on the shown tab.
    void import();
    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(minimumSize()); }

private:
    void setError(const QString &text);
    void readChosenFile(const std::optional<QString> &path);

    std::function<void(ImportedDashboards)> m_onResult;
    QString m_language;
    int m_tab = 0;
    bool m_preview = false;
    QTabBar *m_tabs;
    QStackedLayout *m_stack;
    QStackedLayout *m_editStack;
    QPlainTextEdit *m_text;
    JsonHighlightedWidget *m_previewView;
    QLabel *m_error;
    PremadeDashboardPicker *m_premade;
};

class ImportDashboardDialog
{
public:
    static void show(QWidget *context, std::function<void(ImportedDashboards)> onImport);
};

/// The entries an import can add, and the names it skips: blank, in use, or repeated.
struct ImportPlan
{
    ImportedDashboards added;
    QStringList skipped;
};
ImportPlan planDashboardImport(const ImportedDashboards &imported, const QStringList &existing);

/// "Rename Dashboard": "Rename" passes a changed, trimmed, non-blank name; a name in use is
/// shown and keeps the dialog open.
class DashboardRenameDialog
{
public:
    static void show(QWidget *context, const QString &currentName, NameTaken nameTaken,
        std::function<void(const QString &)> onRename);
};

class DashboardDeleteDialog
{
public:
    static void show(QWidget *context, std::function<void()> onDelete);
};

/// "Configuration Location": the dashboards folder, with "Copy path" and "Open in explorer".
/// opener opens a folder (the desktop's own when empty).
void showConfigurationLocationDialog(QWidget *context, const QString &dashboardsFolder,
    const QString &settingsDirectory, std::function<bool(const QString &folder)> opener = {});

} // namespace velmora
