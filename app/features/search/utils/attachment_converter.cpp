/*
 * Converts domain search hits into the attachments an agent message can refer to. The concrete
 * type of a hit, found by dynamic_cast, picks the attachment, and each branch copies the id or
 * date and the facts that attachment has room for. Figures and tags that hold nothing are left
 * unset instead of being passed on as zero or an empty list. The list version converts hit by hit
 * and gives up at the first failure.
 */
#include "features/search/utils/attachment_converter.h"

namespace velmora::domain_search::AttachmentConverter {

namespace {

// Treats zero and negative figures as not recorded: 0 steps gives no value, 1 step gives 1.
std::optional<int64_t> positive(int64_t value)
{
    return value >= 1 ? std::optional<int64_t>(value) : std::nullopt;
}

std::optional<QList<ValueMap>> tagsOf(const SearchResult &hit)
{
    return hit.tags.isEmpty() ? std::nullopt : std::optional<QList<ValueMap>>(hit.tags);
}

} // namespace

// A new kind of hit needs its own branch here; without one it reaches the failure at the end.
Result<AgentAttachmentRef> searchResultToAttachment(const SearchResult &hit)
{
    if (const auto *planned = dynamic_cast<const PlannedSessionSearchResult *>(&hit)) {
        auto a = std::make_shared<PlannedTrainingSessionAttachment>();
        a->plannedSessionId = hit.id;
        a->sessionName = hit.displayName;
        a->scheduledDate = planned->data.scheduledDate;
        a->workoutType = planned->data.workoutType;
        return AgentAttachmentRef(std::move(a));
    }
    if (dynamic_cast<const TemplateSearchResult *>(&hit)) {
        auto a = std::make_shared<TrainingSessionTemplateAttachment>();
        a->templateId = hit.id;
        a->templateName = hit.displayName;
        return AgentAttachmentRef(std::move(a));
    }
    if (const auto *widget = dynamic_cast<const WidgetSearchResult *>(&hit)) {
        auto a = std::make_shared<WidgetAttachment>();
        a->widgetId = hit.id;
        a->widgetName = hit.displayName;
        a->widgetType = widget->data.viewName;
        a->widgetConfig = widget->data.config;
        return AgentAttachmentRef(std::move(a));
    }
    if (const auto *activity = dynamic_cast<const ActivitySearchResult *>(&hit)) {
        auto a = std::make_shared<DailyActivityAttachment>();
        // A day is identified by its date alone; the id of the hit is not carried over.
        a->date = activity->data.date;
        a->steps = positive(activity->data.steps);
        a->caloriesBurned = positive(activity->data.calories);
        a->integration = activity->data.integration;
        a->tags = tagsOf(hit);
        return AgentAttachmentRef(std::move(a));
    }
    if (const auto *sleep = dynamic_cast<const SleepSearchResult *>(&hit)) {
        const SleepData &facts = sleep->data;
        auto a = std::make_shared<SleepDataAttachment>();
        a->sleepSessionId = hit.id;
        a->sleepStart = facts.date;
        // The duration is seconds in both sleep tables.
        a->sleepEnd = facts.date.add(Duration::seconds(facts.duration));
        // Whole minutes, rounded down: 27059 seconds give 450. Under a minute the division gives
        // 0, which positive() turns into no value.
        a->totalSleepMinutes = positive(facts.duration / 60);
        // The score goes out twice, as text such as "82/100" and as the plain number below.
        a->sleepQuality = QStringLiteral("%1/100").arg(facts.score);
        a->sleepScore = facts.score;
        a->integration = facts.integration;
        a->tags = tagsOf(hit);
        return AgentAttachmentRef(std::move(a));
    }
    if (const auto *training = dynamic_cast<const TrainingSearchResult *>(&hit)) {
        const TrainingData &facts = training->data;
        auto a = std::make_shared<TrainingSessionAttachment>();
        a->trainingSessionId = hit.id;
        a->sportType = facts.type;
        a->startTime = facts.startTime;
        // A session without a distance leaves the field unset, so it does not read as a distance
        // of 0.
        if (facts.distance > 0)
            a->distance = facts.distance;
        if (facts.durationSeconds >= 1)
            a->durationMinutes = facts.durationSeconds / 60;
        a->integration = facts.integration;
        a->tags = tagsOf(hit);
        return AgentAttachmentRef(std::move(a));
    }
    return Failure(QStringLiteral("Unknown search result type: %1").arg(hit.kindName()),
        FailureKind::invalidArgument);
}

// All or nothing: one hit that cannot be converted discards the attachments already built and
// returns its error. The order of the hits is kept, and an empty list gives an empty vector. Each
// reference is dereferenced unchecked, so none may be null.
Result<std::vector<AgentAttachmentRef>> searchResultsToAttachments(const SearchResultList &hits)
{
    std::vector<AgentAttachmentRef> out;
    out.reserve(hits.size());
    for (const SearchResultRef &hit : hits) {
        auto attachment = searchResultToAttachment(*hit);
        if (!attachment)
            return attachment.error();
        out.push_back(std::move(attachment.value()));
    }
    return out;
}

} // namespace velmora::domain_search::AttachmentConverter
