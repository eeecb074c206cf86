#pragma once

#include <QObject>

#include <functional>

namespace velmora {

/// For a worker that must wait for an interface-thread operation (the refresh hot key): posts
/// operation to owner's thread and blocks until it calls its completion. Throws when owner goes
/// away before that (its queued call or the held completion is then destroyed). Called on the
/// owner's own thread it only starts the operation.
void runOnOwnerThreadAndWait(
    QObject *owner, std::function<void(std::function<void()> done)> operation);

} // namespace velmora
