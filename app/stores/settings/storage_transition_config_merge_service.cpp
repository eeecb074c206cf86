/*
 * Compares the configuration records of a local folder with those of an iCloud folder and, on
 * request, writes the merged records to the iCloud side; the local side is just read. Analysis and
 * merge share one path: process checks the two folders and hands them to a Run, which takes the
 * config types in turn, reads both sides through the type's codec, counts conflicts and writes if
 * its flag is set. The first failure ends the run, so types merged before it stay written and
 * later ones are not reached.
 */
#include "stores/settings/storage_transition_config_merge_service.h"

#include "core/foundation/l10n/texts/storage_error_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "stores/settings/config_record_merge.h"
#include "stores/settings/models/athlete_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUuid>

#include <optional>

namespace velmora {
namespace {

// Namespace of the content-derived ids given to records that have none.
const QUuid kStableIdNamespace(QStringLiteral("{6f1f8a52-3c2e-4c3b-9a55-2f6f0d3e4b71}"));

// Paths are relative to a configuration folder and also serve as the prefix of error messages.
// Dashboards name a folder with one file each; the other types name a single JSON file.
QString fileNameOf(StorageTransitionConfigType type)
{
    switch (type) {
    case StorageTransitionConfigType::dashboards:
        return QStringLiteral("dashboards");
    case StorageTransitionConfigType::customMetrics:
        return QStringLiteral("custom_metrics.json");
    case StorageTransitionConfigType::filters:
        return QStringLiteral("saved_filters.json");
    case StorageTransitionConfigType::customScripts:
        return QStringLiteral("custom_scripts.json");
    case StorageTransitionConfigType::trainingTemplates:
        return QStringLiteral("training_session_templates.json");
    case StorageTransitionConfigType::plannedSessions:
        return QStringLiteral("planned_training_sessions.json");
    case StorageTransitionConfigType::savedViews:
        return QStringLiteral("saved_views.json");
    case StorageTransitionConfigType::athleteSettings:
        return QStringLiteral("settings/athlete_settings.json");
    case StorageTransitionConfigType::planningSettings:
        return QStringLiteral("settings/planning_settings.json");
    }
    return {};
}

// Lets the record through unchanged. The parsed version is dropped here because the readers parse
// it again from the codec's output.
Result<ValueMap> checkVersionFields(const ValueMap &record)
{
    if (auto version = parseRecordVersion(record); version.isFailure())
        return version.error();
    return record;
}

// A null time passes and later counts as the epoch. A text such as "2024-01-01" is refused, since
// readSavedViews reads the field as an integer.
Result<ValueMap> checkSavedView(const ValueMap &record)
{
    const Value &updatedAt = record.value(QStringLiteral("updatedAt"));
    if (!updatedAt.isNull() && !updatedAt.isInt())
        return Failure(QStringLiteral("saved view \"updatedAt\" is not whole milliseconds"),
            FailureKind::type);
    return record;
}

// The round trip through the model puts both sides into the form toMap writes, so the comparison
// and the merged file rest on that form and not on how the source JSON was laid out.
Result<ValueMap> athleteSettingsCodec(const ValueMap &record)
{
    auto settings = AthleteSettings::fromMap(record);
    if (settings.isFailure())
        return settings.error();
    return settings.value().toMap();
}

// Missing file or blank text: nothing. Broken JSON: a failure. A file missing beside the
// ".bak" of an interrupted replace is read from that copy, so its records take part in the
// merge instead of being recovered only to be overwritten.
Result<std::optional<Value>> readJsonText(const QString &target)
{
    const QString backup = target + QStringLiteral(".bak");
    // The copy is chosen just when the target itself is missing. If both exist the target is read,
    // and if neither does the path stays the target and the check below returns nothing.
    const QString path = !QFileInfo::exists(target) && QFileInfo::exists(backup) ? backup : target;
    QFile file(path);
    if (!file.exists())
        return std::optional<Value>();
    if (!file.open(QIODevice::ReadOnly))
        return Failure(tx(l10n::storeCannotRead).arg(path), FailureKind::io);
    const QByteArray text = file.readAll().trimmed();
    if (text.isEmpty())
        return std::optional<Value>();
    auto parsed = parseJson(QByteArrayView(text));
    if (parsed.isFailure())
        return Failure(
            tx(l10n::storeInvalidJson).arg(path, parsed.error().message), FailureKind::corrupt);
    return std::optional<Value>(parsed.value());
}

// Gives nothing for a value of another kind instead of failing, so an odd date costs a record its
// secondary timestamp but does not stop the merge.
std::optional<DateTime> timeValue(const Value &v)
{
    if (v.isDateTime())
        return v.toDateTime();
    if (v.isString())
        return DateTime::tryParse(v.toString());
    if (v.isInt())
        return DateTime::fromMillisecondsSinceEpoch(v.toInt());
    return std::nullopt;
}

} // namespace

// The enum value is the index into the table, so the names must stay in the order of the
// enumerators, with one entry for each.
QString toText(StorageTransitionConfigType type)
{
    static const char *const names[]
        = {"dashboards", "customMetrics", "filters", "customScripts", "trainingTemplates",
            "plannedSessions", "savedViews", "athleteSettings", "planningSettings"};
    return QStringLiteral("StorageTransitionConfigType.") + QLatin1String(names[size_t(type)]);
}

int StorageTransitionConfigMergeResult::totalConflictCount() const
{
    int total = 0;
    for (const auto &summary : summaries)
        total += summary.conflictCount;
    return total;
}

// A dot may stand inside an id but not at either end: "run.v2" passes, while "..", ".run" and
// "run." do not. "a/b" fails because the slash is not in the allowed set.
bool StorageTransitionConfigMergeService::isFileNameSafeId(const QString &id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,127}$"));
    return pattern.match(id).hasMatch() && !id.endsWith(QLatin1Char('.'));
}

