#pragma once

#include "models/tags/tag_rows.h"
#include "views/tags/add_tag_view.h"
#include "views/tags/tag_screen_rules.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace velmora {

class TagList;
class VelmoraCard;

/// Which tag type the wide page's side panel edits, or whether it holds a new one.
class SettingsTagsPageController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<AbstractTag> &selectedTag() const { return m_selectedTag; }
    bool isAdding() const { return m_isAdding; }
    void startEditing(const AbstractTag &tag);
    void startAdding();
    void cancelEditing();

Q_SIGNALS:
    void changed();

private:
    std::optional<AbstractTag> m_selectedTag;
    bool m_isAdding = false;
};

/// The tag type form of the settings: a new type's colour is written in the "0x" form, a name
/// that exists or is blank is refused, a failed store keeps the form with its error.
class AddOrUpdateTagView : public AddTagView
{
    Q_OBJECT
public:
    AddOrUpdateTagView(TagScreenServices services, std::optional<AbstractTag> tag,
        std::function<void()> onSaved, std::function<void()> onCancel, QWidget *parent = nullptr);
};

/// The tag types of the settings: the list with "Assign Tags" and "Add Tag"; in windows below
/// 1500 logical pixels a tag type is edited in a sheet, from there in a panel beside the list.
class SettingsTagsPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kNarrowBelowPx = 1500;

    SettingsTagsPage(std::shared_ptr<SettingsTagsPageController> controller,
        TagScreenServices services, QWidget *parent = nullptr);

    bool isNarrow() const { return m_narrow; }
    TagList *tagList() const { return m_list; }
    /// The side panel's form, or null.
    AddOrUpdateTagView *panelForm() const { return m_panelForm; }
    SettingsTagsPageController *controller() const { return m_controller.get(); }

    void addTag();
    void editTag(const AbstractTag &tag);
    void assignTags();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyWidth();
    void rebuildPanel();
    void showSheet(const std::optional<AbstractTag> &tag);

    std::shared_ptr<SettingsTagsPageController> m_controller;
    TagScreenServices m_services;
    bool m_narrow = true;
    QWidget *m_column;
    TagList *m_list;
    QWidget *m_panel;
    QVBoxLayout *m_panelLayout;
    QPointer<QWidget> m_panelCard;
    QPointer<AddOrUpdateTagView> m_panelForm;
    QString m_panelKey;
};

} // namespace velmora
