#pragma once

#include "core/foundation/types/result.h"

#include <atomic>
#include <functional>
#include <memory>

namespace velmora {

class TrainingSessionRepository;
class VelmoraDatabase;

/// Sessions stored before a save derived the figures their file left out hold 0 for them
/// (average and highest heart rate, speed, pace, cadence and power). Once per store they are
/// derived from the samples as a save derives them; one still missing is stored as none.
/// Each session is written in a transaction of its own and the store records the upgrade only
/// once every session is done, so an interrupted run goes on at the next start.
class MissingFiguresUpgrade : public std::enable_shared_from_this<MissingFiguresUpgrade>
{
public:
    /// The record's name in the store's "data_upgrades" table.
    static constexpr const char *kName = "derive_missing_session_figures";

    enum class State {
        waiting, ///< not started yet, or running
        alreadyDone, ///< the store records it as done: nothing was read or written
        done, ///< ran to its end and is recorded
        stopped, ///< ended early (the program quits); not recorded
        unavailable, ///< no sample store to read the samples from; not recorded
        failed, ///< a store failed; not recorded
    };

    explicit MissingFiguresUpgrade(std::shared_ptr<TrainingSessionRepository> repository);

    /// Starts the upgrade on a background worker; the interface never waits for it. Made
    /// through make_shared.
    void start();
    /// The same on the calling thread; `stop` is asked between sessions.
    State run(const std::function<bool()> &stop = {});

    State state() const { return m_state.load(); }
    /// Sessions whose figures the last run wrote.
    int64_t derivedSessions() const { return m_derived.load(); }

    /// True when the store records the upgrade as done.
    static bool isRecorded(VelmoraDatabase &database);

private:
    std::shared_ptr<TrainingSessionRepository> m_repository;
    std::atomic<State> m_state {State::waiting};
    std::atomic<int64_t> m_derived {0};
};

} // namespace velmora
