#pragma once

#include "core/foundation/common/background_work.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace velmora {

namespace detail {

template<typename OnDone> struct BackgroundRequest
{
    BackgroundRequest(QObject *c, uint64_t g, OnDone &&f)
        : context(c), generation(g), onDone(std::move(f))
    {
    }
    QPointer<QObject> context; // read on the interface thread only
    uint64_t generation;
    OnDone onDone;
};

template<typename Work, typename OnDone, typename Post>
void runAndDeliver(BackgroundWork &owner, QObject *context, Work work, OnDone onDone, Post post)
{
    using R = std::invoke_result_t<Work &>;
    auto request = std::make_shared<detail::BackgroundRequest<OnDone>>(
        context, owner.nextGeneration(context), std::move(onDone));
    auto shared = std::make_shared<Work>(std::move(work));
    post([&owner, request, shared] {
        if constexpr (std::is_void_v<R>) {
            (*shared)();
            owner.deliver([&owner, request] {
                if (owner.isCurrent(request->context, request->generation))
                    request->onDone();
            });
        } else {
            auto result = std::make_shared<R>((*shared)());
            owner.deliver([&owner, request, result] {
                if (owner.isCurrent(request->context, request->generation))
                    request->onDone(std::move(*result));
            });
        }
    });
}

} // namespace detail

/// Runs work on a worker of the shared pool and hands its result to onDone on the interface
/// thread. work must hold copies of what it reads (never a widget or `this` of a view); onDone
/// runs only while context lives and only for context's latest request, so an older result is
/// dropped. An exception escaping work is logged by the error guard and onDone is not called:
/// work that can fail returns a Result. One context is one stream of requests; a holder with
/// two independent streams gives each its own child object as context.
template<typename Work, typename OnDone>
void runInBackground(BackgroundWork &owner, QObject *context, Work work, OnDone onDone)
{
    detail::runAndDeliver(owner, context, std::move(work), std::move(onDone),
        [&owner](std::function<void()> task) { owner.start(std::move(task)); });
}

/// As runInBackground for a write: it goes to lane (see BackgroundWork::write), so it lands after
/// the lane's earlier writes and is finished before the program ends, even when context goes.
/// Every file or setting a store writes has one lane, named after it.
template<typename Work, typename OnDone>
void writeInBackground(
    BackgroundWork &owner, const QString &lane, QObject *context, Work work, OnDone onDone)
{
    detail::runAndDeliver(owner, context, std::move(work), std::move(onDone),
        [&owner, lane](std::function<void()> task) { owner.write(lane, std::move(task)); });
}

template<typename Work, typename OnDone>
void writeInBackground(const QString &lane, QObject *context, Work work, OnDone onDone)
{
    writeInBackground(
        BackgroundWork::instance(), lane, context, std::move(work), std::move(onDone));
}

/// runInBackground on the application's owner.
template<typename Work, typename OnDone>
void runInBackground(QObject *context, Work work, OnDone onDone)
{
    runInBackground(BackgroundWork::instance(), context, std::move(work), std::move(onDone));
}

/// As runInBackground, and work may report values on the way: work(report) calls report(value)
/// from the worker, and onProgress gets each value on the interface thread, in order and
/// before onDone, under the same rules of context and generation.
template<typename Progress, typename Work, typename OnProgress, typename OnDone>
void runInBackgroundWithProgress(
    BackgroundWork &owner, QObject *context, Work work, OnProgress onProgress, OnDone onDone)
{
    using Report = std::function<void(Progress)>;
    using R = std::invoke_result_t<Work &, const Report &>;
    auto request = std::make_shared<detail::BackgroundRequest<OnDone>>(
        context, owner.nextGeneration(context), std::move(onDone));
    auto progress = std::make_shared<OnProgress>(std::move(onProgress));
    auto shared = std::make_shared<Work>(std::move(work));
    owner.start([&owner, request, progress, shared] {
        const Report report = [&owner, request, progress](Progress value) {
            auto held = std::make_shared<Progress>(std::move(value));
            owner.deliver([&owner, request, progress, held] {
                if (owner.isCurrent(request->context, request->generation))
                    (*progress)(std::move(*held));
            });
        };
        if constexpr (std::is_void_v<R>) {
            (*shared)(report);
            owner.deliver([&owner, request] {
                if (owner.isCurrent(request->context, request->generation))
                    request->onDone();
            });
        } else {
            auto result = std::make_shared<R>((*shared)(report));
            owner.deliver([&owner, request, result] {
                if (owner.isCurrent(request->context, request->generation))
                    request->onDone(std::move(*result));
            });
        }
    });
}

template<typename Progress, typename Work, typename OnProgress, typename OnDone>
void runInBackgroundWithProgress(QObject *context, Work work, OnProgress onProgress, OnDone onDone)
{
    runInBackgroundWithProgress<Progress>(BackgroundWork::instance(), context, std::move(work),
        std::move(onProgress), std::move(onDone));
}

} // namespace velmora
