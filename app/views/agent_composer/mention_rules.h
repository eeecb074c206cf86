// The composer's mention rules: parsing the mention at the caret, the domain table, mention
// tokens in the text and the text edits that choosing an option makes. No widget here.
#pragma once

#include "features/agent/attachments/models/agent_attachment.h"
#include "features/search/models/domain_search_results.h"

#include <QHash>
#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace velmora {

enum class AgentMentionDomain { training, sleep, activity, widget, template_, plannedSession };
enum class AgentMentionMode { domain, item };

/// Every domain, in the order they are offered.
const std::vector<AgentMentionDomain> &allMentionDomains();
/// "training", ..., "planned": the key a mention carries.
QString mentionDomainKey(AgentMentionDomain domain);
/// "Training", ..., "Planned".
QString mentionDomainLabel(AgentMentionDomain domain);
domain_search::SearchDomain mentionSearchDomain(AgentMentionDomain domain);
AgentAttachmentType mentionAttachmentType(AgentMentionDomain domain);
/// "AgentMentionDomain.plannedSession".
QString mentionDomainText(AgentMentionDomain domain);
/// "domain" or "item".
QString mentionModeName(AgentMentionMode mode);
/// "AgentMentionMode.item".
QString mentionModeText(AgentMentionMode mode);
/// The attachment type of a typed domain key; an unknown key is a training session.
AgentAttachmentType attachmentTypeForDomainKey(const QString &key);
/// The line under an option's name: its preview, led by its day ("2024-03-16 • 420 min") when
/// the preview does not name it already, so that many nights can be told apart.
QString mentionOptionPreview(const domain_search::SearchResult &option);
/// What a choice is called in the list: a session by its sport's name in the language shown
/// ("Running", "Juoksu"), never its stored type text.
QString mentionOptionTitle(const domain_search::SearchResult &option);

struct AgentMentionConfig
{
    bool enabled = true;
    std::set<AgentMentionDomain> enabledDomains;
    int maxResultsPerDomain = 8;

    /// What the chat hands its composer: every domain, 8 records.
    static AgentMentionConfig chatDefault();
};

struct AgentMentionParseResult
{
    int mentionStart = 0;
    int cursorOffset = 0;
    QString domainQuery;
    QString itemQuery;
    AgentMentionMode mode = AgentMentionMode::domain;

    /// "<mode>:<domain query>:<item query>": names one option list.
    QString optionsKey() const;
    bool operator==(const AgentMentionParseResult &) const = default;
};

/// The mention that ends at the caret, or none. A negative offset means the end of the text.
std::optional<AgentMentionParseResult> parseMentionContext(int cursorOffset, const QString &text);

/// A search hit standing for a whole domain in the option list.
class DomainSuggestionResult final : public domain_search::SearchResult
{
public:
    DomainSuggestionResult(AgentMentionDomain mentionDomain);
    AgentMentionDomain mentionDomain;
    QString domainKey() const { return mentionDomainKey(mentionDomain); }
    domain_search::SearchDomain domain() const override;
    QString kindName() const override { return QStringLiteral("DomainSuggestionResult"); }
};

/// The configured domains whose key starts with the query, in table order.
domain_search::SearchResultList domainSuggestions(
    const AgentMentionConfig &config, const QString &domainQuery);
/// The configured domain with exactly that key.
std::optional<AgentMentionDomain> configuredDomainForKey(
    const AgentMentionConfig &config, const QString &key);

struct MentionToken
{
    QString text;
    int start = 0;
    int end = 0;
    QString domain;
    QString itemId;
    domain_search::SearchResultRef searchResult;

    AgentAttachmentType attachmentType() const { return attachmentTypeForDomainKey(domain); }
    /// Whether the text still holds this mention where it was written.
    bool standsIn(const QString &fullText) const;
};

using MentionHitCache = QHash<QString, domain_search::SearchResultRef>;

/// "@<domain>/<id>".
QString mentionText(const QString &domain, const QString &id);
/// Every "@domain/id" in the text, left to right, each with its cached hit (or none).
std::vector<MentionToken> findMentionTokens(const QString &text, const MentionHitCache &cache);
/// The text as a sent message shows it: every mention of one of the message's attachments reads
/// as that record ("Running on 2026-10-25"); a mention no attachment stands for stays as typed.
QString readableMentions(const QString &text, const QList<AgentAttachmentRef> &attachments);

/// A text edit: the new text and where the caret goes.
struct TextEdit
{
    QString text;
    int caret = 0;
};

/// Replaces the mention being typed with "@<key>/" and puts the caret after the "/".
TextEdit applyDomainChoice(
    const QString &text, const AgentMentionParseResult &context, const QString &domainKey);
/// Replaces the mention being typed with the record's mention; the caret follows it.
TextEdit applyRecordChoice(
    const QString &text, const AgentMentionParseResult &context, const QString &recordId);
/// The text after an injection: appended after one blank, or the whole text when empty.
QString injectedText(const QString &current, const QString &text);
/// Cuts a token's text out when it still lies within the text; none when it does not.
std::optional<TextEdit> cutToken(const QString &text, const MentionToken &token);

} // namespace velmora
