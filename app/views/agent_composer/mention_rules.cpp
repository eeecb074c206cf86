/*
 * Holds the rules for mentions written as "@domain/id" in the composer's text. While the user
 * types, parseMentionContext reads the piece before the cursor and tells whether a domain or a
 * record is being chosen; the suggestion functions then offer domains, and the apply functions
 * write the choice back with a new caret. For whole texts, findMentionTokens locates the mentions,
 * which can be checked, cut out or replaced by readable names. The domain keys tie these steps
 * together, as they are typed, matched and written in the same form.
 */
#include "views/agent_composer/mention_rules.h"

#include "core/foundation/l10n/texts/assistant_chat_texts.h"
#include "core/foundation/types/readable_names.h"
#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_math.h"

#include <QLocale>
#include <QRegularExpression>

namespace velmora {

using domain_search::SearchDomain;

const std::vector<AgentMentionDomain> &allMentionDomains()
{
    // Built once and returned by reference. Its order is the order in which domain suggestions
    // appear.
    static const std::vector<AgentMentionDomain> all {AgentMentionDomain::training,
        AgentMentionDomain::sleep, AgentMentionDomain::activity, AgentMentionDomain::widget,
        AgentMentionDomain::template_, AgentMentionDomain::plannedSession};
    return all;
}

QString mentionDomainKey(AgentMentionDomain domain)
{
    // Keys are part of the message text, so they are not translated. They must stay lower case,
    // because parseMentionContext lowers the typed domain before it is compared.
    switch (domain) {
    case AgentMentionDomain::training:
        return QStringLiteral("training");
    case AgentMentionDomain::sleep:
        return QStringLiteral("sleep");
    case AgentMentionDomain::activity:
        return QStringLiteral("activity");
    case AgentMentionDomain::widget:
        return QStringLiteral("widget");
    case AgentMentionDomain::template_:
        return QStringLiteral("template");
    case AgentMentionDomain::plannedSession:
        return QStringLiteral("planned");
    }
    return {};
}

QString mentionDomainLabel(AgentMentionDomain domain)
{
    switch (domain) {
    case AgentMentionDomain::training:
        return tx(l10n::sportTraining);
    case AgentMentionDomain::sleep:
        return tx(l10n::navPageSleep);
    case AgentMentionDomain::activity:
        return tx(l10n::activityPageTitle);
    case AgentMentionDomain::widget:
        return tx(l10n::achMentionWidget);
    case AgentMentionDomain::template_:
        return tx(l10n::achMentionTemplate);
    case AgentMentionDomain::plannedSession:
        return tx(l10n::achMentionPlanned);
    }
    return {};
}

SearchDomain mentionSearchDomain(AgentMentionDomain domain)
{
    switch (domain) {
    case AgentMentionDomain::training:
        return SearchDomain::training;
    case AgentMentionDomain::sleep:
        return SearchDomain::sleep;
    case AgentMentionDomain::activity:
        return SearchDomain::activity;
    case AgentMentionDomain::widget:
        return SearchDomain::widget;
    case AgentMentionDomain::template_:
        return SearchDomain::template_;
    case AgentMentionDomain::plannedSession:
        return SearchDomain::plannedSession;
    }
    // Reached only by a value outside the enumerators, as is the fallback in the neighbouring
    // switches.
    return SearchDomain::training;
}

AgentAttachmentType mentionAttachmentType(AgentMentionDomain domain)
{
    switch (domain) {
    case AgentMentionDomain::training:
        return AgentAttachmentType::trainingSession;
    case AgentMentionDomain::sleep:
        return AgentAttachmentType::sleepData;
    case AgentMentionDomain::activity:
        return AgentAttachmentType::dailyActivity;
    case AgentMentionDomain::widget:
        return AgentAttachmentType::widget;
    case AgentMentionDomain::template_:
        return AgentAttachmentType::trainingSessionTemplate;
    case AgentMentionDomain::plannedSession:
        return AgentAttachmentType::plannedTrainingSession;
    }
    return AgentAttachmentType::trainingSession;
}

QString mentionDomainText(AgentMentionDomain domain)
{
    static const char *names[]
        = {"training", "sleep", "activity", "widget", "template", "plannedSession"};
    // The enum value indexes the array, so its order must follow the enumerators' values. This
    // form differs from the key: the last entry is "plannedSession" here but "planned" in a
    // mention.
    return QStringLiteral("AgentMentionDomain.") + QLatin1String(names[int(domain)]);
}

QString mentionModeName(AgentMentionMode mode)
{
    return mode == AgentMentionMode::domain ? QStringLiteral("domain") : QStringLiteral("item");
}

QString mentionModeText(AgentMentionMode mode)
{
    return QStringLiteral("AgentMentionMode.") + mentionModeName(mode);
}

AgentAttachmentType attachmentTypeForDomainKey(const QString &key)
{
    // The match is exact and case-sensitive; an unknown key such as "foo" ends up as a training
    // session.
    for (AgentMentionDomain domain : allMentionDomains())
        if (mentionDomainKey(domain) == key)
            return mentionAttachmentType(domain);
    return AgentAttachmentType::trainingSession;
}

AgentMentionConfig AgentMentionConfig::chatDefault()
{
    AgentMentionConfig config;
    config.enabled = true;
    // Both iterators come from the same static vector, so they form a valid range.
    config.enabledDomains = {allMentionDomains().begin(), allMentionDomains().end()};
    config.maxResultsPerDomain = 8;
    return config;
}

QString AgentMentionParseResult::optionsKey() const
{
    // Gives "domain:tr:" or "item:sleep:ab". The offsets are left out, so the same query elsewhere
    // in the text has the same key.
    return mentionModeName(mode) + QLatin1Char(':') + domainQuery + QLatin1Char(':') + itemQuery;
}

std::optional<AgentMentionParseResult> parseMentionContext(int cursorOffset, const QString &text)
{
    const int length = int(text.size());
    // A negative or too large cursor means the end of the text, and the result carries this
    // corrected offset.
    const int offset = (cursorOffset < 0 || cursorOffset > length) ? length : cursorOffset;
    // Text after the cursor plays no part: with the cursor right after "@tr" in "@training", the
    // query is "tr".
    const QString before = text.left(offset);
    const int at = int(before.lastIndexOf(QLatin1Char('@')));
    if (at < 0)
        return std::nullopt;
    // An '@' inside a word, as in "a@b", starts no mention; it must open the text or follow white
    // space.
    if (at > 0 && !before.at(at - 1).isSpace())
        return std::nullopt;
    const QString body = before.mid(at + 1);
    // White space after the '@' means the mention is finished, so "@sleep/12 and" yields nothing
    // at its end.
    for (QChar c : body)
        if (c.isSpace())
            return std::nullopt;
    AgentMentionParseResult result;
    result.mentionStart = at;
    result.cursorOffset = offset;
    const int slash = int(body.indexOf(QLatin1Char('/')));
    if (slash < 0) {
        result.mode = AgentMentionMode::domain;
        // A lone '@' gives an empty query, which domainSuggestions matches with all enabled
        // domains.
        result.domainQuery = body.toLower();
        return result;
    }
    result.domainQuery = body.left(slash).toLower();
    // Rejects "@/x", which names no domain to search in.
    if (result.domainQuery.isEmpty())
        return std::nullopt;
    // Unlike the domain, the item query keeps its case, and any further slash stays part of it.
    result.itemQuery = body.mid(slash + 1);
    result.mode = AgentMentionMode::item;
    return result;
}

DomainSuggestionResult::DomainSuggestionResult(AgentMentionDomain mentionDomainValue)
    : SearchResult(QStringLiteral("domain:") + mentionDomainKey(mentionDomainValue),
        QLatin1Char('@') + mentionDomainKey(mentionDomainValue) + QLatin1Char('/'),
        mentionDomainLabel(mentionDomainValue), std::nullopt),
      mentionDomain(mentionDomainValue)
{
}

SearchDomain DomainSuggestionResult::domain() const
{
    return mentionSearchDomain(mentionDomain);
}

domain_search::SearchResultList domainSuggestions(
    const AgentMentionConfig &config, const QString &domainQuery)
{
    domain_search::SearchResultList options;
    for (AgentMentionDomain domain : allMentionDomains()) {
        if (!config.enabledDomains.count(domain))
            continue;
        // The query is a prefix: "t" offers training and template, "pl" offers planned. Only
        // enabledDomains is consulted, not config.enabled.
        if (mentionDomainKey(domain).startsWith(domainQuery))
            options.push_back(std::make_shared<DomainSuggestionResult>(domain));
    }
    return options;
}

std::optional<AgentMentionDomain> configuredDomainForKey(
    const AgentMentionConfig &config, const QString &key)
{
    // A known but disabled domain gives the same empty answer as an unknown key; the key must
    // match in full.
    for (AgentMentionDomain domain : allMentionDomains())
        if (config.enabledDomains.count(domain) && mentionDomainKey(domain) == key)
            return domain;
    return std::nullopt;
}

bool MentionToken::standsIn(const QString &fullText) const
{
    // Tells whether a token found earlier is still at its place after edits. The range is checked
    // before the text is compared; one character typed in front of the token already makes this
    // false.
    return start >= 0 && end <= fullText.size() && start <= end
        && QStringView(fullText).mid(start, end - start) == text;
}

QString mentionText(const QString &domain, const QString &id)
{
    // Ids made of letters, digits, '_' and '-' are found whole again by the pattern in
    // findMentionTokens.
    return QLatin1Char('@') + domain + QLatin1Char('/') + id;
}

std::vector<MentionToken> findMentionTokens(const QString &text, const MentionHitCache &cache)
{
    // The domain is not checked against the known keys, so "@foo/1" becomes a token as well.
    // Matches come in text order and don't overlap, which readableMentions relies on.
    static const QRegularExpression pattern(QStringLiteral("@([a-zA-Z0-9_]+)/([a-zA-Z0-9_-]+)"));
    std::vector<MentionToken> tokens;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        MentionToken token;
        token.text = match.captured(0);
        // Offsets are half-open: in "see @sleep/12 now" the token starts at 4 and ends at 13.
        token.start = int(match.capturedStart(0));
        token.end = int(match.capturedEnd(0));
        token.domain = match.captured(1);
        token.itemId = match.captured(2);
        token.searchResult = cache.value(token.text);
        tokens.push_back(std::move(token));
    }
    return tokens;
}

