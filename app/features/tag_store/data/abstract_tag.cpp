/*
 * Reads and writes the tag types in the abstract_tags table and resolves names to their ids. Most
 * reads load the whole table and filter or convert it in memory; the name-to-id lookup queries per
 * name and creates what it does not find. Functions take the executor from the caller, so they can
 * run inside a transaction the caller has opened.
 */
#include "features/tag_store/data/abstract_tag.h"

#include "core/foundation/l10n/texts/storage_error_texts.h"
#include "core/foundation/l10n/texts/tag_texts.h"

#include "features/tag_store/data/tag_rows_sql.h"
#include "stores/database/database_executor.h"
#include "stores/database/velmora_database.h"
#include "stores/database/watched_select.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

namespace velmora {

namespace {

// A WHERE clause is appended to this text further down, so it must not end in an ORDER BY or a
// semicolon.
const QString kSelectAll = QStringLiteral("SELECT * FROM abstract_tags");

} // namespace

QString newTagUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::vector<AbstractTag> abstractTagsFromRows(const QList<ValueMap> &rows)
{
    std::vector<AbstractTag> out;
    out.reserve(size_t(rows.size()));
    for (const ValueMap &row : rows)
        out.push_back(abstractTagFromRow(row));
    return out;
}

Result<std::vector<AbstractTag>> getAbstractTags(DatabaseExecutor &db)
{
    auto rows = db.select(kSelectAll);
    if (!rows)
        return rows.error();
    return abstractTagsFromRows(rows.value());
}

Result<std::vector<AbstractTagModel>> getAbstractTagModels(DatabaseExecutor &db)
{
    auto rows = getAbstractTags(db);
    if (!rows)
        return rows.error();
    std::vector<AbstractTagModel> out;
    for (const AbstractTag &row : rows.value())
        out.push_back(AbstractTagModel::fromEntity(row));
    return out;
}

std::unique_ptr<WatchedSelect> watchAbstractTags(
    std::shared_ptr<VelmoraDatabase> db, QObject *parent)
{
    return std::make_unique<WatchedSelect>(std::move(db), kSelectAll, ValueList {},
        QStringList {QStringLiteral("abstract_tags")}, parent);
}

// An existing id is overwritten in place, so saving the same tag twice leaves one row. Names are
// not checked here; that is the job of validateTagNameUnique.
VoidResult insertAbstractTag(DatabaseExecutor &db, const AbstractTag &tag)
{
    auto done = db.execute(
        QStringLiteral(
            "INSERT INTO abstract_tags (id, tag_type_code, custom_name, integration, color) "
            "VALUES (?, ?, ?, ?, ?) ON CONFLICT (id) DO UPDATE SET "
            "tag_type_code = excluded.tag_type_code, custom_name = excluded.custom_name, "
            "integration = excluded.integration, color = excluded.color"),
        {Value(tag.id), Value(tag.tagTypeCode), Value(tag.customName), Value(tag.integration),
            Value(tag.color)});
    if (!done)
        return done.error();
    return {};
}

// The id parameter picks the row and tag.id is not used, so an edit can't change a tag's id.
VoidResult updateAbstractTag(DatabaseExecutor &db, const QString &id, const AbstractTag &tag)
{
    auto done
        = db.execute(QStringLiteral("UPDATE abstract_tags SET tag_type_code = ?, custom_name = ?, "
                                    "integration = ?, color = ? WHERE id = ?"),
            {Value(tag.tagTypeCode), Value(tag.customName), Value(tag.integration),
                Value(tag.color), Value(id)});
    if (!done)
        return done.error();
    // Nothing to update is not a saved edit.
    if (done.value().changes == 0)
        return Failure(tx(l10n::storeNoTagTypeWithId).arg(id), FailureKind::notFound);
    return {};
}

// Rows that refer to the tag go first and the tag itself last, so no step leaves a reference to a
// missing tag. The statements must run on the inner tx, which also hides the text function tx()
// inside this lambda.
VoidResult deleteAbstractTag(DatabaseExecutor &db, const QString &id)
{
    return db.transaction([&](DatabaseExecutor &tx) -> VoidResult {
        for (const char *sql : {"DELETE FROM template_tags WHERE abstract_tag_id = ?",
                 "DELETE FROM tags WHERE abstract_tag_id = ?",
                 "DELETE FROM abstract_tags WHERE id = ?"})
            if (auto done = tx.execute(QString::fromUtf8(sql), {Value(id)}); !done)
                return done.error();
        return {};
    });
}

// Compares with the display name, which is computed in code and not a column, hence the full read.
// Case and outer spaces of the argument don't matter: "  Late Coffee " finds "late coffee". An
// empty optional means no match; a failure means the read itself failed.
Result<std::optional<AbstractTag>> findAbstractTagByName(DatabaseExecutor &db, const QString &name)
{
    const QString key = name.toLower().trimmed();
    auto rows = getAbstractTags(db);
    if (!rows)
        return rows.error();
    for (const AbstractTag &row : rows.value())
        if (row.displayName().toLower() == key)
            return std::optional<AbstractTag>(row);
    return std::optional<AbstractTag>();
}

// Every stored tag counts, as there is no id to leave out. Success reserves nothing; it only says
// that no tag had the name at the time of the read.
VoidResult validateTagNameUnique(DatabaseExecutor &db, const QString &name)
{
    auto found = findAbstractTagByName(db, name);
    if (!found)
        return found.error();
    if (found.value())
        return Failure(tx(l10n::tagNameExists).arg(found.value()->displayName()),
            FailureKind::invalidArgument);
    return {};
}

Result<QStringList> getTagNameSuggestions(DatabaseExecutor &db)
{
    auto rows = getAbstractTags(db);
    if (!rows)
        return rows.error();
    QSet<QString> seen;
    QStringList names;
    for (const AbstractTag &row : rows.value()) {
        const QString name = row.displayName();
        // Duplicates are dropped by exact text, so "Coffee" and "coffee" both stay. The sort below
        // puts capitals first: "Zinc" comes before "apple".
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            names << name;
        }
    }
    std::sort(names.begin(), names.end()); // QString's operator< compares code units
    return names;
}

