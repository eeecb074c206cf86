/*
 * Runs one chat turn: sends the user's message to the backend and turns the streamed events into
 * changes of one assistant message. The interface thread prepares a Run and starts TurnWork on a
 * thread of its own, which blocks on the stream, on approvals and on tools. Each visible step
 * returns through Poster and runs in the order posted; tool calls wait on a ToolDecision that the
 * interface side completes. A table keyed by conversation stops two chat states from running the
 * same conversation at once. The last step, finishTurn, reports the outcome and lets the thread
 * go.
 */
#include "views/agent_chat/agent_message_processor.h"

#include "core/foundation/common/user_errors.h"
#include "core/foundation/http/cancel_token.h"
#include "core/foundation/l10n/texts/assistant_chat_texts.h"
#include "core/foundation/l10n/texts/error_texts.h"
#include "core/foundation/l10n/texts/shell_texts.h"
#include "core/foundation/types/json.h"
#include "features/agent/ui/models/agent_conversation.h"
#include "features/agent/ui/state/agent_chat_state_notifier.h"
#include "features/agent_transport/mcp/mcp_service.h"
#include "views/agent_chat/message_event_handling.h"
#include "views/agent_chat/tool_approval_manager.h"
#include "views/agent_chat/tool_display_name.h"

#include <QHash>
#include <QPointer>

#include <atomic>
#include <mutex>
#include <thread>

namespace velmora {

/// The running turn. The turn's thread touches only `turn`; every other field is read and
/// written on the interface thread, in the posted steps.
struct AgentMessageProcessor::Run
{
    std::shared_ptr<AssistantTurn> turn;
    // Set before the thread starts and left unchanged, so the turn's thread can read it as well.
    QString conversationId;
    // Replaced when a lost session is retried with a new assistant message. Posted steps therefore
    // read it from the run when they execute and do not capture it.
    QString messageId;
    QString displayText;
    // Collects over the whole turn; addToolResult writes the full list into the message each time.
    QList<AgentToolResultRef> toolResults;
    bool hadError = false;
    bool signedIn = true; // when the turn started: the backend is the user's account's
    // Steps queued before a stop still arrive after it; they look at this flag to leave the
    // stopped turn alone.
    bool cancelled = false;
    // Called from finishTurn, also for a stopped turn. If the processor is destroyed first, that
    // step is dropped and this is not called.
    std::function<void(bool)> onDone;
};

/// Hands a step from the turn's thread to the processor on the interface thread; once the
/// processor is gone the steps are dropped.
class AgentMessageProcessor::Poster
{
public:
    explicit Poster(AgentMessageProcessor *target) : m_target(target) { }
    void post(std::function<void(AgentMessageProcessor &)> step)
    {
        // The destructor detaches under the same mutex, so the target cannot go away between the
        // null test and the queueing. Steps already queued are discarded by Qt when the target
        // object is destroyed.
        std::lock_guard lock(m_mutex);
        if (!m_target)
            return;
        // The step captures this copy, because m_target may be read just under the lock and the
        // step runs without it.
        AgentMessageProcessor *target = m_target;
        QMetaObject::invokeMethod(
            target, [target, step = std::move(step)] { step(*target); }, Qt::QueuedConnection);
    }
    void detach()
    {
        // Waits for a post in progress; after this returns no further step can be queued.
        std::lock_guard lock(m_mutex);
        m_target = nullptr;
    }

private:
    std::mutex m_mutex;
    AgentMessageProcessor *m_target;
};

using Run = AgentMessageProcessor::Run;

/// The blocking part of a turn, on the turn's thread.
class TurnWork
{
public:
    std::shared_ptr<Run> run;
    std::shared_ptr<AssistantTurn> turn;
    std::shared_ptr<MCPService> mcp;
    std::shared_ptr<AgentMessageProcessor::Poster> poster;
    // Called on the turn's thread, so it must not touch interface state.
    AgentMessageProcessor::TimeLimit timeLimit;
    QString backendMessage;
    // Set when the turn answers a confirmation card; empty for typed messages.
    std::optional<ConfirmationResponsePayload> confirmation;
    std::optional<ValueMap> context;
    AgentConversation before; // as the turn found it
    AgentConversation withUserMessage; // the transcript a recovery hydrates
    // Borrowed: the thread can outlast the processor, so the logger has to outlive both.
    Logger *log = nullptr;

