#include "features/integrations/history_import/grouped_saves.h"

#include "core/foundation/logger.h"
#include "stores/database/quick_commits.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace velmora {

/// One sample-store transaction at a time on a thread of its own: a group's writes, then, once
/// the saving thread has committed the group's rows, the commit, which the next group's rows no
/// longer wait for. The transaction must live on one thread: the store's connections are.
class GroupedSaves::SampleCommits
{
public:
    explicit SampleCommits(DuckDBService &samples)
        : m_samples(samples), m_thread([this] { loop(); })
    {
    }
    ~SampleCommits()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    SampleCommits(const SampleCommits &) = delete;
    SampleCommits &operator=(const SampleCommits &) = delete;

    /// Opens the transaction and runs `write` in it; nothing may be in flight.
    void start(std::function<VoidResult()> write)
    {
        {
            std::lock_guard lock(m_mutex);
            m_write = std::move(write);
            m_stage = Stage::writing;
        }
        m_changed.notify_all();
    }
    /// What the write gave; a failure (or a transaction that did not open) is rolled back
    /// whatever is decided.
    VoidResult written()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stage == Stage::written; });
        return m_written;
    }
    void decide(bool commit)
    {
        {
            std::lock_guard lock(m_mutex);
            m_commit = commit;
            m_stage = Stage::decided;
        }
        m_changed.notify_all();
    }
    /// The outcome of the transaction in flight once it has ended; nothing when none was.
    std::optional<VoidResult> ended()
    {
        std::unique_lock lock(m_mutex);
        if (m_stage == Stage::idle)
            return std::nullopt;
        m_changed.wait(lock, [&] { return m_stage == Stage::ended; });
        m_stage = Stage::idle;
        return m_ended;
    }

private:
    enum class Stage { idle, writing, written, decided, ended };

    void set(Stage stage, VoidResult *slot = nullptr, VoidResult value = {})
    {
        {
            std::lock_guard lock(m_mutex);
            if (slot)
                *slot = std::move(value);
            m_stage = stage;
        }
        m_changed.notify_all();
    }
    void waitFor(Stage stage)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stage == stage || m_quit; });
    }

    void loop()
    {
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_stage == Stage::writing || m_quit; });
                if (m_quit)
                    return;
            }
            bool ran = false;
            VoidResult outcome = m_samples.executeInTransaction([&](DuckDBConnection &) {
                ran = true;
                VoidResult w = [&]() -> VoidResult {
                    try {
                        return m_write();
                    } catch (const std::exception &e) {
                        return Failure(QString::fromUtf8(e.what()), FailureKind::save);
                    }
                }();
                const bool ok = w.isSuccess();
                set(Stage::written, &m_written, std::move(w));
                // Always the saving thread's word before the end, even after a failed write:
                // it waits for the end only once it has decided.
                waitFor(Stage::decided);
                if (!ok)
                    return m_written;
                if (!m_commit)
                    return VoidResult(Failure(
                        QStringLiteral("The group's rows were not stored"), FailureKind::save));
                return VoidResult();
            });
            if (!ran) {
                set(Stage::written, &m_written, outcome);
                waitFor(Stage::decided);
            }
            m_write = nullptr;
            set(Stage::ended, &m_ended, std::move(outcome));
        }
    }

    DuckDBService &m_samples;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Stage m_stage = Stage::idle;
    std::function<VoidResult()> m_write;
    VoidResult m_written, m_ended;
    bool m_commit = false;
    bool m_quit = false;
    std::thread m_thread; // last: starts once the rest is set
};

GroupedSaves::GroupedSaves(VelmoraDatabase &database, std::shared_ptr<DuckDBService> samples,
    size_t groupSize, int groupMs)
    : m_database(database), m_samples(std::move(samples)),
      m_groupSize(std::max<size_t>(1, groupSize)), m_groupMs(groupMs)
{
}

GroupedSaves::~GroupedSaves()
{
    flush();
}

void GroupedSaves::add(Save save)
{
    if (m_waiting.empty())
        m_since.start();
    m_waiting.push_back(std::move(save));
    if (m_waiting.size() >= m_groupSize || m_since.elapsed() >= m_groupMs)
        flushWaiting();
}

void GroupedSaves::flush()
{
    flushWaiting();
    settleCommitting();
}

void GroupedSaves::flushWaiting()
{
    if (m_besideNextRows && m_waiting.size() > 1 && m_groupWrites && m_groupWrites->write
        && m_samples && m_samples->isInitialized()) {
        flushBesideNextRows();
        return;
    }
    // A group run here, or a save on its own, has the sample store on this thread.
    settleCommitting();
    flushTogether();
}

