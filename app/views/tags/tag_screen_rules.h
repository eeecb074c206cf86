#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "models/tags/abstract_tag_model.h"
#include "models/tags/tag_model.h"
#include "models/tags/tag_rows.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace velmora {

class DatabaseExecutor;
class DuckDBService;
class ServiceRegistry;
class VelmoraDatabase;
struct TrainingSession;

/// What the tag screens work on: the relational store, the sample store (may be null: then no
/// session has a route) and the source of new typed-tag ids.
struct TagScreenServices
{
    std::shared_ptr<VelmoraDatabase> database;
    std::shared_ptr<DuckDBService> samples;
    /// A random version 4 UUID when empty.
    std::function<QString()> newId;

    QString makeId() const;
    static TagScreenServices fromRegistry(ServiceRegistry &registry);
};

inline constexpr QRgb kTagFormDefaultColor = 0xFF2196F3; // Material blue 500
inline constexpr QRgb kTagGrey = 0xFF9E9E9E; // Material grey 500

/// "#" and the ARGB value as 8 lower-case hex digits, alpha first.
QString tagColorText(QRgb argb);
/// The colour of a stored colour text, or the fallback when it cannot be read.
QColor tagColorOr(const QString &text, QRgb fallback);

// ---- Tag type form ------------------------------------------------------------------------

QString tagNameExistsText(const QString &name);

/// "custom_<name>", or the first of "custom_<name>_2", "_3", … that no row has yet: a new type
/// never replaces one renamed since its id was made.
QString freeCustomTagId(const QString &name, const std::set<QString> &takenIds);

/// The row the form stores: the edited type's id, integration and (for a type of another
/// source) code, or a new "velmora" type; the name as code and custom name.
AbstractTag tagTypeForSave(const QString &trimmedName, const std::optional<AbstractTag> &edited,
    QRgb color, const QString &newId);

struct TagTypeSaveRequest
{
    QString typedName;
    std::optional<AbstractTag> edited;
    QRgb color = kTagFormDefaultColor;
    /// How the colour is written; tagColorText when empty.
    std::function<QString(QRgb)> colorText;
};

/// The form's save: the trimmed name must not be empty, a new name must be free; a new type
/// gets a free id in the same transaction as its insert. The failure's message is the form's
/// error text.
Result<AbstractTag> saveTagType(DatabaseExecutor &db, const TagTypeSaveRequest &request);

// ---- Assigning tags to a date or a session ------------------------------------------------

struct TagAssignmentRequest
{
    std::vector<AbstractTag> tags;
    DateTime date;
    std::optional<QString> sessionId;
    std::optional<QString> comment;
};

/// One typed tag per type in order, each written on its own: the date (to the second, as
/// stored) in both time columns and its local midnight in both day columns. The models equal
/// TagModel::fromEntity of the stored rows. A failing write ends the run ("Failed to assign
/// tag: <error>"); the tags written before it stay.
Result<std::vector<TagModel>> assignTags(DatabaseExecutor &db, const TagAssignmentRequest &request,
    const std::function<QString()> &newId);

/// The session summary of the assign dialog: its type and start.
struct AssignSessionSummary
{
    QString type;
    std::optional<DateTime> startTime;
};
Result<std::optional<AssignSessionSummary>> readAssignSessionSummary(
    DatabaseExecutor &db, const QString &sessionId);

// ---- Similar sessions ---------------------------------------------------------------------

enum class SimilarityTone { green, orange, primary };
struct SimilarityBadge
{
    int percent = 0;
    SimilarityTone tone = SimilarityTone::primary;
};
/// The score (none: 0) as a rounded percentage; its colour is decided by that percentage.
SimilarityBadge similarityBadge(std::optional<double> score);

/// The type with its first letter in upper case and the rest lower; a type of blanks stays;
/// none for the empty type.
std::optional<QString> similarSessionTypeLabel(const QString &type);
/// "<hr> bpm", the distance and the duration, those above 0, joined by " • ".
QString similarSessionMetricsLine(const TrainingSession &session);

/// A tag chosen in the flow's dropdown: the type's fields, a fresh id, now as its times.
TagModel tagModelForType(const AbstractTagModel &type, const QString &id, const DateTime &now);

/// The rows of an assignment: per session in order, per tag in order.
std::vector<Tag> similarAssignmentRows(const std::vector<TrainingSession> &sessions,
    const std::vector<TagModel> &tags, const std::function<QString()> &newId);
/// Inserts the rows one by one, without a common transaction; the count, or the first failure
/// (the rows before it stay).
Result<int> insertTagRows(DatabaseExecutor &db, const std::vector<Tag> &rows);

} // namespace velmora