namespace {

QString readableName(const AgentAttachment &attachment)
{
    const QString datePattern = QStringLiteral("yyyy-MM-dd");
    // A session is named by its sport, or the general training word if it has none, and its day.
    // Both values go into a single arg call, so a placeholder within the first is not filled by
    // the second.
    if (const auto *session = dynamic_cast<const TrainingSessionAttachment *>(&attachment))
        return tx(l10n::achMentionSessionOn)
            .arg(session->sportType ? sportDisplayName(*session->sportType)
                                    : tx(l10n::sportTraining),
                QLocale().toString(session->startTime.toQDateTime(), datePattern));
    return attachment.getPreviewText(datePattern);
}

} // namespace

QString readableMentions(const QString &text, const QList<AgentAttachmentRef> &attachments)
{
    const std::vector<MentionToken> tokens = findMentionTokens(text, {});
    if (tokens.empty() || attachments.isEmpty())
        return text;
    // A record by its own id; a day's activity is attached under its day, not under the row id
    // its mention names, so the first of the message's days not read yet stands for it.
    std::vector<const AgentAttachment *> chosen(tokens.size(), nullptr);
    // Marks attachments already matched, so that one attachment stands for at most one token.
    std::vector<bool> used(size_t(attachments.size()), false);
    // The id pass runs over all tokens first, so an activity attached under the very id mentioned
    // is claimed before the looser pass hands out the remaining days in order.
    for (bool byId : {true, false})
        for (size_t t = 0; t < tokens.size(); ++t)
            for (qsizetype i = 0; !chosen[t] && i < attachments.size(); ++i) {
                const AgentAttachmentRef &a = attachments[i];
                const AgentAttachmentType type = tokens[t].attachmentType();
                // The null check on the reference comes before its type is read. With
                // "@activity/7" and a single day attached under another id, the first pass finds
                // nothing and the second takes that day.
                if (!used[size_t(i)] && a && a->type() == type
                    && (byId ? a->id() == tokens[t].itemId
                             : type == AgentAttachmentType::dailyActivity)) {
                    used[size_t(i)] = true;
                    chosen[t] = a.get();
                }
            }
    QString out;
    int from = 0;
    for (size_t t = 0; t < tokens.size(); ++t) {
        // Copies the text between the previous token and this one; a token without a match is then
        // written back as it was.
        out += text.mid(from, tokens[t].start - from);
        // The bubble is markdown: a record's own name must not turn into markup.
        out += chosen[t] ? escapedMarkdown(readableName(*chosen[t])) : tokens[t].text;
        from = tokens[t].end;
    }
    return out + text.mid(from);
}

