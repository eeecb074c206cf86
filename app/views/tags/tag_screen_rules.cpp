/*
 * Holds the widget-free logic behind the tag screens: it checks and stores tag types, turns chosen
 * types into stored tags, and prepares the badge and texts of similar sessions. Database functions
 * take the executor from the caller and report through Result, so the screens can show the message
 * as it comes. A bulk assignment takes three steps: tagModelForType makes a tag from a chosen
 * type, similarAssignmentRows crosses such tags with the sessions, and insertTagRows writes the
 * rows.
 */
#include "views/tags/tag_screen_rules.h"

#include "core/foundation/l10n/texts/tag_texts.h"

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/readable_names.h"
#include "features/tag_store/data/abstract_tag.h"
#include "features/tag_store/data/tag_entity.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "models/widget_models/value_formatting.h"
#include "stores/database/database_executor.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/training/model/training_session.h"

#include <cmath>

namespace velmora {

// The injected generator wins, which lets a caller supply predictable ids.
QString TagScreenServices::makeId() const
{
    return newId ? newId() : newTagUuid();
}

TagScreenServices TagScreenServices::fromRegistry(ServiceRegistry &registry)
{
    return {registry.tryFind<VelmoraDatabase>(), registry.tryFind<DuckDBService>(), {}};
}

QString tagColorText(QRgb argb)
{
    // Padding to 8 digits keeps a low alpha readable: 0x0A2196F3 gives "#0a2196f3", not a 7-digit
    // text.
    return QStringLiteral("#%1").arg(quint32(argb), 8, 16, QLatin1Char('0')).toLower();
}

QColor tagColorOr(const QString &text, QRgb fallback)
{
    if (auto parsed = parseColor(text))
        return *parsed;
    return QColor::fromRgba(fallback);
}

QString tagNameExistsText(const QString &name)
{
    return tx(l10n::tagNameExists).arg(name);
}

QString freeCustomTagId(const QString &name, const std::set<QString> &takenIds)
{
    const QString base = QStringLiteral("custom_") + name;
    if (!takenIds.count(base))
        return base;
    // Counting starts at 2 because the plain id is the first: with "custom_Run" and "custom_Run_2"
    // taken, the result is "custom_Run_3". The set is finite, so the loop ends.
    for (int n = 2;; ++n) {
        const QString candidate = base + QStringLiteral("_%1").arg(n);
        if (!takenIds.count(candidate))
            return candidate;
    }
}

AbstractTag tagTypeForSave(const QString &trimmedName, const std::optional<AbstractTag> &edited,
    QRgb color, const QString &newId)
{
    AbstractTag row;
    row.id = edited ? edited->id : newId;
    // A type from another source keeps its code when renamed, and just customName changes; for a
    // "velmora" type the code follows the name.
    const bool otherSource = edited && edited->integration != QStringLiteral("velmora");
    row.tagTypeCode = otherSource ? edited->tagTypeCode : trimmedName;
    row.customName = trimmedName;
    row.integration = edited ? edited->integration : QStringLiteral("velmora");
    row.color = tagColorText(color);
    return row;
}

Result<AbstractTag> saveTagType(DatabaseExecutor &db, const TagTypeSaveRequest &request)
{
    const QString name = request.typedName.trimmed();
    if (name.isEmpty())
        return Failure(tx(l10n::tagNameEmpty), FailureKind::validation);
    if (request.edited) {
        // The empty new id is not used here, since an edited type keeps its own id and the update
        // addresses that row.
        AbstractTag row = tagTypeForSave(name, request.edited, request.color, {});
        if (request.colorText)
            row.color = request.colorText(request.color);
        auto done = updateAbstractTag(db, row.id, row);
        if (!done)
            return Failure(tx(l10n::tagUpdateFailed).arg(done.error().message));
        return row;
    }
    std::optional<AbstractTag> stored;
    // Kept outside the transaction so that a name already in use reaches the form as its own
    // validation text. Without it, the refusal would come back through done and be wrapped in the
    // general "create failed" message.
    std::optional<Failure> refused;
    // Inside this lambda tx is the executor and hides the text function of the same name, so texts
    // have to come from helpers such as tagNameExistsText.
    auto done = db.transaction([&](DatabaseExecutor &tx) -> VoidResult {
        auto existing = findAbstractTagByName(tx, name);
        if (!existing)
            return existing.error();
        if (existing.value()) {
            refused = Failure(tagNameExistsText(name), FailureKind::validation);
            return *refused;
        }
        auto rows = getAbstractTags(tx);
        if (!rows)
            return rows.error();
        // The free name does not prove a free id: a type made as "Run" and later renamed still
        // holds "custom_Run".
        std::set<QString> taken;
        for (const AbstractTag &r : rows.value())
            taken.insert(r.id);
        AbstractTag row
            = tagTypeForSave(name, std::nullopt, request.color, freeCustomTagId(name, taken));
        if (request.colorText)
            row.color = request.colorText(request.color);
        auto inserted = insertAbstractTag(tx, row);
        if (!inserted)
            return inserted;
        // Set after the insert has succeeded; the dereference at the end relies on both failure
        // exits having been passed.
        stored = row;
        return {};
    });
    if (refused)
        return *refused;
    if (!done)
        return Failure(tx(l10n::tagCreateFailed).arg(done.error().message));
    return *stored;
}

Result<std::vector<TagModel>> assignTags(DatabaseExecutor &db, const TagAssignmentRequest &request,
    const std::function<QString()> &newId)
{
    // As the store keeps them: whole seconds, read back in local time.
    const DateTime time = DateTime::fromSecondsSinceEpoch(request.date.secondsSinceEpoch());
    const DateTime day = time.startOfDay();
    std::vector<TagModel> models;
    for (const AbstractTag &type : request.tags) {
        Tag tag;
        tag.id = newId ? newId() : newTagUuid();
        tag.abstractTagId = type.id;
        tag.startTime = time;
        tag.endTime = time;
        tag.startDay = day;
        tag.endDay = day;
        tag.sessionId = request.sessionId;
        tag.comment = request.comment;
        tag.integration = QStringLiteral("velmora");
        auto done = insertTag(db, tag);
        if (!done)
            return Failure(tx(l10n::tagAssignFailed).arg(done.error().message));
        // The model is built from the values just written, without a second read.
        models.push_back(TagModel::fromEntity(TypedTag {tag, type}));
    }
    return models;
}

Result<std::optional<AssignSessionSummary>> readAssignSessionSummary(
    DatabaseExecutor &db, const QString &sessionId)
{
    auto rows
        = db.select(QStringLiteral("SELECT type, start_time FROM training_sessions WHERE id = ?"),
            {Value(sessionId)});
    if (!rows)
        return rows.error();
    // An unknown session is an empty optional, not a failure, so callers can tell it from a read
    // error.
    if (rows.value().isEmpty())
        return std::optional<AssignSessionSummary>();
    const ValueMap &row = rows.value().front();
    AssignSessionSummary summary;
    summary.type = row.value(QStringLiteral("type")).toString();
    // A null start leaves startTime unset instead of turning into 1970.
    const Value start = row.value(QStringLiteral("start_time"));
    if (!start.isNull())
        summary.startTime = DateTime::fromSecondsSinceEpoch(start.toInt());
    return std::optional<AssignSessionSummary>(summary);
}

SimilarityBadge similarityBadge(std::optional<double> score)
{
    SimilarityBadge badge;
    // The tone follows the rounded number the user sees: 0.796 becomes 80 and green, 0.594 becomes
    // 59 and primary.
    badge.percent = int(std::lround(score.value_or(0.0) * 100.0));
    if (badge.percent >= 80)
        badge.tone = SimilarityTone::green;
    else if (badge.percent >= 60)
        badge.tone = SimilarityTone::orange;
    else
        badge.tone = SimilarityTone::primary;
    return badge;
}

std::optional<QString> similarSessionTypeLabel(const QString &type)
{
    if (type.isEmpty())
        return std::nullopt;
    // Blanks are returned untouched, before the display name is formed.
    if (type.trimmed().isEmpty())
        return type;
    return sportDisplayName(type);
}

QString similarSessionMetricsLine(const TrainingSession &session)
{
    QStringList parts;
    if (session.hrAverage > 0)
        parts << QStringLiteral("%1 bpm").arg(session.hrAverage);
    if (session.totalDistance > 0)
        parts << formatDistance(session.totalDistance);
    // The duration is added without a test, so the line has at least this part when heart rate and
    // distance are 0.
    parts << formatDuration(session.duration);
    return parts.join(QStringLiteral(" • "));
}

TagModel tagModelForType(const AbstractTagModel &type, const QString &id, const DateTime &now)
{
    TagModel tag;
    tag.integration = type.integration;
    tag.id = id;
    tag.tagTypeCode = type.tagTypeCode;
    tag.startTime = now;
    tag.endTime = now;
    tag.startDay = now.startOfDay();
    tag.endDay = now.startOfDay();
    tag.customName = type.customName;
    tag.color = type.color;
    tag.abstractTagId = type.id;
    return tag;
}

std::vector<Tag> similarAssignmentRows(const std::vector<TrainingSession> &sessions,
    const std::vector<TagModel> &tags, const std::function<QString()> &newId)
{
    std::vector<Tag> rows;
    rows.reserve(sessions.size() * tags.size());
    for (const TrainingSession &session : sessions) {
        // The day comes from the session's local start, not from the tag's own times, so tagging
        // an old session files the tag on that session's day.
        const DateTime day = session.startTime.toLocal().startOfDay();
        for (const TagModel &tag : tags) {
            Tag row;
            row.id = newId ? newId() : newTagUuid();
            row.abstractTagId = tag.abstractTagId;
            row.startTime = session.startTime;
            row.endTime = session.startTime;
            row.startDay = day;
            row.endDay = day;
            row.sessionId = session.id;
            row.comment = tag.comment;
            row.integration = tag.integration;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// On success the count equals rows.size(), 0 for no rows; a failure carries the error without the
// count.
Result<int> insertTagRows(DatabaseExecutor &db, const std::vector<Tag> &rows)
{
    int written = 0;
    for (const Tag &row : rows) {
        auto done = insertTag(db, row);
        if (!done)
            return done.error();
        ++written;
    }
    return written;
}

} // namespace velmora