void GroupedSaves::settle(std::vector<Save> &saves, const VoidResult &committed)
{
    if (committed.isSuccess()) {
        for (Save &save : saves)
            save.done({});
        return;
    }
    getLogger("integrations")
        .debug(QStringLiteral("Saving %1 records together failed; saving them one at a time")
                   .arg(saves.size()),
            committed.error().message);
    for (Save &save : saves)
        save.done(runOne(save));
}

void GroupedSaves::settleCommitting()
{
    if (!m_commits)
        return;
    const std::optional<VoidResult> committed = m_commits->ended();
    std::vector<Save> saves = std::exchange(m_committing, {});
    if (committed)
        settle(saves, *committed);
}

void GroupedSaves::flushBesideNextRows()
{
    if (!m_commits)
        m_commits = std::make_unique<SampleCommits>(*m_samples);
    std::vector<Save> group = std::exchange(m_waiting, {});
    if (m_groupWrites->begin)
        m_groupWrites->begin();
    std::optional<VoidResult> before; // the previous group's commit, once ended
    bool started = false;
    VoidResult outcome = m_database.transaction([&](DatabaseExecutor &) -> VoidResult {
        for (Save &save : group)
            if (VoidResult r = runOne(save); r.isFailure())
                return r;
        if (m_groupWrites->prepare)
            m_groupWrites->prepare();
        // The previous group's samples committed while these rows were written; this group's
        // samples go after them.
        before = m_commits->ended();
        if (before && before->isFailure())
            return before->error();
        m_commits->start(m_groupWrites->write);
        started = true;
        return m_commits->written();
    });
    // With quick commits on, the rows are put on the disk before their samples commit.
    if (outcome.isSuccess())
        outcome = syncCommits(m_database);
    if (started)
        m_commits->decide(outcome.isSuccess());
    if (m_groupWrites->end)
        m_groupWrites->end();
    if (started && outcome.isSuccess()) {
        std::vector<Save> previous = std::exchange(m_committing, std::move(group));
        if (before)
            settle(previous, *before);
        return;
    }
    // Nothing of this group stays: what waited before it is settled first, in its order.
    if (started)
        (void)m_commits->ended();
    std::vector<Save> previous = std::exchange(m_committing, {});
    const bool previousFailed = before && before->isFailure();
    if (!before)
        before = m_commits->ended();
    if (before)
        settle(previous, *before);
    if (previousFailed) {
        // This group failed only for the one before it: it runs again as a group.
        m_waiting = std::move(group);
        flushBesideNextRows();
        return;
    }
    settle(group, outcome);
}

VoidResult GroupedSaves::runOne(Save &save)
{
    try {
        return save.write();
    } catch (const std::exception &e) {
        return Failure(QString::fromUtf8(e.what()), FailureKind::save);
    }
}

VoidResult GroupedSaves::runGroup()
{
    const auto rows = [&]() -> VoidResult {
        return m_database.transaction([&](DatabaseExecutor &) -> VoidResult {
            for (Save &save : m_waiting)
                if (VoidResult r = runOne(save); r.isFailure())
                    return r;
            if (m_groupWrites && m_groupWrites->prepare)
                m_groupWrites->prepare();
            if (m_groupWrites && m_groupWrites->write)
                try {
                    return m_groupWrites->write();
                } catch (const std::exception &e) {
                    return Failure(QString::fromUtf8(e.what()), FailureKind::save);
                }
            return {};
        });
    };
    if (m_groupWrites && m_groupWrites->begin)
        m_groupWrites->begin();
    // Whatever the group left unwritten goes with it; its saves run again on their own.
    struct Ended
    {
        const std::optional<GroupWrites> &writes;
        ~Ended()
        {
            if (writes && writes->end)
                writes->end();
        }
    } ended {m_groupWrites};
    // The rows' transaction inside the samples': the rows commit first, so a kill between the
    // two commits leaves rows without samples, never samples without their rows.
    // With quick commits on, the rows are put on the disk before their samples commit.
    if (m_samples && m_samples->isInitialized())
        return m_samples->executeInTransaction([&](DuckDBConnection &) -> VoidResult {
            if (VoidResult r = rows(); r.isFailure())
                return r;
            return syncCommits(m_database);
        });
    return rows();
}

void GroupedSaves::flushTogether()
{
    if (m_waiting.empty())
        return;
    std::vector<Save> group = [&] {
        if (m_waiting.size() == 1)
            return std::move(m_waiting);
        const VoidResult together = runGroup();
        if (together.isSuccess()) {
            for (Save &save : m_waiting)
                save.done({});
            m_waiting.clear();
            return std::vector<Save>();
        }
        getLogger("integrations")
            .debug(QStringLiteral("Saving %1 records together failed; saving them one at a time")
                       .arg(m_waiting.size()),
                together.error().message);
        return std::move(m_waiting);
    }();
    m_waiting.clear();
    // One at a time, each in its own commits, as a save without a group.
    for (Save &save : group)
        save.done(runOne(save));
}

} // namespace velmora