static TextEdit replaceMention(
    const QString &text, const AgentMentionParseResult &context, const QString &insert)
{
    // The context may stem from a longer text, so both offsets are clamped, and the end never
    // falls before the start.
    const int start = std::clamp(context.mentionStart, 0, int(text.size()));
    const int end = std::clamp(context.cursorOffset, start, int(text.size()));
    TextEdit edit;
    edit.text = text.left(start) + insert + text.mid(end);
    // Places the caret right after the insertion: in "hi @tr" with start 3 and cursor 6, choosing
    // training gives "hi @training/" with the caret at 13.
    edit.caret = start + int(insert.size());
    return edit;
}

TextEdit applyDomainChoice(
    const QString &text, const AgentMentionParseResult &context, const QString &domainKey)
{
    // The closing slash switches the next parse to item mode with an empty item query.
    return replaceMention(text, context, QLatin1Char('@') + domainKey + QLatin1Char('/'));
}

TextEdit applyRecordChoice(
    const QString &text, const AgentMentionParseResult &context, const QString &recordId)
{
    // Takes the domain from the parsed context, so "@Sleep/a" with record 12 becomes "@sleep/12".
    return replaceMention(text, context, mentionText(context.domainQuery, recordId));
}

QString injectedText(const QString &current, const QString &text)
{
    // The joining space also lets an injected mention satisfy parseMentionContext, which wants
    // white space before '@'.
    return current.isEmpty() ? text : current + QLatin1Char(' ') + text;
}

std::optional<TextEdit> cutToken(const QString &text, const MentionToken &token)
{
    // Checks the range but not the content; standsIn is the test for whether the token is still
    // there.
    if (token.start < 0 || token.end > text.size() || token.start > token.end)
        return std::nullopt;
    // Blanks around the token stay, and the caret lands where it began.
    return TextEdit {text.left(token.start) + text.mid(token.end), token.start};
}

QString mentionOptionPreview(const domain_search::SearchResult &option)
{
    if (!option.timestamp)
        return option.previewText;
    // The day is taken in local time, so a record near midnight shows the user's own date.
    const QString day
        = option.timestamp->toLocal().toQDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    // Avoids showing the day twice when the preview already has it in this form.
    if (option.previewText.contains(day))
        return option.previewText;
    return option.previewText.isEmpty() ? day
                                        : day + QStringLiteral(" \u2022 ") + option.previewText;
}

QString mentionOptionTitle(const domain_search::SearchResult &option)
{
    // Training results carry the stored sport type as their name, so it is made readable here;
    // other names are shown unchanged.
    if (option.domain() == domain_search::SearchDomain::training)
        return sportDisplayName(option.displayName);
    return option.displayName;
}

} // namespace velmora