// The general version check goes in first and two types then replace it. In the opposite order the
// loop would overwrite their codecs.
StorageTransitionConfigMergeService::StorageTransitionConfigMergeService()
{
    for (auto type : kStorageTransitionConfigTypes)
        m_codecs[size_t(type)] = checkVersionFields;
    m_codecs[size_t(StorageTransitionConfigType::savedViews)] = checkSavedView;
    m_codecs[size_t(StorageTransitionConfigType::athleteSettings)] = athleteSettingsCodec;
}

// A version 5 UUID depends on nothing but the namespace and the bytes hashed. A merge writes the
// derived id to iCloud while the local record still has none, so a later run must arrive at the
// same id to match the two. Changing the namespace constant or the JSON form would break that
// match.
QString stableConfigRecordId(const ValueMap &record)
{
    return QUuid::createUuidV5(kStableIdNamespace, toJsonBytes(Value(record)))
        .toString(QUuid::WithoutBraces);
}

// The readers take keys from the codec's output, so a replacement must keep "id" for id-keyed
// types, and "name" and a whole-number "updatedAt" for saved views.
void StorageTransitionConfigMergeService::setRecordCodec(
    StorageTransitionConfigType type, ConfigRecordCodec codec)
{
    m_codecs[size_t(type)] = std::move(codec);
}

/// One analysis or merge over two directories.
class StorageTransitionConfigMergeService::Run
{
public:
    // Holds the service by reference, so the service must outlive the run. Results gather in a
    // member, which makes an object good for one run.
    Run(const StorageTransitionConfigMergeService &service, QString iCloud, QString local,
        bool write)
        : m_service(service), m_iCloud(std::move(iCloud)), m_local(std::move(local)), m_write(write)
    {
    }

    Result<StorageTransitionConfigMergeResult> run()
    {
        for (auto type : kStorageTransitionConfigTypes) {
            Result<int> conflicts = 0;
            switch (type) {
            case StorageTransitionConfigType::dashboards:
                conflicts = mergeDashboards();
                break;
            case StorageTransitionConfigType::savedViews:
                conflicts = mergeSavedViews();
                break;
            case StorageTransitionConfigType::athleteSettings:
            case StorageTransitionConfigType::planningSettings:
                conflicts = mergeSingleton(type);
                break;
            // Types without a case of their own are treated as one JSON list of records keyed by
            // "id". A new type stored in another form needs its own case above.
            default:
                conflicts = mergeList(type);
                break;
            }
            if (conflicts.isFailure())
                return conflicts.error();
            // A type without conflicts gets a summary too, with a count of 0.
            m_result.summaries.push_back({type, conflicts.value()});
        }
        return m_result;
    }

private:
    QString iCloudPath(StorageTransitionConfigType type) const
    {
        return QDir(m_iCloud).filePath(fileNameOf(type));
    }
    QString localPath(StorageTransitionConfigType type) const
    {
        return QDir(m_local).filePath(fileNameOf(type));
    }
    const ConfigRecordCodec &codec(StorageTransitionConfigType type) const
    {
        return m_service.m_codecs[size_t(type)];
    }

