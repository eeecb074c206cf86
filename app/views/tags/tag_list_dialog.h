#pragma once

#include "models/tags/tag_rows.h"
#include "views/tags/tag_screen_rules.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedLayout;

namespace velmora {

class AddTagView;
class TagList;
class VelmoraIconButton;

/// The "Tags" dialog's content: the list of tag types, or the form of one, and the way to the
/// assign-tag dialog.
class TagListDialogContent : public QWidget
{
    Q_OBJECT
public:
    TagListDialogContent(TagScreenServices services, QWidget *parent = nullptr);

    bool showsForm() const { return m_showsForm; }
    const std::optional<AbstractTag> &editedTag() const { return m_edited; }
    TagList *tagList() const { return m_list; }
    AddTagView *form() const { return m_form; }
    VelmoraIconButton *toggleButton() const { return m_toggle; }

    /// The trailing icon button: opens an empty form, or closes the form.
    void toggleForm();
    void edit(const AbstractTag &tag);
    void closeForm();

private:
    void showForm(std::optional<AbstractTag> tag);

    TagScreenServices m_services;
    bool m_showsForm = false;
    std::optional<AbstractTag> m_edited;
    QStackedLayout *m_stack;
    TagList *m_list;
    QPointer<AddTagView> m_form;
    VelmoraIconButton *m_toggle;
};

/// The "Tags" dialog, at most 800 × 600, without action buttons.
class TagListDialog
{
public:
    static void show(
        QWidget *context, TagScreenServices services, std::function<void()> onClosed = {});
};

} // namespace velmora
