#pragma once

#include "core/foundation/types/json.h"
#include "features/agent/ui/models/agent_conversation.h"
#include "features/agent/ui/state/agent_chat_state.h"
#include "features/agent/ui/state/message_change_tracker.h"
#include "features/agent_transport/mcp/mcp.h"
#include "kit/ui_kit/context_menu/velmora_menu_item.h"
#include "views/agent_chat/agent_chat_service.h"
#include "views/agent_composer/agent_chat_input_widget.h"
#include "views/agent_messages/agent_message_widget.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class QVariantAnimation;
class QGraphicsOpacityEffect;

namespace velmora {

class AgentChatStateNotifier;
class AgentPlanProgressHeader;
class ChatHistoryProvider;
class ServiceRegistry;

/// How a chat window is opened; the page options pass through to its chat page.
struct AgentChatAppParams
{
    QString sessionKey;
    bool forceNewConversation = false;
    std::optional<ValueMap> conversationContext;
    std::optional<QString> widgetMode;
    std::optional<QString> conversationId;
    ToolOverrides toolOverrides;
    bool keepSession = true;
    std::optional<RenderedWidgetActionsConfig> widgetActionsConfig;

    std::optional<QString> initialMessage;
    bool showAppBar = false;
    bool autoSendInitialMessage = false;
    bool showSuggestions = true;
    bool pinInputToBottom = false;
    std::optional<QString> inputPlaceholder;
    std::function<std::optional<QString>(const QString &)> messageDecorator;
    std::vector<AgentAttachmentRef> incomingAttachments;
    std::optional<AgentMentionConfig> mentionConfig;
    /// Shown above the composer while the conversation is empty.
    std::function<QWidget *(QWidget *parent)> header;
};

/// What decides whether a message view needs the newer copy.
struct ShownMessage
{
    MessageState state;
    bool streaming = false;
    QList<PendingToolCallRef> pending;
    std::optional<ConfirmationRequestData> confirmation;
    QList<PlanStep> plan;
    QList<AgentAttachmentRef> attachments;
    QList<AgentRenderedWidgetRef> widgets;
    QList<AssistantContentBlock> blocks;
    std::optional<QString> streamingContent;
    bool operator==(const ShownMessage &) const = default;
};

/// The four questions offered in an empty chat.
QStringList agentChatSuggestions();

/// The body of every chat window: the current conversation, the plan of the running answer and
/// the composer, following the newest message while the user does.
/// A column of message rows placed by hand: its height for a width is kept until a row asks for
/// layout, and a row shown or grown lays out its own column only, not every row of the list.
class MessageColumn : public QWidget
{
public:
    static constexpr int kRowSpacing = 32;

    explicit MessageColumn(QWidget *parent = nullptr);
    int count() const { return int(m_rows.size()); }
    int indexOf(const QWidget *row) const;
    void insertRow(int at, QWidget *row);
    void removeRow(QWidget *row);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    static int rowHeight(QWidget *row, int width);
    void relayout();
    void place();

    std::vector<QWidget *> m_rows;
    mutable std::vector<std::pair<int, int>> m_heights;
};

class AgentChatPage : public QWidget
{
    Q_OBJECT
public:
    AgentChatPage(AgentChatAppParams params, AgentChatProvider provider, ServiceRegistry &registry,
        QWidget *parent = nullptr);
    ~AgentChatPage() override;

    /// A later configuration of the window: new attachments are merged by id.
    void updateParams(const AgentChatAppParams &params);

    void sendMessage(const QString &text);
    void retryMessage(const AgentMessage &message);
    void deleteMessage(const AgentMessage &message);
    void cancelRequest();
    void addAttachments(const std::vector<AgentAttachmentRef> &list);
    void removeAttachment(const QString &id);

    const std::vector<AgentAttachmentRef> &pendingAttachments() const { return m_pending; }
    AgentChatService *chatService() const { return m_service.get(); }
    AgentChatInputWidget *composer() const { return m_composer; }
    const std::shared_ptr<AgentChatInputKey> &inputKey() const { return m_key; }
    QScrollArea *messageList() const { return m_scroll; }
    AgentPlanProgressHeader *planHeader() const { return m_plan; }
    QWidget *appBar() const { return m_appBar; }
    /// The message view of an id, while the conversation shows it.
    AgentMessageWidget *messageView(const QString &id) const;
    bool userScrolledAway() const { return m_userScrolledAway; }
    bool autoScrollPending() const { return m_autoScrollPending; }
    /// A retry of the follow sequence is still to come.
    bool followRetryScheduled() const;
    bool suggestionsHidden() const { return m_suggestionsHidden; }
    /// Messages views built since the page was made (a streamed delta rebuilds none).
    int messageViewsBuilt() const { return m_viewsBuilt; }
    int messageViewsUpdated() const { return m_viewsUpdated; }
    /// The index of the first message with a view: rows are built from the end.
    int firstShownMessage() const { return m_shownFrom; }
    /// Builds the next rows above the first shown one, keeping the view where it is.
    void revealEarlierMessages();
    /// More rows above are still to be built on a later turn of the event loop.
    bool buildingEarlierRows() const { return m_revealQueued; }

