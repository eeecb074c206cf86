#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace velmora {

/// Hands links between processes of one user: a link that starts a second process is passed
/// to the running one, which emits it. The socket is reachable by the same user only.
class LocalLinkChannel : public QObject
{
    Q_OBJECT

public:
    explicit LocalLinkChannel(QObject *parent = nullptr);
    ~LocalLinkChannel() override;

    /// The per-user socket name of the application.
    static QString defaultServerName();
    /// Sends the link to the process listening on name; false when none listens. Blocks for at
    /// most timeoutMs; called before the window starts.
    static bool forwardToRunningInstance(
        const QString &name, const QString &link, int timeoutMs = 1000);

    /// Starts listening; a stale socket left by a crashed process is removed first. False when
    /// another process listens on the name.
    bool listen(const QString &name);

    /// A link that reached this process another way (the system's open event), passed on as
    /// one received over the socket.
    void deliver(const QString &link);

    /// Longer lines are dropped: a callback link is short.
    static constexpr qsizetype kMaxLinkBytes = 8192;

Q_SIGNALS:
    void linkReceived(const QString &link);

private:
    QLocalServer *m_server = nullptr;
};

} // namespace velmora
