#pragma once

#include "core/foundation/types/result.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

class DuckDBService;
class VelmoraDatabase;

/// An import's many small saves (nights, days) committed together: a group of them runs in one
/// sample-store transaction around one database transaction, so the rows commit before their
/// samples, as a single save commits them, and a group costs two commits instead of two per
/// record. When a group fails, both transactions roll back and each save of it runs again on
/// its own, so one bad record costs only itself. Used on one thread; while a group runs, other
/// threads' writes to either store wait for it.
class GroupedSaves
{
public:
    struct Save
    {
        /// Writes one record. Runs in its group, and once more on its own if the group fails,
        /// so it must be safe to run twice. An exception fails it as a returned failure does.
        std::function<VoidResult()> write;
        /// Called once, after the record's commit or with its failure.
        std::function<void(const VoidResult &)> done;
    };

    /// What a group's saves leave to be written once for the whole group (the nights' samples):
    /// `begin` before its first save, `write` after its last, inside both transactions (a
    /// failure fails the group), `end` once the group is over either way. A save run on its own
    /// runs outside of them.
    struct GroupWrites
    {
        std::function<void()> begin;
        std::function<VoidResult()> write;
        std::function<void()> end;
        /// After the group's last save and before `write`, on the saving thread: work of the
        /// write that needs no store (reading the samples), which then goes beside the previous
        /// group's commit when commits go beside the next rows.
        std::function<void()> prepare = {};
    };

    static constexpr size_t kDefaultGroupSize = 64;
    static constexpr int kDefaultGroupMs = 1000;

    /// Without a sample store (or with one not open) only the database transaction is taken.
    GroupedSaves(VelmoraDatabase &database, std::shared_ptr<DuckDBService> samples,
        size_t groupSize = kDefaultGroupSize, int groupMs = kDefaultGroupMs);
    /// Commits what is still waiting.
    ~GroupedSaves();
    GroupedSaves(const GroupedSaves &) = delete;
    GroupedSaves &operator=(const GroupedSaves &) = delete;

    void setGroupWrites(GroupWrites writes) { m_groupWrites = std::move(writes); }
    /// For saves that write the sample store only through the group's writes (the nights'
    /// gathered samples): the group's writes and its sample-store commit then run on a thread of
    /// the group's own, and a group's sample commit goes on while the next group's rows are
    /// written. The order stays: a group's rows commit before its samples, and its samples before
    /// the next group's. A group is reported once its samples have committed, at the latest by
    /// the next group or by flush(); a failed sample commit saves that group's records one at a
    /// time, and the group after it again. Set before the first save.
    void setCommitsBesideNextRows(bool on) { m_besideNextRows = on; }
    /// Queues a save; a full group, or one older than the time budget, is committed now.
    void add(Save save);
    /// Commits the waiting saves, before anything that reads what they write.
    void flush();

private:
    class SampleCommits;

    void flushWaiting();
    void flushTogether();
    void flushBesideNextRows();
    // Waits for the group whose samples are committing and reports it (or saves its records
    // one at a time when the commit failed).
    void settleCommitting();
    void settle(std::vector<Save> &saves, const VoidResult &committed);
    VoidResult runGroup();
    VoidResult runOne(Save &save);

    VelmoraDatabase &m_database;
    std::shared_ptr<DuckDBService> m_samples;
    size_t m_groupSize;
    int m_groupMs;
    std::vector<Save> m_waiting;
    std::optional<GroupWrites> m_groupWrites;
    QElapsedTimer m_since;
    bool m_besideNextRows = false;
    std::unique_ptr<SampleCommits> m_commits;
    std::vector<Save> m_committing; // the group whose samples commit on m_commits
};

} // namespace velmora