    // The id-keyed record as its type writes it, with its key; an id-less record gets an id
    // derived from its content, so the same record gets the same id on both sides and every run.
    Result<VersionedConfigRecord> idRecord(StorageTransitionConfigType type, ValueMap raw) const
    {
        const Value &id = raw.value(QStringLiteral("id"));
        if (id.isNull() || (id.isString() && id.toString().isEmpty())) {
            // The hash is taken over the record as read, before the new id goes in; otherwise the
            // id would depend on itself.
            const QString stableId = stableConfigRecordId(raw);
            ValueMap withId {{QStringLiteral("id"), stableId}};
            // Copies the other fields and leaves out the old null or empty id, so that it cannot
            // compete with the derived one.
            for (const auto &[key, value] : raw) {
                if (key != QLatin1String("id"))
                    withId.insert(key, value);
            }
            raw = std::move(withId);
        } else if (!id.isString()) {
            return Failure(QStringLiteral("%1: \"id\" is not a text").arg(fileNameOf(type)),
                FailureKind::type);
        }
        // Runs after the id is settled, so the codec sees a record that has one.
        auto record = codec(type)(raw);
        if (record.isFailure())
            return Failure(QStringLiteral("%1: %2").arg(fileNameOf(type), record.error().message),
                record.error().kind, record.error().code);
        // A version that does not parse is left unset rather than reported: the default codec has
        // already refused such a record, and a replaced codec may accept it.
        auto version = parseRecordVersion(record.value());
        VersionedConfigRecord out;
        // Read from the codec's output, so key and written record agree even if the codec changes
        // the id.
        out.key = record.value().value(QStringLiteral("id")).toString();
        out.record = record.value();
        if (version.isSuccess())
            out.version = version.value();
        // Planned sessions carry a second time beside the version fields; for other types it stays
        // unset.
        if (type == StorageTransitionConfigType::plannedSessions)
            out.secondaryTimestamp = timeValue(out.record.value(QStringLiteral("modifiedDate")));
        return out;
    }

    // A missing or blank file and JSON that is not a list all read as no records. Inside a list,
    // elements that are not objects are skipped, but one object the codec refuses fails the whole
    // read.
    Result<std::vector<VersionedConfigRecord>> readList(
        StorageTransitionConfigType type, const QString &path) const
    {
        std::vector<VersionedConfigRecord> records;
        auto text = readJsonText(path);
        if (text.isFailure())
            return text.error();
        if (!text.value() || !text.value()->isList())
            return records;
        for (const Value &element : text.value()->toList()) {
            if (!element.isMap())
                continue;
            auto record = idRecord(type, element.toMap());
            if (record.isFailure())
                return record.error();
            records.push_back(std::move(record.value()));
        }
        return records;
    }

    VoidResult writeValue(const QString &path, const Value &value) const
    {
        return m_service.m_writer.write(path, toJsonBytes(value));
    }

    // Keeps the order of the records and writes just their content; key and version are working
    // data of the merge.
    static Value arrayOf(const std::vector<VersionedConfigRecord> &records)
    {
        ValueList list;
        list.reserve(records.size());
        for (const auto &record : records)
            list.push_back(record.record);
        return list;
    }

    // Both sides are read in full before anything is written, so a file that cannot be read on
    // either side leaves this type's iCloud file as it was.
    Result<int> mergeList(StorageTransitionConfigType type)
    {
        auto local = readList(type, localPath(type));
        if (local.isFailure())
            return local.error();
        auto iCloud = readList(type, iCloudPath(type));
        if (iCloud.isFailure())
            return iCloud.error();
        // Each side is reduced to one record per key first, so a repeat within one file is not
        // taken for a difference between the two sides.
        const auto localRecords = collapseDuplicateKeys(local.value());
        const auto iCloudRecords = collapseDuplicateKeys(iCloud.value());
        // Counted from what was read, before any write, so an analysis and a merge of the same
        // folders report the same number.
        const int conflicts = countConflicts(localRecords, iCloudRecords);
        if (m_write) {
            const auto merged = mergeVersionedRecordsByKey(localRecords, iCloudRecords);
            if (auto written = writeValue(iCloudPath(type), arrayOf(merged)); written.isFailure())
                return written.error();
        }
        return conflicts;
    }

