#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/value.h"
#include "features/agent/ui/models/agent_message.h"
#include "features/agent_transport/mcp/mcp.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace velmora {

class CancelToken;
struct SettingsModel;

struct ToolApprovalResult
{
    bool approved = false;
    std::optional<QString> userInstructions;
    bool askedUser = true; // false for a call that needed no approval
};

/// The decision on one tool call, completed once on the interface thread and awaited on the
/// turn's thread.
class ToolDecision
{
public:
    /// False when it was already decided.
    bool complete(ToolApprovalResult result);
    bool isDecided() const;
    /// Blocks until decided; a cancelled turn, or a caller that withdrew the call, counts as a
    /// rejection and decides it, so a later answer finds it decided.
    ToolApprovalResult wait(const CancelToken &cancel, const std::function<bool()> &withdrawn = {});

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_decided;
    std::optional<ToolApprovalResult> m_result;
};

/// The name a tool is decided on: a leading "mcp." dropped, lower case.
QString normalizedToolName(const QString &toolName);

/// Whether a call asks the user first. Reading tools of the store and every tool that changes
/// stored data ask; deleting, untagging and updating ask even with allowByDefault on. A call a
/// chat's own handler serves, or a template preview that stores nothing, counts as asked.
bool toolCallRequiresApproval(const QString &toolName, const ValueMap &arguments,
    bool allowByDefault, const ToolOverrides &overrides);

/// What a pending call is shown as.
QString pendingToolCallDescription(const QString &toolName);

/// The time a call may take: 120 s, and for run_code its own limit and 10 s.
std::chrono::milliseconds toolCallTimeLimit(const QString &toolName);

/// The calls of one chat that wait for the user's decision. Interface thread only.
class ToolApprovalManager
{
public:
    using SettingsReader = std::function<std::optional<SettingsModel>()>;
    using SettingsWriter = std::function<void(const SettingsModel &)>;

    ToolApprovalManager(
        SettingsReader reader, SettingsWriter writer, Logger &log = getLogger("assistant"));

    bool requiresApproval(
        const QString &toolName, const ValueMap &arguments, const ToolOverrides &overrides) const;
    /// Registers the call's decision; an earlier call waiting under the same id is rejected
    /// first, so its turn does not hang.
    PendingToolCall createPendingToolCall(const ValueMap &arguments, const QString &toolCallId,
        const QString &toolName, std::shared_ptr<ToolDecision> decision);
    bool isPending(const QString &id) const { return m_pending.contains(id); }

    void approveToolCall(const QString &id);
    void rejectToolCall(const QString &id, std::optional<QString> userInstructions = {});
    /// Approves and switches allowAiToolCallsByDefault on (the writer stores it); the calls after
    /// it run without asking at once, before the stored settings say so.
    void approveAndDontAskAgain(const QString &id);
    /// Forgets a call whose decision was made elsewhere (a withdrawn or cancelled call), so a
    /// later answer to it finds nothing.
    void forgetDecided(const QString &id);
    /// Rejects every waiting call and forgets them.
    void clearAllPending();

private:
    void decide(const QString &id, ToolApprovalResult result, const QString &missingWarning);

    SettingsReader m_reader;
    SettingsWriter m_writer;
    Logger &m_log;
    QHash<QString, std::shared_ptr<ToolDecision>> m_pending;
    /// The user's "don't ask again" while its save is on its way; dropped once the settings
    /// read say so, so a later change of the setting rules again.
    mutable bool m_allowedBeforeSaved = false;
};

} // namespace velmora
