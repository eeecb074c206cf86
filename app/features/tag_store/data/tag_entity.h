#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "models/tags/tag_model.h"
#include "models/tags/tag_rows.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace velmora {

class DatabaseExecutor;
class VelmoraDatabase;
class WatchedSelect;

/// Typed tags joined with their types whose start day lies in [start, end], both included.
/// Only the start day is tested: a tag that starts before the range is not selected.
Result<std::vector<TypedTag>> getTagsForRange(
    DatabaseExecutor &db, const DateTime &start, const DateTime &end);
/// The same selection as models.
Result<std::vector<TagModel>> getTagsForDateRange(
    DatabaseExecutor &db, const DateTime &start, const DateTime &end);
/// Typed tags whose calendar days overlap [from, to] (start day on or before to, end day on or
/// after from), as models.
Result<std::vector<TagModel>> getTagsOverlappingDays(DatabaseExecutor &db, QDate from, QDate to);
/// Typed tags linked to any of the sessions, joined with their types; none for no ids.
Result<std::vector<TagModel>> getTagsForSessions(
    DatabaseExecutor &db, const QStringList &sessionIds);
/// Every typed tag joined with its type.
Result<std::vector<TypedTag>> getAllTypedTags(DatabaseExecutor &db);
/// For the given typed-tag ids, the sessions each is linked to; tags on days are left out.
Result<std::map<QString, QStringList>> getTrainingSessionIdsByTags(
    DatabaseExecutor &db, const QStringList &tagIds);

/// Writes all columns, replacing a row with the same id. The two day columns are stored at
/// local midnight of their days, whatever time of day the record carries.
VoidResult insertTag(DatabaseExecutor &db, const Tag &tag);
VoidResult deleteTag(DatabaseExecutor &db, const QString &id);
/// deleteTag inside one transaction.
VoidResult removeTag(DatabaseExecutor &db, const QString &id);

/// A watch of the typed tags of one session joined with their types: the current list once
/// started and a fresh one after each commit that changes either table. Read the rows with
/// typedTagsFromRows.
std::unique_ptr<WatchedSelect> getTagsForSessionStream(
    std::shared_ptr<VelmoraDatabase> db, const QString &sessionId, QObject *parent = nullptr);
std::vector<TypedTag> typedTagsFromRows(const QList<ValueMap> &rows);
std::vector<TagModel> tagModelsFromRows(const QList<ValueMap> &rows);

/// One JSON array parameter for "IN (SELECT value FROM json_each(?))": the statement stays the
/// same size however many values there are.
Value jsonListParameter(const QStringList &values);

} // namespace velmora