    void operator()()
    {
        // The first attempt gets the conversation without the new user message, whose text travels
        // separately as backendMessage.
        bool recover = attempt(before, true);
        if (recover) {
            mcp->invalidateSession(run->conversationId);
            // The unused assistant message goes before the session is rebuilt, so the steps of the
            // retry cannot land on it.
            post([run = run](AgentMessageProcessor &p) { p.removeAssistantMessage(run); });
            const auto binding = mcp->ensureConversationSession(withUserMessage, true);
            // The assistant message has been removed by now, so the failure appears as an error
            // message of its own and there is no second attempt.
            if (binding.isFailure()) {
                post([run = run, failure = binding.error()](
                         AgentMessageProcessor &p) { p.reportStreamingError(run, failure); });
            } else {
                // Posted before the second attempt starts: queued steps run in order, so the new
                // assistant message exists when the retry's first event is applied.
                post([run = run, binding = binding.value()](AgentMessageProcessor &p) {
                    p.beginRetry(run, binding.sessionId, binding.boundAt);
                });
                // With recovery off, a second lost session is passed on as an ordinary error
                // event, which limits a turn to two attempts.
                attempt(withUserMessage, false);
            }
        }
        // Every path ends here. Nothing is posted after this step, so finishTurn may take the
        // thread as about to end.
        post([run = run](AgentMessageProcessor &p) { p.finishTurn(run); });
    }

private:
    void post(std::function<void(AgentMessageProcessor &)> step) { poster->post(std::move(step)); }

    // The calls a tool makes itself (code the assistant wrote) pass the same approval as the
    // backend's: each shows its card in this turn's message and waits for the user.
    std::shared_ptr<const ToolCallGate> gateFor(const QString &parentId)
    {
        auto gate = std::make_shared<ToolCallGate>();
        // Shared by all copies of the approve function, so the numbers go on counting: nested
        // calls of parent "t1" become "t1_code_1", then "t1_code_2". Each card can thus be found
        // and removed by its own id.
        auto nested = std::make_shared<std::atomic<int>>(0);
        gate->approve = [run = run, turn = turn, poster = poster, parentId, nested](
                            const QString &toolName, const ValueMap &arguments,
                            const std::function<bool()> &withdrawn) {
            // A stopped turn asks nothing more, so no card is made for it.
            if (turn->cancelToken()->isCancelled())
                return false;
            SSEEvent event;
            event.type = SSEEventType::toolInstruction;
            event.tool = toolName;
            event.toolCallId = parentId + QStringLiteral("_code_") + QString::number(++*nested);
            event.arguments = arguments;
            const QString id = *event.toolCallId;
            auto decision = std::make_shared<ToolDecision>();
            // beginToolCall completes the decision on the interface thread, at once or when the
            // user answers. The wait below also ends when the turn is cancelled or the program
            // withdraws its question.
            poster->post([run, event, decision](
                             AgentMessageProcessor &p) { p.beginToolCall(run, event, decision); });
            // A program that stopped takes its question back: the card goes, and an answer
            // given later finds nothing to run.
            const ToolApprovalResult answer = decision->wait(*turn->cancelToken(), withdrawn);
            if (answer.askedUser)
                poster->post([run, id](AgentMessageProcessor &p) { p.removePendingCall(run, id); });
            // The stop or the withdrawal can happen just as the user approves, so both are tested
            // again after the wait.
            return answer.approved && !turn->cancelToken()->isCancelled()
                && !(withdrawn && withdrawn());
        };
        gate->isCancelled = [turn = turn] { return turn->cancelToken()->isCancelled(); };
        // Nested calls resolve to the same chat-specific handlers as the turn's own calls.
        gate->overrides = turn->toolOverrides();
        return gate;
    }

    // True when a lost session before anything of the answer asks for the one recovery.
    bool attempt(const AgentConversation &conversation, bool allowRecovery)
    {
        bool recover = false;
        bool answerShown = false;
        // The handler runs on the turn's thread for each event and returns false where no more
        // events are wanted.
        mcp->processMessageWithStreaming(
            *turn, backendMessage, confirmation, context, conversation, [&](const SSEEvent &event) {
                if (turn->cancelToken()->isCancelled())
                    return false;
                // Recovery is limited to the time before any answer is shown, since a retry
                // removes the message and the user would lose text already read. The error event
                // itself is swallowed here, so the chat shows no error for a session that can be
                // rebuilt.
                if (allowRecovery && !answerShown && event.type == SSEEventType::error
                    && shouldRecoverSessionFromEvent(event)) {
                    log->warning(QStringLiteral("Backend lost the session, rehydrating once"),
                        run->conversationId);
                    recover = true;
                    return false;
                }
                // Once true it stays true for the rest of the attempt.
                answerShown = answerShown || eventShowsAnswer(event);
                if (event.type == SSEEventType::toolInstruction) {
                    // Handled inside the stream handler, so later events wait until the approval
                    // and the tool have finished and are applied after the tool's result.
                    toolInstruction(event);
                    return !turn->cancelToken()->isCancelled();
                }
                post([run = run, event](AgentMessageProcessor &p) { p.applyEvent(run, event); });
                return true;
            });
        return recover;
    }

