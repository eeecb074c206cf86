#pragma once

#include "core/foundation/types/date_time.h"
#include "features/planning/json_record_file.h"
#include "models/widget_models/uuid_text.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace velmora {

// The write steps both planning stores share; each record type has id, createdDate and
// modifiedDate.

/// A record that was never stored gets its id and creation time; one whose id is stored
/// replaces it, so a second save never leaves two records with one id.
template<typename T> void saveRecord(std::vector<T> &records, T record)
{
    if (record.id.isEmpty()) {
        record.id = newUuidV4();
        record.createdDate = DateTime::nowLocal();
    }
    std::erase_if(records, [&record](const T &r) { return r.id == record.id; });
    records.push_back(std::move(record));
}

template<typename T> void updateRecord(std::vector<T> &records, T record)
{
    record.modifiedDate = DateTime::nowLocal();
    std::erase_if(records, [&record](const T &r) { return r.id == record.id; });
    records.push_back(std::move(record));
}

template<typename T> void deleteRecord(std::vector<T> &records, const QString &id)
{
    std::erase_if(records, [&id](const T &r) { return r.id == id; });
}

/// The three writes on a record file: save; update (a save when there is no file yet);
/// delete (nothing written or published when there is no file).
template<typename T> VoidResult saveIn(JsonRecordFile<T> &file, const T &record)
{
    return file.change([&record](std::vector<T> &records, bool) {
        saveRecord(records, record);
        return true;
    });
}

template<typename T> VoidResult updateIn(JsonRecordFile<T> &file, const T &record)
{
    return file.change([&record](std::vector<T> &records, bool exists) {
        if (exists)
            updateRecord(records, record);
        else
            saveRecord(records, record);
        return true;
    });
}

/// An update that first lets `keep` copy from the stored record of the same id what another
/// writer owns (the Garmin ids the export stores), under the file's one lock: a copy read before
/// that writer stored its part does not take it back.
template<typename T, typename Keep>
VoidResult updateKeepingIn(JsonRecordFile<T> &file, const T &record, Keep keep)
{
    return file.change([&record, &keep](std::vector<T> &records, bool exists) {
        T next = record;
        for (const T &stored : records)
            if (stored.id == next.id)
                keep(stored, next);
        if (exists)
            updateRecord(records, std::move(next));
        else
            saveRecord(records, std::move(next));
        return true;
    });
}

/// Changes the stored record of that id as an update would, read and written in one step, so a
/// write from elsewhere between the two is not lost. False (nothing written) when there is none.
template<typename T, typename Edit>
Result<bool> modifyIn(JsonRecordFile<T> &file, const QString &id, Edit edit)
{
    bool found = false;
    VoidResult done = file.change([&](std::vector<T> &records, bool) {
        for (const T &stored : records)
            if (stored.id == id) {
                T next = stored;
                edit(next);
                updateRecord(records, std::move(next));
                found = true;
                return true;
            }
        return false;
    });
    if (!done)
        return done.error();
    return found;
}

template<typename T> VoidResult deleteIn(JsonRecordFile<T> &file, const QString &id)
{
    return file.change([&id](std::vector<T> &records, bool exists) {
        if (!exists)
            return false;
        deleteRecord(records, id);
        return true;
    });
}

/// Saves and updates in their order as one write of the file, published once: all are stored
/// or none. An update before any file exists is a save, as a single update would be.
template<typename T>
VoidResult writeAllIn(JsonRecordFile<T> &file, const std::vector<RecordWrite<T>> &writes)
{
    if (writes.empty())
        return {};
    return file.change([&writes](std::vector<T> &records, bool exists) {
        for (const RecordWrite<T> &w : writes) {
            if (w.update && exists)
                updateRecord(records, w.record);
            else
                saveRecord(records, w.record);
            exists = true;
        }
        return true;
    });
}

template<typename T>
std::optional<T> findByIntegrationId(
    const std::vector<T> &records, const QString &externalId, const QString &source)
{
    for (const T &r : records)
        if (r.integration && r.integration->source == source
            && r.integration->externalId == externalId)
            return r;
    return std::nullopt;
}

} // namespace velmora