    Result<std::vector<VersionedConfigRecord>> loadDashboards(const QString &directory)
    {
        std::vector<VersionedConfigRecord> dashboards;
        const QDir folder(
            QDir(directory).filePath(fileNameOf(StorageTransitionConfigType::dashboards)));
        if (!folder.exists())
            return dashboards;
        // Sorted by name, which makes the reading order repeatable; targets that exist just as a
        // backup are appended after these.
        QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        // A dashboard whose replace was interrupted is only its ".bak" copy.
        for (const QString &backup :
            folder.entryList({QStringLiteral("*.json.bak")}, QDir::Files, QDir::Name)) {
            // Dropping the four characters of ".bak" turns "ride.json.bak" into "ride.json". That
            // target is missing, so readJsonText falls back to the copy. Where the target exists
            // it is already listed and is not added twice.
            const QString target = backup.chopped(4);
            if (!files.contains(target))
                files.append(target);
        }
        for (const QString &file : files) {
            const QFileInfo entry(folder.filePath(file));
            auto text = readJsonText(entry.filePath());
            if (text.isFailure())
                return text.error();
            // A blank file is passed over, while valid JSON that is not an object fails the load
            // below.
            if (!text.value())
                continue;
            if (!text.value()->isMap())
                return Failure(
                    entry.filePath() + QStringLiteral(" does not hold a dashboard object"),
                    FailureKind::type);
            auto record = idRecord(StorageTransitionConfigType::dashboards, text.value()->toMap());
            if (record.isFailure())
                return record.error();
            // The id names the file it is written to: anything that could leave the folder or
            // clash with another file is refused.
            if (!isFileNameSafeId(record.value().key)) {
                const QString name = QStringLiteral("dashboards/") + record.value().key;
                getLogger("settings")
                    .warning(QStringLiteral("Dashboard refused: its id is not a plain file name: ")
                        + entry.filePath());
                // The result is shared by the local and the iCloud load, so an id refused on both
                // sides is listed once. A refused dashboard takes no part in the conflict count or
                // the merge.
                if (!m_result.refusedRecords.contains(name))
                    m_result.refusedRecords.append(name);
                continue;
            }
            dashboards.push_back(std::move(record.value()));
        }
        return dashboards;
    }

    Result<int> mergeDashboards()
    {
        auto local = loadDashboards(m_local);
        if (local.isFailure())
            return local.error();
        auto iCloud = loadDashboards(m_iCloud);
        if (iCloud.isFailure())
            return iCloud.error();
        const auto localRecords = collapseDuplicateKeys(local.value());
        const auto iCloudRecords = collapseDuplicateKeys(iCloud.value());
        const int conflicts = countConflicts(localRecords, iCloudRecords);
        if (m_write) {
            // The folder is created just for a merge, so an analysis leaves no trace on the iCloud
            // side. Without it the first write into a fresh iCloud folder could have no place to
            // go.
            const QString folder = iCloudPath(StorageTransitionConfigType::dashboards);
            if (!QDir().mkpath(folder))
                return Failure(tx(l10n::storeCannotCreate).arg(folder), FailureKind::io);
            // Each dashboard goes to a file named by its id, so key "ride" becomes "ride.json"
            // whatever its source file was called. The writes are separate: a failure part-way
            // leaves the earlier files in place.
            for (const auto &dashboard : mergeVersionedRecordsByKey(localRecords, iCloudRecords)) {
                const QString path = QDir(folder).filePath(dashboard.key + QStringLiteral(".json"));
                if (auto written = writeValue(path, dashboard.record); written.isFailure())
                    return written.error();
            }
        }
        return conflicts;
    }

