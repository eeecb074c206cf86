// Custom metrics and user scripts: the records and their files, the expression and script
// evaluators, manual-input values, the use cases and the metric query's custom entry.
#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "models/widget_models/velmora_filter.h"
#include "query/engine/queryable_metric_catalogue.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmora {

/// The version fields every record kept in a JSON file carries.
struct RecordVersion
{
    std::optional<QString> fileVersion;
    std::optional<DateTime> updatedAt;
    std::optional<DateTime> createdAt;

    void writeTo(ValueMap &map) const;
    static Result<RecordVersion> read(const ValueMap &map);
};

enum class CustomMetricType { calculation, manualInput, script };
QString toText(CustomMetricType type); // "CustomMetricType.<name>"

/// A metric of the user's own. In memory its name starts with "custom."; the stores write it
/// without the prefix.
struct CustomMetric
{
    QString id;
    QString name;
    QString expression;
    std::vector<VelmoraFilter> filters;
    std::optional<QStringList> variables;
    CustomMetricType type = CustomMetricType::calculation;
    std::optional<QString> valueType;
    std::optional<QString> scriptId;
    RecordVersion version;

    ValueMap toMap() const;
    QString toJson() const;
    /// An entry without an id gets an id derived from its content, the same at every read (and
    /// the same one the storage merge gives it), so it can still be updated and deleted.
    static Result<CustomMetric> fromMap(const ValueMap &map);
    CustomMetric copyWith(std::optional<QString> newId, std::optional<QString> newName) const;
    QString toString() const;
};

enum class ScriptType { session, date };
QString toText(ScriptType type); // "session", "date"

/// A user script: a top-level function named after the script, run on one session's map or on
/// day rows with history.
struct CustomVelmoraScript
{
    QString id;
    QString name;
    QString script;
    QStringList usedMetrics;
    std::vector<VelmoraQuerableMetric> resultQuerableVariables;
    ScriptType scriptType = ScriptType::session;
    Duration executionTimeout = Duration::seconds(5);
    RecordVersion version;

    /// Fails with "Script name cannot be empty", in the interface's language, for an empty name.
    static Result<CustomVelmoraScript> create(QString id, QString name, QString script,
        ScriptType type, QStringList usedMetrics, std::vector<VelmoraQuerableMetric> results,
        Duration timeout = Duration::seconds(5));

    ValueMap toMap() const;
    /// Fails with "Script name cannot be null or empty" when "name" is missing or empty.
    static Result<CustomVelmoraScript> fromMap(const ValueMap &map);
};

/// The "custom." prefix the stores own: added to every name read, stripped from every name
/// written.
QString addCustomPrefix(const QString &name);
QString stripCustomPrefix(const QString &name);
/// Every character outside letters, digits, "_" and "-" replaced by "_".
QString sanitizeStoredName(const QString &name);
bool isStoredNameValid(const QString &name);

} // namespace velmora
