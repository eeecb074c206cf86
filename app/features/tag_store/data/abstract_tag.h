#pragma once

#include "core/foundation/types/result.h"
#include "models/tags/abstract_tag_model.h"
#include "models/tags/tag_rows.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class DatabaseExecutor;
class VelmoraDatabase;
class WatchedSelect;

Result<std::vector<AbstractTag>> getAbstractTags(DatabaseExecutor &db);
Result<std::vector<AbstractTagModel>> getAbstractTagModels(DatabaseExecutor &db);
/// A watch of every tag type row; read its rows with abstractTagsFromRows.
std::unique_ptr<WatchedSelect> watchAbstractTags(
    std::shared_ptr<VelmoraDatabase> db, QObject *parent = nullptr);
std::vector<AbstractTag> abstractTagsFromRows(const QList<ValueMap> &rows);

/// Writes the five columns, replacing a row with the same id.
VoidResult insertAbstractTag(DatabaseExecutor &db, const AbstractTag &tag);
/// Sets code, custom name, integration and colour of the row with the given id; fails
/// ("not_found") when there is no such row.
VoidResult updateAbstractTag(DatabaseExecutor &db, const QString &id, const AbstractTag &tag);
/// In one transaction: the type's template tags, its typed tags, then the type.
VoidResult deleteAbstractTag(DatabaseExecutor &db, const QString &id);

/// The first type whose display name, lower-cased, equals the name lower-cased and trimmed.
Result<std::optional<AbstractTag>> findAbstractTagByName(DatabaseExecutor &db, const QString &name);
/// Fails ("invalidArgument") when findAbstractTagByName finds a type.
VoidResult validateTagNameUnique(DatabaseExecutor &db, const QString &name);
/// Every non-empty display name once, sorted by code unit.
Result<QStringList> getTagNameSuggestions(DatabaseExecutor &db);

/// For each name (trimmed; empty ones skipped) the id of the one type whose custom name or
/// code matches it case-insensitively, creating a "velmora" type when none does. Fails when
/// more than one type matches a name.
Result<QStringList> getOrCreateAbstractTagIdsByName(
    DatabaseExecutor &db, const QStringList &names, const std::function<QString()> &newId = {});

/// A random version 4 UUID without braces.
QString newTagUuid();

} // namespace velmora
