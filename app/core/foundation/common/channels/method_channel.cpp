/*
 * Routes each call by channel name through one mutex-guarded table of handlers, and answers a
 * failure coded kMethodNotImplemented when the name has no entry.
 */
#include "core/foundation/common/channels/method_channel.h"

namespace velmora {

MethodChannelRegistry &MethodChannelRegistry::instance()
{
    static MethodChannelRegistry registry;
    return registry;
}

void MethodChannelRegistry::setMethodCallHandler(const QString &channel, MethodCallHandler handler)
{
    std::lock_guard lock(m_mutex);
    // An empty function is never stored, so an entry in the table always means a callable handler;
    // hasHandler relies on that.
    if (handler)
        m_handlers.insert(channel, std::move(handler));
    else
        m_handlers.remove(channel);
}

bool MethodChannelRegistry::hasHandler(const QString &channel) const
{
    std::lock_guard lock(m_mutex);
    return m_handlers.contains(channel);
}

Result<Value> MethodChannelRegistry::invokeMethod(
    const QString &channel, const QString &method, const Value &arguments) const
{
    // The copy keeps the closure alive after the lock ends, so another thread may replace or
    // remove the entry while the old handler still runs.
    MethodCallHandler handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_handlers.value(channel);
    }
    // Called outside the lock so a handler may itself use channels.
    if (!handler)
        return Result<Value>::failure(
            QStringLiteral("No implementation found for method %1 on channel %2")
                .arg(method, channel),
            FailureKind::channel, QString::fromLatin1(kMethodNotImplemented));
    return handler(method, arguments);
}

Result<Value> MethodChannel::notImplemented(const QString &method)
{
    return Result<Value>::failure(QStringLiteral("Method not implemented: ") + method,
        FailureKind::channel, QString::fromLatin1(kMethodNotImplemented));
}

} // namespace velmora