    // Views are keyed by "name" rather than "id", which is why they do not pass through idRecord.
    // The update time is set on each view returned, and mergeSavedViews relies on that when it
    // dereferences it.
    Result<std::vector<VersionedConfigRecord>> readSavedViews(const QString &path) const
    {
        std::vector<VersionedConfigRecord> views;
        auto text = readJsonText(path);
        if (text.isFailure())
            return text.error();
        if (!text.value() || !text.value()->isList())
            return views;
        for (const Value &element : text.value()->toList()) {
            if (!element.isMap())
                continue;
            auto record = codec(StorageTransitionConfigType::savedViews)(element.toMap());
            if (record.isFailure())
                return Failure(QStringLiteral("saved_views.json: ") + record.error().message,
                    record.error().kind, record.error().code);
            VersionedConfigRecord view;
            view.key = record.value().value(QStringLiteral("name")).toString();
            view.record = record.value();
            // Whole milliseconds since the epoch; a view without it counts as the epoch.
            view.version.updatedAt = DateTime::fromMillisecondsSinceEpoch(
                record.value().value(QStringLiteral("updatedAt")).toInt(0), true);
            views.push_back(std::move(view));
        }
        return views;
    }

    // Does its own merge instead of using mergeVersionedRecordsByKey: the name decides identity,
    // the update time decides the winner, and local order is kept.
    Result<int> mergeSavedViews()
    {
        const auto type = StorageTransitionConfigType::savedViews;
        auto local = readSavedViews(localPath(type));
        if (local.isFailure())
            return local.error();
        auto iCloud = readSavedViews(iCloudPath(type));
        if (iCloud.isFailure())
            return iCloud.error();
        // The later view of a repeated name stands for it, in the first view's place.
        const auto lastOfEachName = [](const std::vector<VersionedConfigRecord> &views) {
            std::vector<VersionedConfigRecord> out;
            QHash<QString, size_t> place;
            for (const auto &view : views) {
                // The hash maps a name to its index in the output. For views A(1), B, A(2) the
                // second A overwrites index 0, giving A(2), B.
                auto it = place.constFind(view.key);
                if (it == place.constEnd()) {
                    place.insert(view.key, out.size());
                    out.push_back(view);
                } else {
                    out[*it] = view;
                }
            }
            return out;
        };
        const auto localViews = lastOfEachName(local.value());
        const auto iCloudViews = lastOfEachName(iCloud.value());
        const int conflicts = countConflicts(localViews, iCloudViews);
        if (m_write) {
            // Stores pointers into iCloudViews, which must not change while this lookup is in use.
            QHash<QString, const VersionedConfigRecord *> iCloudByName;
            for (const auto &view : iCloudViews)
                iCloudByName.insert(view.key, &view);
            std::vector<VersionedConfigRecord> merged;
            QHash<QString, bool> taken;
            for (const auto &view : localViews) {
                const auto *other = iCloudByName.value(view.key);
                // The iCloud view must be strictly later to win: local 1000 against iCloud 2000
                // takes the iCloud view, 2000 against 2000 keeps the local one. A name that iCloud
                // lacks gives a null pointer and also keeps the local view.
                merged.push_back(other && other->version.updatedAt->isAfter(*view.version.updatedAt)
                        ? *other
                        : view);
                taken.insert(view.key, true);
            }
            // Views found just in iCloud follow the local ones, in their iCloud order.
            for (const auto &view : iCloudViews) {
                if (!taken.contains(view.key))
                    merged.push_back(view);
            }
            if (auto written = writeValue(iCloudPath(type), arrayOf(merged)); written.isFailure())
                return written.error();
        }
        return conflicts;
    }

    // One settings object per file, so there is no key. A missing or blank file, or JSON that is
    // not an object, counts as no settings; an object the codec refuses is a failure.
    Result<std::optional<VersionedConfigRecord>> readSingleton(
        StorageTransitionConfigType type, const QString &path) const
    {
        auto text = readJsonText(path);
        if (text.isFailure())
            return text.error();
        if (!text.value() || !text.value()->isMap())
            return std::optional<VersionedConfigRecord>();
        auto record = codec(type)(text.value()->toMap());
        if (record.isFailure())
            return Failure(QStringLiteral("%1: %2").arg(fileNameOf(type), record.error().message),
                record.error().kind, record.error().code);
        VersionedConfigRecord out;
        out.record = record.value();
        if (auto version = parseRecordVersion(out.record); version.isSuccess())
            out.version = version.value();
        return std::optional<VersionedConfigRecord>(std::move(out));
    }