    void toolInstruction(const SSEEvent &event)
    {
        const QString toolName = event.tool.value_or(QString());
        // Without an id neither a rejection nor a result can be matched to the call, so it is
        // reported and not run.
        if (!event.toolCallId) {
            post([run = run, toolName](AgentMessageProcessor &p) {
                p.reportStreamingError(run,
                    Failure(QStringLiteral("Tool instruction without tool call id: ") + toolName));
            });
            return;
        }
        const QString id = *event.toolCallId;
        auto decision = std::make_shared<ToolDecision>();
        post([run = run, event, decision](
                 AgentMessageProcessor &p) { p.beginToolCall(run, event, decision); });
        // Blocks this thread and not the interface. The processor's destructor drops the step that
        // would complete the decision but also cancels the turn, which releases this wait.
        const ToolApprovalResult answer = decision->wait(*turn->cancelToken());
        // A call that needed no approval had no card, so there is none to take away.
        if (answer.askedUser)
            post([run = run, id](AgentMessageProcessor &p) { p.removePendingCall(run, id); });
        // The backend is told of the rejection even when the turn has been stopped. The chat shows
        // it just when the user was asked and the turn goes on, because a stopped message already
        // says how it ended.
        if (!answer.approved || turn->cancelToken()->isCancelled()) {
            mcp->sendToolRejection(*turn, id, answer.userInstructions);
            // The user's no stays in the message as the call's card.
            if (answer.askedUser && !turn->cancelToken()->isCancelled())
                post([run = run, toolName, id, arguments = event.arguments,
                         instructions = answer.userInstructions](AgentMessageProcessor &p) {
                    AgentToolResult rejected;
                    rejected.toolName = toolName;
                    rejected.success = false;
                    // With the instructions "use a copy" the constant is followed by ". Additional
                    // instructions: use a copy"; with none or an empty text the constant stands
                    // alone.
                    rejected.error = QString::fromLatin1(kToolRejectedByUser)
                        + (instructions && !instructions->isEmpty()
                                ? QStringLiteral(". Additional instructions: ") + *instructions
                                : QString());
                    rejected.timestamp = DateTime::nowLocal();
                    rejected.arguments = arguments;
                    rejected.toolCallId = id;
                    p.addToolResult(run, std::move(rejected));
                });
            return;
        }
        const ValueMap arguments = event.arguments.value_or(ValueMap());
        // Posted before the blocking call below, so the message names the running tool while it
        // works.
        post([run = run, toolName, message = event.message, asked = answer.askedUser](
                 AgentMessageProcessor &p) { p.showToolRunning(run, toolName, message, asked); });
        // Runs on the turn's thread under a limit chosen by tool name. The gate lets code started
        // by this tool ask for approval of its own calls under this call's id.
        const ToolExecutionResult result = mcp->executeApprovedTool(
            *turn, arguments, id, toolName, timeLimit(toolName), gateFor(id));
        AgentToolResult shown;
        // The card and the history name the tool that ran.
        shown.toolName = result.toolName.isEmpty() ? toolName : result.toolName;
        shown.success = result.isSuccess();
        shown.result = result.data;
        shown.error = result.error;
        shown.timestamp = DateTime::nowLocal();
        shown.metadata = result.metadata;
        // The event's own message wins. Without one the wording depends on whether the user was
        // asked or the call ran without a question.
        shown.messageToUser = event.message ? *event.message
            : answer.askedUser              ? tx(l10n::achExecutedApproved).arg(toolName)
                                            : tx(l10n::achExecuted).arg(toolName);
        shown.arguments = arguments;
        shown.toolCallId = id;
        post([run = run, shown = std::move(shown)](
                 AgentMessageProcessor &p) mutable { p.addToolResult(run, std::move(shown)); });
    }
};

namespace {

// A thread that has posted its last step is about to end; it is joined off the interface
// thread so that the interface never waits for it.
std::atomic<int> g_ending {0};

void retire(std::unique_ptr<AssistantTurnThread> thread)
{
    if (!thread)
        return;
    // Raised before the helper thread exists, so turnsStillEnding cannot miss a thread that is on
    // its way out.
    ++g_ending;
    std::thread([thread = std::move(thread)]() mutable {
        // Destroying the turn thread is the part that waits, so the count drops after the thread
        // has really ended.
        thread.reset();
        --g_ending;
    }).detach();
}

// The processor whose turn runs in each conversation: a conversation open in two chat
// states runs one turn at a time, whichever view sends or stops it. Interface thread only.
QHash<QString, QPointer<AgentMessageProcessor>> &turnsByConversation()
{
    // Guarded pointers: an entry whose processor has been deleted reads as null and does not block
    // the conversation.
    static QHash<QString, QPointer<AgentMessageProcessor>> turns;
    return turns;
}

} // namespace

AgentMessageProcessor *AgentMessageProcessor::runningIn(const QString &conversationId)
{
    return turnsByConversation().value(conversationId).data();
}

void AgentMessageProcessor::releaseConversation(const std::shared_ptr<Run> &run)
{
    auto &turns = turnsByConversation();
    // Removes the entry just when it is this processor's or its processor is gone, so that another
    // processor's running turn keeps its claim.
    if (auto it = turns.find(run->conversationId); it != turns.end() && (!*it || *it == this))
        turns.erase(it);
}

int AgentMessageProcessor::turnsStillEnding()
{
    return g_ending;
}

AgentMessageProcessor::AgentMessageProcessor(
    AgentChatStateNotifier *notifier, std::shared_ptr<MCPService> mcp, QObject *parent, Logger &log)
    : QObject(parent), m_notifier(notifier), m_notifierGuard(notifier), m_mcp(std::move(mcp)),
      m_timeLimit(&toolCallTimeLimit), m_log(log), m_poster(std::make_shared<Poster>(this))
{
    // Reads the member, since the parameter has been moved from in the initialiser list.
    if (!m_mcp) {
        m_log.error(QStringLiteral("MCPService not found, ensure initializeMCP() was called"));
        throw std::runtime_error("MCPService not found");
    }
}

AgentMessageProcessor::~AgentMessageProcessor()
{
    // Comes first, so that the turn's thread cannot queue a step to an object that is being
    // destroyed.
    m_poster->detach();
    if (m_active) {
        releaseConversation(m_active);
        // Sets the thread's waits free, so that the retired thread can end.
        m_mcp->cancelCurrentStreamingRequest(*m_active->turn);
        // The chat's last view went with its turn still running: the held conversation shows it
        // stopped, as a later load of the stored one would.
        if (m_notifierGuard && !m_notifierGuard->isDisposed()) {
            updateTurnMessage(m_active, [](const AgentMessage &message) {
                return std::optional<AgentMessage>(message.markInterrupted());
            });
            // Cleared just when it is still this turn's, because the id may point to a message
            // this turn does not own.
            if (m_notifier->state().currentProcessingMessageId == m_active->messageId)
                m_notifier->setCurrentProcessingMessageId(std::nullopt);
            m_notifier->setLoading(false);
        }
    }
    // The thread may run on after this object. It holds shares of the run, the turn, the session
    // service and the poster, so these stay alive until it ends.
    retire(std::move(m_thread));
}

QString AgentMessageProcessor::composeBackendMessage(
    const QString &text, const QList<AgentAttachmentRef> &attachments)
{
    if (attachments.isEmpty())
        return text;
    // Null attachments are skipped, so a list holding nothing but nulls still adds the block, with
    // an empty array in it.
    ValueList context;
    for (const AgentAttachmentRef &attachment : attachments)
        if (attachment)
            context.push_back(attachment->toContextJson());
    return text + QStringLiteral("\n\n<user_attached_context>\n")
        + toJsonText(ValueMap {{QStringLiteral("attachments"), context}})
        + QStringLiteral("\n</user_attached_context>");
}

bool AgentMessageProcessor::sendMessageWithStreaming(const QString &backendMessage,
    const QString &displayText, const QList<AgentAttachmentRef> &attachments,
    std::optional<ConfirmationResponsePayload> confirmation, std::function<void(bool)> onDone)
{
    // A refusal, here or below, adds no message and does not call onDone, so the caller must act
    // on the false result.
    if (m_active) {
        m_log.warning(QStringLiteral("A turn is already running; send refused"));
        return false;
    }
    if (!m_notifier->state().currentConversation)
        m_notifier->createConversation();
    // Copied before the user's message is added; the first attempt sends this state.
    const AgentConversation before = *m_notifier->state().currentConversation;
    // The same conversation may be open in a second chat state with a processor of its own, which
    // m_active does not show.
    if (AgentMessageProcessor *other = runningIn(before.id); other && other != this) {
        m_log.warning(QStringLiteral("A turn is already running; send refused"));
        return false;
    }

    auto run = std::make_shared<Run>();
    run->conversationId = before.id;
    run->displayText = displayText;
    // Without a callback the user counts as signed in. The answer is kept for the turn, so that a
    // later sign-in or sign-out does not change the reason given for its failure.
    run->signedIn = !m_isSignedIn || m_isSignedIn();
    run->onDone = std::move(onDone);
    run->turn = std::make_shared<AssistantTurn>(before.id, m_overrides);

    AgentMessage user = AgentMessage::user(displayText);
    user.attachments = attachments;
    m_notifier->addMessage(run->conversationId, user);
    // Persisted before the backend is contacted, so the user's text does not depend on how the
    // turn goes.
    m_notifier->persistConversationNow(run->conversationId);
    // Read back before the assistant message is added, so the transcript used for a recovery ends
    // with the user's message and not with an empty answer.
    const AgentConversation withUser
        = m_notifier->conversation(run->conversationId).value_or(before);

    const QString composed = composeBackendMessage(backendMessage, attachments);
    m_log.debug(QStringLiteral("Backend message length: ") + QString::number(composed.size()));
    createAssistantMessage(run);
    m_notifier->setLoading(true);
    // Two locks on the conversation: m_active refuses a second send here, and the table entry
    // refuses one from another chat state.
    m_active = run;
    turnsByConversation().insert(run->conversationId, this);

    TurnWork work;
    work.run = run;
    work.turn = run->turn;
    work.mcp = m_mcp;
    work.poster = m_poster;
    work.timeLimit = m_timeLimit;
    work.backendMessage = composed;
    work.confirmation = std::move(confirmation);
    work.context = withUser.context;
    work.before = before;
    work.withUserMessage = withUser;
    work.log = &m_log;
    // A turn ended by its final event gives up m_active before finishTurn arrives, so its thread
    // can still be held here. It is retired without waiting, which lets the next turn start at
    // once.
    retire(std::move(m_thread));
    // Made last, when the run, the message and the work are complete, since the thread reads them
    // from its start.
    m_thread = std::make_unique<AssistantTurnThread>(run->turn, std::move(work));
    return true;
}

void AgentMessageProcessor::createAssistantMessage(const std::shared_ptr<Run> &run)
{
    const AgentMessage assistant = AgentMessage::assistant();
    // Also runs for a retry, where the new id replaces the removed message's id and redirects all
    // later steps of the run.
    run->messageId = assistant.id;
    run->turn->setMessageId(assistant.id); // what its tools show lands on it
    m_notifier->addMessage(run->conversationId, assistant);
    m_notifier->setCurrentProcessingMessageId(assistant.id);
    m_notifier->persistConversationNow(run->conversationId);
}

void AgentMessageProcessor::updateTurnMessage(const std::shared_ptr<Run> &run,
    const std::function<std::optional<AgentMessage>(const AgentMessage &)> &change)
{
    const std::optional<AgentConversation> conversation
        = m_notifier->conversation(run->conversationId);
    if (!conversation)
        return;
    for (const AgentMessage &message : conversation->messages)
        if (message.id == run->messageId) {
            // Cancelled is final: a step that arrives late must not bring a stopped message back
            // to streaming.
            if (message.status == AgentMessageStatus::cancelled)
                return;
            // A change function returns nothing when the message is to stay as it is, and the
            // notifier is then not touched.
            if (std::optional<AgentMessage> updated = change(message))
                m_notifier->updateMessage(run->conversationId, run->messageId, *updated);
            return;
        }
}

void AgentMessageProcessor::applyEvent(const std::shared_ptr<Run> &run, const SSEEvent &given)
{
    if (run->cancelled)
        return;
    SSEEvent event = given;
    // The turn could not reach the backend's session: say why in the user's words.
    if (event.type == SSEEventType::error
        && event.rawSseEventData.value(u"source") == Value("mcp_service_exception")) {
        const bool unreachable = event.rawSseEventData.value(u"reason")
            == Value(QString::fromLatin1(kUnreachableReason));
        // With no plain reason the event keeps its own message and goes through unmarked.
        if (const std::optional<QString> plain = plainReason(run, unreachable)) {
            event.message = *plain;
            event.rawSseEventData.insert(QStringLiteral("plain"), true);
        }
    }
    // A stop by the user also arrives as an error event but does not count as a failure of the
    // turn.
    if (event.type == SSEEventType::error
        && event.rawSseEventData.value(u"stage") != Value("cancelled_by_user"))
        run->hadError = true;
    if (event.type == SSEEventType::response && event.tokenUsage)
        m_notifier->updateCurrentTokenUsage(std::make_shared<const TokenUsage>(*event.tokenUsage));
    // A "response" is the finished answer as "done" is: the turn ends at the first of them.
    if ((event.type == SSEEventType::done || event.type == SSEEventType::response)
        && m_active == run) {
        // The finished answer and the end of loading are seen together: a send that sees the
        // answer is accepted.
        endTurn(run, turnMessageAfter(run, [&](const AgentMessage &message) {
            return applyStreamEvent(message, event, run->toolResults, m_log);
        }));
        return;
    }
    // Takes the events that do not end the turn, and also a second final event. If "response"
    // comes and then "done", the first resets m_active, so the second lands here and merely
    // updates the message.
    updateTurnMessage(run, [&](const AgentMessage &message) {
        return applyStreamEvent(message, event, run->toolResults, m_log);
    });
    // A newer turn may own the processing id by now, so it is cleared just when it still names
    // this run's message.
    if (event.type == SSEEventType::done
        && m_notifier->state().currentProcessingMessageId == run->messageId)
        m_notifier->setCurrentProcessingMessageId(std::nullopt);
}

std::optional<AgentMessage> AgentMessageProcessor::turnMessageAfter(const std::shared_ptr<Run> &run,
    const std::function<std::optional<AgentMessage>(const AgentMessage &)> &change) const
{
    const std::optional<AgentConversation> conversation
        = m_notifier->conversation(run->conversationId);
    // Like updateTurnMessage, but the changed message is returned and not stored, so that endTurn
    // can hand it over together with the end of loading. Nothing is returned when the message is
    // gone, cancelled or unchanged.
    if (!conversation)
        return std::nullopt;
    for (const AgentMessage &message : conversation->messages)
        if (message.id == run->messageId)
            return message.status == AgentMessageStatus::cancelled ? std::nullopt : change(message);
    return std::nullopt;
}

void AgentMessageProcessor::endTurn(
    const std::shared_ptr<Run> &run, const std::optional<AgentMessage> &finalMessage)
{
    // Both claims are given up before the notifier is told, so a send started in reaction to the
    // finished answer is not refused as a second turn. The thread stays in m_thread until
    // finishTurn or the next send.
    m_active.reset();
    releaseConversation(run);
    m_notifier->endTurn(run->conversationId, run->messageId, finalMessage);
}

void AgentMessageProcessor::beginToolCall(const std::shared_ptr<Run> &run, const SSEEvent &event,
    const std::shared_ptr<ToolDecision> &decision)
{
    const QString toolName = event.tool.value_or(QString());
    const QString id = event.toolCallId.value_or(QString());
    const ValueMap arguments = event.arguments.value_or(ValueMap());
    m_log.debug(QStringLiteral("Tool instruction: ") + toolName);
    // Each path through this method must complete the decision or hand it to the approval manager,
    // because the turn's thread is blocked on it.
    if (run->cancelled) {
        decision->complete({false, std::nullopt, false});
        return;
    }
    updateTurnMessage(run, &clearProvisionalTextForTool);
    if (!m_approvals || toolName.isEmpty()
        || !m_approvals->requiresApproval(toolName, arguments, run->turn->toolOverrides())) {
        // Approved with askedUser false, so the turn's thread goes straight on and has no card to
        // remove.
        decision->complete({true, std::nullopt, false});
        return;
    }
    m_log.debug(QStringLiteral("Handling tool approval for: ") + toolName);
    // From here the approval manager holds the decision, and the turn's thread waits until the
    // call is approved, rejected or cleared.
    const PendingToolCall pending
        = m_approvals->createPendingToolCall(arguments, id, toolName, decision);
    updateTurnMessage(run, [&](const AgentMessage &message) {
        // Appended to the cards already there, since the list in the changes replaces the
        // message's own.
        QList<PendingToolCallRef> calls = message.pendingToolCalls;
        calls.append(std::make_shared<const PendingToolCall>(pending));
        AgentMessageChanges changes;
        changes.pendingToolCalls = std::move(calls);
        changes.status = AgentMessageStatus::pendingApproval;
        return std::optional<AgentMessage>(message.copyWith(changes));
    });
}

void AgentMessageProcessor::removePendingCall(
    const std::shared_ptr<Run> &run, const QString &toolCallId)
{
    if (m_approvals)
        m_approvals->forgetDecided(toolCallId);
    updateTurnMessage(run, [&](const AgentMessage &message) -> std::optional<AgentMessage> {
        QList<PendingToolCallRef> remaining;
        for (const PendingToolCallRef &call : message.pendingToolCalls)
            if (call->id != toolCallId)
                remaining.append(call);
        // Equal sizes mean that no card had this id; the status is then left alone.
        if (remaining.size() == message.pendingToolCalls.size())
            return std::nullopt;
        AgentMessageChanges changes;
        // Worked out before remaining is moved away two steps below. With two cards waiting,
        // removing one keeps pendingApproval; removing the other gives streaming.
        changes.status = remaining.isEmpty() ? AgentMessageStatus::streaming
                                             : AgentMessageStatus::pendingApproval;
        changes.pendingToolCalls = std::move(remaining);
        return message.copyWith(changes);
    });
}

void AgentMessageProcessor::showToolRunning(const std::shared_ptr<Run> &run,
    const QString &toolName, const std::optional<QString> &toolMessage, bool approved)
{
    // Puts the message in toolProgress, the status that addToolResult turns back to streaming and
    // that the progress tracker watches for stuck tools.
    updateTurnMessage(run, [&](const AgentMessage &message) {
        const QString text = tx(approved ? l10n::achRunningApprovedTool : l10n::achRunningTool)
                                 .arg(toolDisplayName(toolName));
        return std::optional<AgentMessage>(
            plainMessageUpdate(message, text, AgentMessageStatus::toolProgress, toolName,
                toolMessage, std::nullopt, isAssistantV2Message(message)));
    });
}

void AgentMessageProcessor::addToolResult(const std::shared_ptr<Run> &run, AgentToolResult result)
{
    // Kept on the run first, so later events still get the result even if the message cannot be
    // updated now.
    run->toolResults.append(std::make_shared<const AgentToolResult>(std::move(result)));
    updateTurnMessage(run, [&](const AgentMessage &message) {
        // After a rejection, removePendingCall has run already and the status is not toolProgress,
        // so it is kept as that step left it.
        AgentMessageChanges changes;
        changes.toolResults = run->toolResults;
        // The call has ended: its card shows the outcome, no longer the running tool.
        if (message.status == AgentMessageStatus::toolProgress) {
            changes.status = AgentMessageStatus::streaming;
            changes.currentToolName = cleared<QString>();
            changes.currentToolMessage = cleared<QString>();
        }
        return std::optional<AgentMessage>(message.copyWith(changes));
    });
}

void AgentMessageProcessor::removeAssistantMessage(const std::shared_ptr<Run> &run)
{
    // Until beginRetry sets a new id the run names a message that no longer exists, and updates
    // for it do nothing.
    m_notifier->removeMessage(run->conversationId, run->messageId);
}

void AgentMessageProcessor::beginRetry(
    const std::shared_ptr<Run> &run, const QString &sessionId, DateTime boundAt)
{
    // The user may have stopped the turn while the session was being rebuilt; a new empty answer
    // must not appear then.
    if (run->cancelled)
        return;
    m_notifier->updateConversation(run->conversationId,
        [&](const AgentConversation &c) { return c.withHydratedSession(boundAt, sessionId); });
    createAssistantMessage(run);
}

std::optional<QString> AgentMessageProcessor::plainReason(
    const std::shared_ptr<Run> &run, bool unreachable) const
{
    const AppLocalizations &texts = AppLocalizations::current();
    // Tested before unreachable, so a signed-out user is told to sign in even when the backend
    // could not be reached either.
    if (!run->signedIn)
        return texts(l10n::errAccountNeededAssistant).arg(texts(l10n::shellSignInButton));
    if (unreachable)
        return texts(l10n::errAssistantUnreachable);
    return std::nullopt;
}

void AgentMessageProcessor::reportStreamingError(
    const std::shared_ptr<Run> &run, const Failure &failure)
{
    // Recorded before the test for a stop, because finishTurn reports the outcome from this flag.
    run->hadError = true;
    // A stopped turn's late failure is not this chat's error any more.
    if (run->cancelled || run->turn->cancelToken()->isCancelled())
        return;
    m_log.error(QStringLiteral("Error in streaming message processing"), failure.message);
    const std::optional<QString> plain = plainReason(run, isUnreachableCode(failure.code));
    // The failure becomes a message of its own and carries the user's text along. m_active stays
    // set: finishTurn, posted later, ends the turn and the loading state.
    m_notifier->addMessage(run->conversationId,
        AgentMessage::error(plain ? *plain : tx(l10n::achProcessFailed).arg(failure.message),
            ValueMap {{QStringLiteral("originalMessage"), run->displayText}}));
    m_notifier->setError(plain ? *plain : tx(l10n::achSendFailed).arg(failure.message));
    m_notifier->setCurrentProcessingMessageId(std::nullopt);
}

void AgentMessageProcessor::finishTurn(const std::shared_ptr<Run> &run)
{
    // Three cases: the stream stopped without a final event, so the turn is ended here; the final
    // event ended it and no turn followed; or another turn runs already. In the last case m_thread
    // belongs to that turn and is left alone, the send having retired the old one.
    if (m_active == run) {
        if (run->cancelled) {
            m_active.reset();
            releaseConversation(run);
        } else {
            endTurn(run, std::nullopt);
        }
        retire(std::move(m_thread));
    } else if (!m_active) {
        // Its end was shown at "done"; the thread is this turn's until another one starts.
        retire(std::move(m_thread));
    }
    // Comes last, when the turn has given up its claims, so the callback may send again. An error
    // event earlier in the stream makes the result false even if an answer followed.
    if (run->onDone)
        run->onDone(!run->hadError && !run->cancelled);
}

void AgentMessageProcessor::cancelCurrentStreamingRequest()
{
    if (!m_active) {
        // Stopped from another view of the conversation whose turn runs elsewhere.
        const auto &current = m_notifier->state().currentConversation;
        if (AgentMessageProcessor *other = current ? runningIn(current->id) : nullptr;
            other && other != this) {
            other->cancelCurrentStreamingRequest();
            return;
        }
        // Nothing runs in this conversation, but a loading state left on would keep the chat
        // looking busy.
        m_notifier->setLoading(false);
        return;
    }
    // A share of its own, since m_active is reset below while the run is still needed.
    const std::shared_ptr<Run> run = m_active;
    // Signals the turn's thread first, so that it stops taking events while the message is being
    // marked.
    m_mcp->cancelCurrentStreamingRequest(*run->turn);
    updateTurnMessage(run, [](const AgentMessage &message) {
        AgentMessage cancelled = cancelledByUser(message);
        // Its waiting calls are rejected below: the card must not offer them.
        AgentMessageChanges changes;
        // An empty list and not an unset field, which would leave the cards in place.
        changes.pendingToolCalls = QList<PendingToolCallRef>();
        return std::optional<AgentMessage>(cancelled.copyWith(changes));
    });
    // Set after the message is marked and before the waiting calls are cleared, so that steps
    // those rejections lead to find the turn stopped.
    run->cancelled = true;
    if (m_approvals)
        m_approvals->clearAllPending();
    m_notifier->setCurrentProcessingMessageId(std::nullopt);
    m_notifier->setLoading(false);
    // The next turn may start at once; this one's thread ends on its own.
    m_active.reset();
    releaseConversation(run);
    // finishTurn for this run is still to come. It finds m_active no longer equal to the run and
    // reports false through onDone.
    retire(std::move(m_thread));
}

void AgentMessageProcessor::handleConfirmationOptionSelected(const ConfirmationRequestData &request,
    const QString &messageId, const ConfirmationOption &option, std::function<void()> onDone)
{
    const auto &current = m_notifier->state().currentConversation;
    // The callback runs even when there is nothing to answer, so the caller is not left waiting.
    if (!current) {
        if (onDone)
            onDone();
        return;
    }
    // Copied, because the reference above points into state that the send changes and that may
    // later name another conversation.
    const QString conversationId = current->id;
    const auto setRequest =
        [this, conversationId, messageId](
            const std::function<ConfirmationRequestData(const ConfirmationRequestData &)> &change) {
            // Looked up afresh on each use, because the turn changes the conversation between the
            // first mark and the last. A message that is gone or has no request is left alone.
            const auto conversation = m_notifier->conversation(conversationId);
            if (!conversation)
                return;
            for (const AgentMessage &message : conversation->messages)
                if (message.id == messageId && message.confirmationRequest) {
                    AgentMessageChanges changes;
                    changes.confirmationRequest
                        = Clearable<ConfirmationRequestData>(change(*message.confirmationRequest));
                    m_notifier->updateMessage(conversationId, messageId, message.copyWith(changes));
                    return;
                }
        };
    // Marked before the send, so the card shows the choice as under way during the whole turn.
    setRequest([&](const ConfirmationRequestData &) { return request.withSubmitting(option.id); });
    // setRequest works through this processor, so the callback tests the guard before using it;
    // onDone is called either way.
    QPointer<AgentMessageProcessor> self(this);
    // The option's label serves as both the backend text and the shown user message, while the ids
    // travel in the payload to tie the answer to its request.
    const bool started = sendMessageWithStreaming(option.label, option.label, {},
        ConfirmationResponsePayload {request.confirmationId, option.id},
        [self, setRequest, optionId = option.id, onDone](bool ok) {
            if (self)
                setRequest([&](const ConfirmationRequestData &r) {
                    // A stop counts as a failure here too, since finishTurn then reports false.
                    return ok ? r.withAnswered(optionId) : r.withFailure(optionId);
                });
            if (onDone)
                onDone();
        });
    // A refused send drops its callback, so the card and onDone are settled here. Just one of the
    // two paths runs, and onDone is not called twice.
    if (!started) {
        setRequest([&](const ConfirmationRequestData &r) { return r.withFailure(option.id); });
        if (onDone)
            onDone();
    }
}

} // namespace velmora

#include "moc_agent_message_processor.cpp"
