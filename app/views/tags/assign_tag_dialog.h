#pragma once

#include "core/foundation/types/date_time.h"
#include "models/tags/tag_model.h"
#include "models/tags/tag_rows.h"
#include "views/tags/tag_screen_rules.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDateEdit;
class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace velmora {

class VelmoraCard;
class VelmoraOutlinedButton;
class VelmoraProgressIndicator;
class VelmoraTextField;

/// What the assignment reads: kept current by the view on every change, so it can run after
/// the dialog that showed the view is gone.
struct AssignTagSnapshot
{
    std::vector<AbstractTag> selectedTags;
    DateTime selectedDate;
    std::optional<QString> comment;
    std::optional<QString> errorMessage;
};

struct AssignTagViewConfig
{
    DateTime initialDate;
    std::optional<QString> sessionId;
    std::vector<AbstractTag> initialSelectedTags;
    std::optional<QString> initialComment;
    std::optional<QString> initialError;
    bool isSheet = false;
};

/// A tag type's card in the assign dialog; a tap toggles its selection.
class AssignTagCard : public QWidget
{
    Q_OBJECT
public:
    AssignTagCard(const AbstractTag &tag, bool selected, std::function<void()> onTap,
        QWidget *parent = nullptr);
    const AbstractTag &tag() const { return m_tag; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    AbstractTag m_tag;
    bool m_selected;
    std::function<void()> m_onTap;
    VelmoraCard *m_card;
};

/// The content of the assign-tag dialog or sheet: the session summary or a date, a comment,
/// the tag types to pick and the in-place form that creates one.
class AssignTagView : public QWidget
{
    Q_OBJECT
public:
    AssignTagView(TagScreenServices services, AssignTagViewConfig config,
        std::shared_ptr<AssignTagSnapshot> snapshot = {}, QWidget *parent = nullptr);

    const AssignTagSnapshot &state() const { return *m_snapshot; }
    const std::vector<AbstractTag> &availableTags() const { return m_available; }
    bool isSaving() const { return m_saving; }
    bool isCreatingTag() const { return m_creating; }
    bool tagsLoaded() const { return m_loaded; }
    std::vector<AssignTagCard *> cards() const { return m_cards; }

    void toggle(const AbstractTag &tag);
    void setSelectedDate(const DateTime &date);
    void setCreatingTag(bool creating);
    /// The session's type and start once they are read; nothing for none.
    void setSessionSummary(const std::optional<AssignSessionSummary> &summary);
    /// Stores the tags off the interface thread; onDone gets the models, or none when nothing
    /// was selected or a write failed (the view then shows why).
    void performAssignment(std::function<void(std::optional<std::vector<TagModel>>)> onDone);
    void reloadTags();

Q_SIGNALS:
    void tagsLoadedChanged();
    void savingChanged(bool saving);

private:
    void setError(std::optional<QString> error);
    void setSaving(bool saving);
    void rebuildList();
    void rebuildSelectedChips();

    TagScreenServices m_services;
    AssignTagViewConfig m_config;
    std::shared_ptr<AssignTagSnapshot> m_snapshot;
    std::vector<AbstractTag> m_available;
    bool m_saving = false;
    bool m_creating = false;
    bool m_loaded = false;
    QStackedLayout *m_stack;
    QWidget *m_summary;
    QLabel *m_summaryType;
    QLabel *m_summaryStart;
    QLabel *m_error;
    QWidget *m_listBox;
    QVBoxLayout *m_listLayout;
    QWidget *m_selectedSection = nullptr;
    QWidget *m_selectedChips = nullptr;
    VelmoraProgressIndicator *m_spinner;
    VelmoraOutlinedButton *m_createButton;
    QWidget *m_creationBox;
    QPointer<QWidget> m_form;
    std::vector<AssignTagCard *> m_cards;
};

/// Puts tag types on a date or on a session: a dialog on windows of 850 px and wider, a page
/// sheet below. After a session was tagged it offers to tag similar sessions.
class AssignTagDialog
{
public:
    using OnSave = std::function<void(const std::vector<TagModel> &)>;

    /// Returns at once; onClosed runs once the dialog (or sheet) has closed for good.
    static void show(QWidget *context, TagScreenServices services, const DateTime &date,
        std::optional<QString> sessionId = std::nullopt, OnSave onSave = {},
        std::function<void()> onClosed = {});
};

} // namespace velmora
