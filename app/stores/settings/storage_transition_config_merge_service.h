#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/settings/atomic_text_file_writer.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace velmora {

/// The configuration file kinds, in the order the merge runs.
enum class StorageTransitionConfigType {
    dashboards, // dashboards/<id>.json, keyed by id
    customMetrics, // custom_metrics.json, keyed by id
    filters, // saved_filters.json, keyed by id
    customScripts, // custom_scripts.json, keyed by id
    trainingTemplates, // training_session_templates.json, keyed by id
    plannedSessions, // planned_training_sessions.json, keyed by id, modifiedDate as tie-break
    savedViews, // saved_views.json, keyed by name, newer updatedAt (epoch ms)
    athleteSettings, // settings/athlete_settings.json, one record
    planningSettings, // settings/planning_settings.json, one record
};
inline constexpr std::array kStorageTransitionConfigTypes = {
    StorageTransitionConfigType::dashboards,
    StorageTransitionConfigType::customMetrics,
    StorageTransitionConfigType::filters,
    StorageTransitionConfigType::customScripts,
    StorageTransitionConfigType::trainingTemplates,
    StorageTransitionConfigType::plannedSessions,
    StorageTransitionConfigType::savedViews,
    StorageTransitionConfigType::athleteSettings,
    StorageTransitionConfigType::planningSettings,
};
QString toText(StorageTransitionConfigType type);

struct StorageTransitionConfigConflictSummary
{
    StorageTransitionConfigType type;
    int conflictCount = 0;
};

struct StorageTransitionConfigMergeResult
{
    /// One entry per type, in merge order.
    std::vector<StorageTransitionConfigConflictSummary> summaries;
    /// Records left out because they cannot be written safely ("dashboards/<id>").
    QStringList refusedRecords;
    int totalConflictCount() const;
};

/// A record type's fromMap then toMap: the JSON object as that type writes it back, or a failure
/// that rejects the record. Until a record type provides its own, only the version fields are
/// checked and the object is kept as it is.
using ConfigRecordCodec = std::function<Result<ValueMap>(const ValueMap &record)>;

/// The id a record without one gets from its content (a version-5 UUID over its JSON): the same
/// on every read, so stores that read such a record can still find it again.
QString stableConfigRecordId(const ValueMap &record);

/// Merges the local configuration directory into the iCloud one, file by file: records matched
/// by key, the newer copy winning, one-sided records kept, every file replaced crash-safely.
/// The analysis is the same run without writing. The local files are never changed.
///
/// Beyond plain newest-wins: each key is written once; a record without an id gets one id
/// derived from its content, the same on every read and on both sides; a dashboard whose id is
/// not a plain file name is refused, not written.
class StorageTransitionConfigMergeService
{
public:
    StorageTransitionConfigMergeService();

    Result<StorageTransitionConfigMergeResult> analyze(
        const QString &iCloudDirectory, const QString &localDirectory) const;
    Result<StorageTransitionConfigMergeResult> mergeLocalIntoICloud(
        const QString &iCloudDirectory, const QString &localDirectory) const;

    void setRecordCodec(StorageTransitionConfigType type, ConfigRecordCodec codec);
    AtomicTextFileWriter &writer() { return m_writer; }

    /// Ids that may name a file: letters, digits, "_", "-" and inner dots, at most 128.
    static bool isFileNameSafeId(const QString &id);

private:
    class Run;
    Result<StorageTransitionConfigMergeResult> process(
        const QString &iCloudDirectory, const QString &localDirectory, bool write) const;

    std::array<ConfigRecordCodec, kStorageTransitionConfigTypes.size()> m_codecs;
    AtomicTextFileWriter m_writer;
};

} // namespace velmora
