#pragma once

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/error_guard.h"
#include "core/foundation/common/run_in_background.h"
#include "core/foundation/types/result.h"
#include "features/dashboards/home/home_done.h"

#include <QObject>
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

namespace velmora {

/// Runs work on a worker and hands its result to onDone on owner's thread. Each task is its own
/// stream: a newer save must not drop an older rename's continuation. A throw becomes the
/// result's failure (or a default result); the task ends with its owner. A write names its
/// lane: it lands after the lane's earlier writes and outlives its owner (see writeInBackground).
template<typename Work, typename OnDone>
void runHomeTask(BackgroundWork &background, QObject *owner, Work work, OnDone onDone,
    const QString &writeLane = {})
{
    auto *context = new QObject(owner);
    auto post = [&background, context, writeLane](auto task, auto done) {
        if (writeLane.isEmpty())
            runInBackground(background, context, std::move(task), std::move(done));
        else
            writeInBackground(background, writeLane, context, std::move(task), std::move(done));
    };
    post(
        [work = std::move(work)]() mutable {
            using R = std::invoke_result_t<Work &>;
            try {
                return work();
            } catch (...) {
                if constexpr (std::is_constructible_v<R, Failure>)
                    return R(Failure(ErrorGuard::message(std::current_exception())));
                else
                    return R {};
            }
        },
        [context, onDone = std::move(onDone)](auto result) mutable {
            context->deleteLater();
            onDone(std::move(result));
        });
}

} // namespace velmora
