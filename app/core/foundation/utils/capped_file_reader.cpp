#include "core/foundation/utils/capped_file_reader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <new>

namespace velmora {

namespace {

QString cannotRead(const QFile &file)
{
    return QStringLiteral("the file cannot be read (%1)").arg(file.errorString());
}

} // namespace

Result<QByteArray> readRegularFileCapped(const QString &path, qint64 maxBytes)
{
    const QString tooLarge = QStringLiteral("the file is larger than %1 MB").arg(maxBytes >> 20);
    const QFileInfo info(path);
    if (!info.exists()) {
        QFile missing(path);
        (void)missing.open(QIODevice::ReadOnly);
        return Failure(cannotRead(missing), FailureKind::unreadable);
    }
    if (!info.isFile())
        return Failure(QStringLiteral("not a regular file"), FailureKind::unreadable);
    if (info.size() > maxBytes)
        return Failure(tooLarge, FailureKind::unreadable);
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Failure(cannotRead(file), FailureKind::unreadable);
        // The size is only a hint (a file may grow, a /proc file says 0): read in chunks up to
        // one byte past the cap.
        constexpr qint64 kChunkBytes = 4 * 1024 * 1024;
        QByteArray bytes;
        bytes.reserve(qsizetype(std::min<qint64>(info.size(), maxBytes)));
        while (true) {
            const qint64 want = std::min<qint64>(kChunkBytes, maxBytes + 1 - bytes.size());
            const qsizetype before = bytes.size();
            bytes.resize(before + qsizetype(want));
            const qint64 got = file.read(bytes.data() + before, want);
            if (got < 0)
                return Failure(cannotRead(file), FailureKind::unreadable);
            bytes.resize(before + qsizetype(got));
            if (bytes.size() > maxBytes)
                return Failure(tooLarge, FailureKind::unreadable);
            if (got == 0)
                return bytes;
        }
    } catch (const std::bad_alloc &) {
        return Failure(
            QStringLiteral("not enough memory to read the file"), FailureKind::unreadable);
    }
}

} // namespace velmora