// Ids follow the order of the names, but blank names are skipped, so the result can be shorter
// than the input and must not be paired with it by index. No transaction is opened here: tags
// created before a later name fails stay stored unless the caller wraps the call.
Result<QStringList> getOrCreateAbstractTagIdsByName(
    DatabaseExecutor &db, const QStringList &names, const std::function<QString()> &newId)
{
    QStringList ids;
    for (const QString &given : names) {
        const QString name = given.trimmed();
        if (name.isEmpty())
            continue;
        const QString key = name.toLower();
        // Querying anew for each name lets a repeated name find the tag created for its first
        // occurrence, which then gives the same id twice.
        auto rows = db.select(kSelectAll
                + QStringLiteral(" WHERE lower(custom_name) = ? OR lower(tag_type_code) = ?"),
            {Value(key), Value(key)});
        if (!rows)
            return rows.error();
        // One tag can match by custom name and another by type code; the call fails rather than
        // pick one of them.
        if (rows.value().size() > 1)
            return Failure(
                QStringLiteral("More than one tag type matches the name \"%1\"").arg(name),
                FailureKind::state);
        if (rows.value().size() == 1) {
            ids << rows.value().front().value(u"id").toString();
            continue;
        }
        // "Late Coffee" is stored under the code late_coffee with its spelling kept as the custom
        // name. The id comes from newId when one is given, otherwise from a new UUID.
        const AbstractTag created {newId ? newId() : newTagUuid(),
            QString(name).replace(u' ', u'_').toLower(), name, QStringLiteral("velmora"),
            QStringLiteral("#808080")};
        auto stored
            = db.select(QStringLiteral("INSERT INTO abstract_tags (id, tag_type_code, custom_name, "
                                       "integration, color) VALUES (?, ?, ?, ?, ?) RETURNING id"),
                {Value(created.id), Value(created.tagTypeCode), Value(created.customName),
                    Value(created.integration), Value(created.color)});
        if (!stored)
            return stored.error();
        // RETURNING yields one row for the one inserted, so front() has a row to read once the
        // insert has succeeded.
        ids << stored.value().front().value(u"id").toString();
    }
    return ids;
}

} // namespace velmora