    /// The plan shown above the composer.
    static std::optional<AgentMessage> stickyPlanMessage(const AgentChatState &state);
    static bool isPlanExecuting(const AgentMessage &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();
    void syncMessages(const AgentConversation &conversation);
    void clearMessageViews();
    AgentMessageWidget *buildView(
        const AgentMessage &message, const AgentMessageChat &chat, QWidget *chunk);
    std::function<void()> retryFor(const AgentMessage &message);
    std::function<void()> deleteFor(const AgentMessage &message);
    static ShownMessage shownOf(const AgentMessage &message);
    void revealIfNearTop();
    /// A new chunk above the others, for rows built above.
    MessageColumn *addChunk();
    void syncLayout(bool hasMessages);
    AgentChatInputParams composerParams() const;
    void scheduleScrollWithRetries();
    void jumpToBottom();
    void animateToBottom();
    void onScrollChanged();
    void showAttachmentDialog();

    AgentChatAppParams m_params;
    AgentChatProvider m_provider;
    ServiceRegistry &m_registry;
    AgentMessageServices m_messageServices;
    std::shared_ptr<AgentChatService> m_service; // shared with every view of the chat
    MessageChangeTracker m_tracker;
    std::shared_ptr<AgentChatInputKey> m_key;
    std::vector<AgentAttachmentRef> m_pending;
    bool m_autoScrollPending = false;
    bool m_userScrolledAway = false;
    bool m_suggestionsHidden = false;
    int m_viewsBuilt = 0;
    int m_viewsUpdated = 0;
    QString m_shownConversation;
    int m_shownFrom = 0;
    int m_revealFrom = -1;
    bool m_revealPending = false;
    bool m_revealQueued = false;
    int m_revealKeep = 0;

    QWidget *m_appBar = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_listBody = nullptr;
    QVBoxLayout *m_list = nullptr;
    MessageColumn *m_tail = nullptr;
    std::vector<MessageColumn *> m_chunks;
    std::map<QString, AgentMessageWidget *> m_views;
    std::map<QString, ShownMessage> m_shown;
    QWidget *m_inputColumn = nullptr;
    AgentPlanProgressHeader *m_plan = nullptr;
    AgentChatInputWidget *m_composer = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_suggestions = nullptr;
    QGraphicsOpacityEffect *m_suggestionsFade = nullptr;
    QVBoxLayout *m_body = nullptr;
    QTimer *m_firstRetry = nullptr;
    QTimer *m_secondRetry = nullptr;
    QTimer *m_revealSettle = nullptr;
    QVariantAnimation *m_scrollAnimation = nullptr;
    int m_lastOffset = 0;
};

/// The assistant chat as one embeddable window, bound by key to a chat session that outlives it.
class AgentChatApp : public QWidget
{
    Q_OBJECT
public:
    AgentChatApp(AgentChatAppParams params, ServiceRegistry &registry, QWidget *parent = nullptr);
    ~AgentChatApp() override;

    /// A later configuration: a new conversation when forceNewConversation turns on, new tool
    /// overrides, new attachments.
    void updateParams(AgentChatAppParams params);

    const AgentChatAppParams &params() const { return m_params; }
    AgentChatStateNotifier *notifier() const { return m_notifier.get(); }
    ChatHistoryProvider *historyProvider() const { return m_history; }
    AgentChatPage *page() const { return m_page; }
    AgentChatProvider provider() const;

    /// The history provider of a live window on the key, or null.
    static ChatHistoryProvider *historyProviderFor(const QString &sessionKey);
    /// The nearest chat window above a widget, or null.
    static AgentChatApp *of(QWidget *widget);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createConversation();
    void afterFirstFrame();

    AgentChatAppParams m_params;
    ServiceRegistry &m_registry;
    std::shared_ptr<AgentChatStateNotifier> m_notifier;
    ChatHistoryProvider *m_history = nullptr;
    AgentChatPage *m_page = nullptr;
    bool m_startedEmpty = false;
    bool m_forceActedOn = false;
    bool m_firstFrameDone = false;
};

/// The plain text of a conversation that "Copy conversation" puts on the clipboard.
QString conversationToPlainText(const AgentConversation &conversation);

/// The chat's conversation actions: the recent-chats drop-down, copy, information, new
/// conversation and the options menu. Each action reads the chat of `chat()` when it runs.
class AgentChatAppBarActions : public QWidget
{
    Q_OBJECT
public:
    /// chat answers the window the actions work on (null: new, clear all and copy do nothing).
    AgentChatAppBarActions(std::function<AgentChatApp *()> chat, bool compact, QWidget *parent);

    void startNewConversation();
    void copyCurrentConversationToClipboard();
    void showPrivacyInfo();
    /// Asks, then clears every conversation: the memory, the stored files and the index.
    void showClearAllDialog();
    void clearAllConversations();
    void showHistoryMenu();
    /// Every stored conversation, grouped by day, with a search field and delete buttons.
    void showHistoryDialog();
    std::vector<VelmoraMenuItem> overflowItems();
    std::vector<VelmoraMenuItem> historyItems();
    bool compact() const { return m_compact; }

private:
    AgentChatService *serviceOf(AgentChatApp *app);
    void openConversation(const QString &id);

    std::function<AgentChatApp *()> m_chat;
    bool m_compact;
};

/// The main navigation's chat window once its page has made it. The navigation's action row of
/// narrow windows reaches the chat through it: other windows share its key (the metrics page's
/// panel), so the key alone does not name it.
struct GlobalAgentChat
{
    QPointer<AgentChatApp> chat;
};

/// The main navigation's assistant page (under "agent_chat_global") and its actions.
void registerAgentChatApp(ServiceRegistry &registry);

/// The key of the main navigation's chat.
inline constexpr const char *kGlobalChatSessionKey = "agent_chat_global";

} // namespace velmora
