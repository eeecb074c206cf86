#include "features/integrations/oauth/local_link_channel.h"

#include "core/foundation/config.h"

#include <QLocalServer>
#include <QLocalSocket>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace velmora {

LocalLinkChannel::LocalLinkChannel(QObject *parent) : QObject(parent)
{
}

LocalLinkChannel::~LocalLinkChannel() = default;

QString LocalLinkChannel::defaultServerName()
{
    QString user = qEnvironmentVariable("USER");
#if defined(Q_OS_UNIX)
    if (user.isEmpty())
        user = QString::number(::getuid()); // a service started without a login shell
#endif
    return namespacedStorageName(QStringLiteral("velmora-links-")) + user;
}

bool LocalLinkChannel::forwardToRunningInstance(
    const QString &name, const QString &link, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray line = link.toUtf8();
    line.replace('\n', ' ');
    socket.write(line + '\n');
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}

void LocalLinkChannel::deliver(const QString &link)
{
    if (!link.isEmpty() && link.toUtf8().size() <= kMaxLinkBytes)
        Q_EMIT linkReceived(link);
}

bool LocalLinkChannel::listen(const QString &name)
{
    delete m_server;
    m_server = nullptr;
    // A process that still answers keeps its name. Asked first: a listen with access options
    // puts its socket in place of the old one, live or not.
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(200)) {
            probe.abort();
            return false;
        }
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        QLocalServer::removeServer(name); // left by a process that ended without closing it
        if (!m_server->listen(name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine(kMaxLinkBytes + 1).trimmed();
                    if (!line.isEmpty() && line.size() <= kMaxLinkBytes)
                        Q_EMIT linkReceived(QString::fromUtf8(line));
                }
                if (socket->bytesAvailable() > kMaxLinkBytes)
                    socket->abort(); // no line end in sight: not one of ours
            });
        }
    });
    return true;
}

} // namespace velmora

#include "moc_local_link_channel.cpp"
