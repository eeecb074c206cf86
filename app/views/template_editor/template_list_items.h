#pragma once

#include "features/planning/workout_template.h"
#include "models/tags/tag_rows.h"
#include "views/template_editor/complex_template_editor.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QStackedLayout;
class QVBoxLayout;

namespace velmora {

class DatabaseExecutor;
class PlanningState;
class ServiceRegistry;
class TagController;
class TrainingSessionTemplateWidget;
class VelmoraIconButton;

/// What the template cards read and write.
struct TemplateCardServices
{
    std::shared_ptr<DatabaseExecutor> database;
    std::shared_ptr<PlanningState> planning;
    std::shared_ptr<TagController> tags;

    static TemplateCardServices fromRegistry(ServiceRegistry &registry);
};

/// Common to both cards: the template view over the template and its tags, read on a worker.
class TemplateCardBase : public QWidget
{
    Q_OBJECT
public:
    TemplateCardBase(TrainingSessionTemplate t, TemplateCardServices services, QWidget *parent);

    const TrainingSessionTemplate &templateShown() const { return m_template; }
    const std::vector<TemplateTagWithAbstractTag> &tags() const { return m_tags; }
    bool isLoadingTags() const { return m_loading; }
    bool hasGarminBadge() const { return m_badge != nullptr; }
    TrainingSessionTemplateWidget *card() const { return m_card; }

Q_SIGNALS:
    void tagsLoaded();

protected:
    void changeEvent(QEvent *event) override;
    void loadTags();
    void rebuild();
    virtual QWidget *buildActionBar(QWidget *parent) = 0;
    QWidget *garminBadge(QWidget *parent);

    TrainingSessionTemplate m_template;
    TemplateCardServices m_services;
    std::vector<TemplateTagWithAbstractTag> m_tags;
    bool m_loading = false;
    QObject *m_tagWork;
    QWidget *m_badge = nullptr;
    QWidget *m_content = nullptr;
    bool m_rebuildQueued = false;
    TrainingSessionTemplateWidget *m_card = nullptr;
};

/// The desktop card: drag handle, the "Garmin" badge, a tag field and the actions button.
class TemplateListItem : public TemplateCardBase
{
    Q_OBJECT
public:
    TemplateListItem(TrainingSessionTemplate t, std::function<void(QWidget *)> onActions,
        TemplateCardServices services, QWidget *parent = nullptr);

    /// Reloads the tags when the id or the number of tag ids differ.
    void setTemplate(TrainingSessionTemplate t);
    /// Adds a tag by name unless the template has one of that name (any case).
    void addTag(const QString &name);
    VelmoraIconButton *actionsButton() const { return m_actions; }

protected:
    QWidget *buildActionBar(QWidget *parent) override;

private:
    std::function<void(QWidget *)> m_onActions;
    VelmoraIconButton *m_actions = nullptr;
};

/// The mobile card: the "Garmin" badge, "Edit" and "Delete".
class MobileTemplateListItem : public TemplateCardBase
{
    Q_OBJECT
public:
    MobileTemplateListItem(TrainingSessionTemplate t, std::function<void()> onEdit,
        std::function<void()> onDelete, TemplateCardServices services, QWidget *parent = nullptr);

protected:
    QWidget *buildActionBar(QWidget *parent) override;

private:
    std::function<void()> m_onEdit;
    std::function<void()> m_onDelete;
};

/// The narrow toolbar's save button of a pushed editor: a spinner while saving, else a save
/// icon enabled while the editor can save.
class TemplateEditorActions : public QWidget
{
    Q_OBJECT
public:
    explicit TemplateEditorActions(ComplexTemplateEditor *editor, QWidget *parent = nullptr);

    VelmoraIconButton *saveButton() const { return m_save; }
    bool showsSpinner() const;
    bool isSaveEnabled() const { return m_enabled; }
    void refresh();

protected:
    void changeEvent(QEvent *event) override;

private:
    QPointer<ComplexTemplateEditor> m_editor;
    VelmoraIconButton *m_save = nullptr;
    QWidget *m_spinner = nullptr;
    bool m_enabled = false;
};

} // namespace velmora
