#include "features/integrations/history_import/grouped_saves.h"

#include "core/foundation/logger.h"
#include "stores/database/quick_commits.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace velmora {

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
        flush();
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

void GroupedSaves::flush()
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
