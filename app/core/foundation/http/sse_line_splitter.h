#pragma once

#include <QByteArray>
#include <QList>

namespace velmora {

/// Cuts a streamed body into lines as server-sent events define them ("\n", "\r\n" or "\r"
/// ends a line), whatever the chunk boundaries: a line or a "\r\n" pair split across chunks
/// comes out once, whole. Lines are bytes, so a UTF-8 character split by a chunk stays intact.
class SseLineSplitter
{
public:
    /// The lines this chunk completes, without their terminators.
    QList<QByteArray> feed(QByteArrayView chunk);
    /// The unterminated rest at the end of the body, when there is one.
    QList<QByteArray> finish();

private:
    QByteArray m_pending;
    bool m_skipLineFeed = false; // the previous chunk ended in "\r"
};

} // namespace velmora
