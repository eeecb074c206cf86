#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QHash>
#include <QString>

#include <functional>
#include <mutex>

namespace velmora {

/// Failure code (kind channel) of a call that no handler answers (no handler for the channel, or
/// the handler does not know the method). Channel error codes are capitals with underscores, so
/// this never clashes with one.
inline constexpr char kMethodNotImplemented[] = "notImplemented";

/// The handler of one channel: gets the method name and its argument, answers a value or a
/// channel error (a Failure of kind channel whose code is the error code, e.g.
/// "ICLOUD_UNAVAILABLE").
using MethodCallHandler
    = std::function<Result<Value>(const QString &method, const Value &arguments)>;

/// Named method channels between the host program and the library, in one process. The host
/// registers handlers; the library calls them. A later registration for a name replaces the
/// earlier one. Thread-safe; a handler runs on the caller's thread.
class MethodChannelRegistry
{
public:
    /// The registry of this process.
    static MethodChannelRegistry &instance();

    /// Sets the handler of a channel; an empty handler removes it.
    void setMethodCallHandler(const QString &channel, MethodCallHandler handler);
    bool hasHandler(const QString &channel) const;

    /// One call; "notImplemented" when the channel has no handler.
    Result<Value> invokeMethod(
        const QString &channel, const QString &method, const Value &arguments = {}) const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, MethodCallHandler> m_handlers;
};

/// One channel by name, as a caller or a host sees it.
class MethodChannel
{
public:
    explicit MethodChannel(
        QString name, MethodChannelRegistry &registry = MethodChannelRegistry::instance())
        : m_name(std::move(name)), m_registry(&registry)
    {
    }

    const QString &name() const { return m_name; }
    Result<Value> invokeMethod(const QString &method, const Value &arguments = {}) const
    {
        return m_registry->invokeMethod(m_name, method, arguments);
    }
    void setMethodCallHandler(MethodCallHandler handler)
    {
        m_registry->setMethodCallHandler(m_name, std::move(handler));
    }

    /// The answer of a handler to a method it does not know.
    static Result<Value> notImplemented(const QString &method);

private:
    QString m_name;
    MethodChannelRegistry *m_registry;
};

} // namespace velmora
