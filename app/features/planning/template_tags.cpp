/*
 * Reads a template's tags and attaches tags to it by name. createAndAddTemplateTag finds or
 * inserts the tag type and links it through one transaction's executor, and a failed step ends the
 * lambda with its error. getDefaultTagColor needs no database and only turns a time into a list
 * position.
 */
#include "features/planning/template_tags.h"

#include "features/tag_store/data/abstract_tag.h"
#include "features/tag_store/data/template_tag_entity.h"
#include "stores/database/database_executor.h"

#include <QDateTime>

namespace velmora {

Result<std::vector<TemplateTagWithAbstractTag>> getTemplateTagsWithColors(
    DatabaseExecutor &db, const QString &templateId)
{
    return getTemplateTagsWithAbstractTag(db, templateId);
}

Result<QString> createAndAddTemplateTag(
    DatabaseExecutor &db, const QString &templateId, const QString &name, const QString &colorHex)
{
    // Declared outside the lambda so the id found or made inside can be returned once the
    // transaction has succeeded.
    QString id;
    const VoidResult done = db.transaction([&](DatabaseExecutor &tx) -> VoidResult {
        auto found = tx.select(
            QStringLiteral("SELECT id FROM abstract_tags WHERE LOWER(tag_type_code) = ? "
                           "OR LOWER(custom_name) = ?"),
            {name.toLower(), name.toLower()});
        if (!found)
            return found.error();
        if (found.value().size() > 1)
            return VoidResult::failure(QStringLiteral("More than one tag type is named ") + name,
                FailureKind::invalidArgument);
        if (found.value().isEmpty()) {
            // Only spaces are replaced: at 5000 ms the name "Hill Reps" gives
            // "template_5000_hill_reps". colorHex is used in this branch alone, so a type that
            // already exists keeps its colour.
            QString slug = name.toLower();
            slug.replace(QLatin1Char(' '), QLatin1Char('_'));
            id = QStringLiteral("template_%1_%2")
                     .arg(QDateTime::currentMSecsSinceEpoch())
                     .arg(slug);
            if (auto inserted = insertAbstractTag(
                    tx, AbstractTag {id, name, name, QStringLiteral("velmora_template"), colorHex});
                !inserted)
                return inserted;
        } else {
            id = std::as_const(found.value()).first()["id"].toString();
        }
        return addTemplateTag(tx, templateId, id);
    });
    if (!done)
        return done.error();
    return id;
}

QString getDefaultTagColor(int64_t nowMilliseconds)
{
    static const char *const kColors[] = {"0xFF3B82F6", "0xFF10B981", "0xFFF59E0B", "0xFFEF4444",
        "0xFF8B5CF6", "0xFF06B6D4", "0xFFF97316", "0xFF84CC16"};
    // A negative time leaves a negative remainder, hence the added 8: -3 gives index 5, and 1003
    // gives index 3.
    return QString::fromLatin1(kColors[((nowMilliseconds % 8) + 8) % 8]);
}

} // namespace velmora