    Result<int> mergeSingleton(StorageTransitionConfigType type)
    {
        auto local = readSingleton(type, localPath(type));
        if (local.isFailure())
            return local.error();
        auto iCloud = readSingleton(type, iCloudPath(type));
        if (iCloud.isFailure())
            return iCloud.error();
        // Returns before the write, so no file is created when neither side has settings.
        if (!local.value() && !iCloud.value())
            return 0;
        int conflicts = 0;
        const VersionedConfigRecord *winner = nullptr;
        if (local.value() && iCloud.value()) {
            const auto &l = *local.value();
            const auto &c = *iCloud.value();
            // The whole object is one record, so the count is 0 or 1. The bytes compared are those
            // of the codec's output, not of the files.
            conflicts = toJsonBytes(l.record) != toJsonBytes(c.record) ? 1 : 0;
            // Local wins unless iCloud is shown to be later. Update times decide if both sides
            // have one, otherwise creation times if both have those. With local created on day 1
            // and iCloud created on day 2 but updated times on one side only, the creation times
            // are compared and iCloud wins.
            bool cloudWins = false;
            if (l.version.updatedAt && c.version.updatedAt)
                cloudWins = c.version.updatedAt->isAfter(*l.version.updatedAt);
            else if (l.version.createdAt && c.version.createdAt)
                cloudWins = c.version.createdAt->isAfter(*l.version.createdAt);
            winner = cloudWins ? &c : &l;
        } else {
            // Exactly one side is present here. The pointer leads into that side's optional, which
            // lives until the method returns.
            winner = local.value() ? &*local.value() : &*iCloud.value();
        }
        if (m_write) {
            if (auto written = writeValue(iCloudPath(type), winner->record); written.isFailure())
                return written.error();
        }
        return conflicts;
    }

    const StorageTransitionConfigMergeService &m_service;
    QString m_iCloud;
    QString m_local;
    bool m_write;
    // Grows during the run: one summary per finished type, plus the dashboards that were refused.
    StorageTransitionConfigMergeResult m_result;
};

Result<StorageTransitionConfigMergeResult> StorageTransitionConfigMergeService::process(
    const QString &iCloudDirectory, const QString &localDirectory, bool write) const
{
    // An empty path would make the file names resolve against the current working directory.
    if (iCloudDirectory.isEmpty() || localDirectory.isEmpty())
        return Failure(tx(l10n::storeNoConfigFolder), FailureKind::io);
    // Merging a folder into itself would rewrite the local files: the iCloud side must be a
    // folder of its own.
    const QString iCloudCanonical = QFileInfo(iCloudDirectory).canonicalFilePath();
    // A canonical path is empty when the folder does not exist, hence the emptiness test below:
    // two missing folders would otherwise look equal. The cleaned absolute paths catch the same
    // folder spelled differently, such as "/data/x/../cfg" and "/data/cfg", even before it exists;
    // the canonical ones catch a symbolic link to the local folder.
    const QString localCanonical = QFileInfo(localDirectory).canonicalFilePath();
    if (QDir::cleanPath(QFileInfo(iCloudDirectory).absoluteFilePath())
            == QDir::cleanPath(QFileInfo(localDirectory).absoluteFilePath())
        || (!iCloudCanonical.isEmpty() && iCloudCanonical == localCanonical))
        return Failure(tx(l10n::storeConfigFolderIsLocal), FailureKind::icloudUnavailable);
    return Run(*this, iCloudDirectory, localDirectory, write).run();
}

// Gives the conflict counts and refused dashboards a merge would report, without writing.
Result<StorageTransitionConfigMergeResult> StorageTransitionConfigMergeService::analyze(
    const QString &iCloudDirectory, const QString &localDirectory) const
{
    return process(iCloudDirectory, localDirectory, false);
}

// The returned counts describe the two sides as they were before the merge. After a failure the
// iCloud folder may hold a mix of merged and earlier files.
Result<StorageTransitionConfigMergeResult>
StorageTransitionConfigMergeService::mergeLocalIntoICloud(
    const QString &iCloudDirectory, const QString &localDirectory) const
{
    return process(iCloudDirectory, localDirectory, true);
}

} // namespace velmora
