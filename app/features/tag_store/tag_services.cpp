/*
 * Connects the tag store to the registry: one shared controller, two tag readers for the query
 * engine and a source of tag names. The readers and the name source look the database up at each
 * call, so they can be registered before it is, and a call without it returns a state failure.
 * Tags go from the store query through asEngineRows into keyed maps. Starting the controller is a
 * separate step that does nothing unless registerTagServices has run first.
 */
#include "features/tag_store/tag_services.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/tag_store/data/abstract_tag.h"
#include "features/tag_store/data/tag_entity.h"
#include "features/tag_store/tag_controller.h"
#include "query/engine/metric_query_services.h"
#include "query/engine/metric_value_suggestions_provider.h"
#include "stores/database/velmora_database.h"

namespace velmora {

namespace {

Failure noDatabase()
{
    return Failure(QStringLiteral("The database is not registered"), FailureKind::state);
}

// The tag maps the query engine attaches to its rows.
QueryRows engineTagRows(const std::vector<TagModel> &tags)
{
    // Keys are camel case here, unlike the snake-case ones of TagModel::toMap, so the two maps are
    // not interchangeable.
    QueryRows rows;
    rows.reserve(tags.size());
    for (const TagModel &t : tags)
        rows.push_back(ValueMap {{"id", Value(t.id)}, {"customName", Value(t.customName)},
            {"tagTypeCode", Value(t.tagTypeCode)}, {"color", Value(t.color)},
            {"sessionId", Value(t.sessionId)}, {"startDay", Value(t.startDay)},
            {"endDay", Value(t.endDay)}, {"abstractTagId", Value(t.abstractTagId)}});
    return rows;
}

// A failed read passes through unchanged, so the engine can tell it from a session without tags.
Result<QueryRows> asEngineRows(Result<std::vector<TagModel>> tags)
{
    if (!tags)
        return tags.error();
    return engineTagRows(tags.value());
}

} // namespace

void registerTagServices(ServiceRegistry &registry)
{
    registry.put<TagController>(std::make_shared<TagController>(registry));

    // Only the two tag readers are set below; the rest of the set is registered as
    // metricQueryReadersFromRegistry returned it.
    MetricQueryReaders readers = metricQueryReadersFromRegistry(registry);
    // Holds the registry by reference, as do the two lambdas below, so the registry must outlive
    // them.
    readers.sessionTags = [&registry](const QStringList &sessionIds) -> Result<QueryRows> {
        auto db = registry.tryFind<VelmoraDatabase>();
        if (!db)
            return noDatabase();
        return asEngineRows(getTagsForSessions(*db, sessionIds));
    };
    readers.dateRangeTags = [&registry](QDate from, QDate to) -> Result<QueryRows> {
        auto db = registry.tryFind<VelmoraDatabase>();
        if (!db)
            return noDatabase();
        return asEngineRows(getTagsOverlappingDays(*db, from, to));
    };
    registerMetricQueryReaders(registry, std::move(readers));

    registry.put<MetricValueSuggestionsProvider::TagNameSuggestions>(
        std::make_shared<MetricValueSuggestionsProvider::TagNameSuggestions>(
            [&registry]() -> Result<QStringList> {
                auto db = registry.tryFind<VelmoraDatabase>();
                if (!db)
                    return noDatabase();
                return getTagNameSuggestions(*db);
            }));
}

void startTagController(ServiceRegistry &registry)
{
    auto controller = registry.tryFind<TagController>();
    if (!controller)
        return;
    if (auto started = controller->initialize(); !started)
        LogManager::logger().error(
            QStringLiteral("Error initializing tag controller"), started.error().message);
}

} // namespace velmora
