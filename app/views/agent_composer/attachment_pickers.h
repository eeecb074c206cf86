// The two attachment pickers over one state: the popup of the composer's attach chip and the
// page sheet of narrow windows.
#pragma once

#include "views/agent_composer/attachment_picker_state.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace velmora {

using AttachmentsSelected = std::function<void(const std::vector<AgentAttachmentRef> &)>;

class AttachmentPickerView : public QWidget
{
    Q_OBJECT
public:
    enum class Form { popup, sheet };
    AttachmentPickerView(Form form, AgentComposerServices services,
        AttachmentsSelected onAttachmentsSelected, std::function<void()> close,
        QWidget *parent = nullptr);

    AttachmentPickerState *state() const { return m_state; }
    QComboBox *typeBox() const { return m_type; }
    QLineEdit *searchField() const { return m_search; }
    QPushButton *attachButton() const { return m_attachButton; }
    /// Hands the ticked records over and closes; nothing when none is ticked.
    void addSelected();

private:
    void rebuild();
    QWidget *buildListContent();

    Form m_form;
    AttachmentPickerState *m_state;
    AttachmentsSelected m_onSelected;
    std::function<void()> m_close;
    QComboBox *m_type = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_searchRow = nullptr;
    QWidget *m_selectedBox = nullptr;
    QWidget *m_listHost = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QWidget *m_bottomBar = nullptr;
    QPushButton *m_attachButton = nullptr;
};

/// The popup form: 420 wide, the list 260 high.
class AgentAttachmentPopupContent : public AttachmentPickerView
{
public:
    AgentAttachmentPopupContent(AgentComposerServices services,
        AttachmentsSelected onAttachmentsSelected, std::function<void()> close,
        QWidget *parent = nullptr)
        : AttachmentPickerView(Form::popup, std::move(services), std::move(onAttachmentsSelected),
            std::move(close), parent)
    {
    }
};

/// The page-sheet form.
class AgentAttachmentBottomSheet : public AttachmentPickerView
{
public:
    AgentAttachmentBottomSheet(AgentComposerServices services,
        AttachmentsSelected onAttachmentsSelected, std::function<void()> close,
        QWidget *parent = nullptr)
        : AttachmentPickerView(Form::sheet, std::move(services), std::move(onAttachmentsSelected),
            std::move(close), parent)
    {
    }
    /// Opens the page sheet titled "Attach Data".
    static void show(
        QWidget *context, AgentComposerServices services, AttachmentsSelected onSelected);
};

} // namespace velmora
