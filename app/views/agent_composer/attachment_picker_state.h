// The attachment picker's state, shared by the popup and the page sheet, and the texts of its
// rows and selected chips.
#pragma once

#include "features/agent/attachments/models/agent_attachment.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "views/agent_composer/composer_services.h"

#include <QObject>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

/// The types offered, in order.
const std::vector<AgentAttachmentType> &pickerAttachmentTypes();
/// "Training", "Sleep", "Activity", "Widget", "Training session plan template",
/// "Planned training session".
QString attachmentTypeLabel(AgentAttachmentType type);
domain_search::SearchDomain searchDomainForType(AgentAttachmentType type);

QString pickerRowTitle(const AgentAttachment &attachment);
/// The facts of a row, with "•" pieces between them.
QStringList pickerRowFacts(const AgentAttachment &attachment);
/// The tags of training, sleep and activity rows as (colour, label) pairs.
std::vector<std::pair<QString, QString>> pickerRowTags(const AgentAttachment &attachment);
/// The text of a selected record's chip.
QString selectedChipLabel(const AgentAttachment &attachment);

class AttachmentPickerState : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 50;
    static constexpr int kSearchDebounceMs = 300;

    /// The debounce of the search runs on the given timer, the interface thread's by default.
    explicit AttachmentPickerState(AgentComposerServices services, QObject *parent = nullptr,
        std::unique_ptr<ToastTimer> debounce = {});
    ~AttachmentPickerState() override;

    std::optional<AgentAttachmentType> selectedType() const { return m_type; }
    const std::vector<AgentAttachmentRef> &loadedItems() const { return m_loaded; }
    const std::vector<AgentAttachmentRef> &displayedItems() const { return m_displayed; }
    const QSet<QString> &selectedIds() const { return m_selectedIds; }
    /// In the order they were ticked.
    std::vector<AgentAttachmentRef> selectedAttachments() const { return m_selected; }
    int offset() const { return m_offset; }
    bool hasMore() const { return m_hasMore; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> errorMessage() const { return m_error; }
    QString searchText() const { return m_searchText; }
    /// "Load More" is offered for every type while no text is typed.
    bool offersLoadMore() const;
    /// How many searches ran (for tests of the debounce and the local filter).
    int queryCount() const { return m_queries; }

    void setType(std::optional<AgentAttachmentType> type);
    /// The search field's text changed (or its caret moved).
    void setSearchText(const QString &text);
    void setSelected(const QString &id, bool ticked);
    void loadMore();
    void retry();
    void clearSelection();

Q_SIGNALS:
    void changed();
    /// The type change cleared the search text: the field follows.
    void searchTextCleared();

private:
    void load(bool reset, const std::optional<QString> &query);
    void runPendingSearch();

    AgentComposerServices m_services;
    std::optional<AgentAttachmentType> m_type;
    std::vector<AgentAttachmentRef> m_loaded;
    std::vector<AgentAttachmentRef> m_displayed;
    QSet<QString> m_selectedIds;
    std::vector<AgentAttachmentRef> m_selected;
    int m_offset = 0;
    bool m_hasMore = true;
    bool m_loading = false;
    std::optional<QString> m_error;
    QString m_searchText;
    std::unique_ptr<ToastTimer> m_debounce;
    int m_queries = 0;
};

} // namespace velmora
