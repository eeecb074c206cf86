#pragma once

#include <QObject>

#include <functional>
#include <utility>

namespace velmora {

/// Calls `call` once on a later turn of the owner's event loop, however often it is asked for
/// before then: a burst of change signals rebuilds a view once, and a signal sent from inside
/// one of the view's own controls never deletes that control under it. Keep it a member of
/// the owner; a call still queued when the owner goes is dropped.
class QueuedOnce
{
public:
    QueuedOnce(QObject *owner, std::function<void()> call) : m_owner(owner), m_call(std::move(call))
    {
    }
    void request()
    {
        if (m_queued)
            return;
        m_queued = true;
        QMetaObject::invokeMethod(
            m_owner,
            [this] {
                m_queued = false;
                m_call();
            },
            Qt::QueuedConnection);
    }

private:
    QObject *m_owner;
    std::function<void()> m_call;
    bool m_queued = false;
};

} // namespace velmora
