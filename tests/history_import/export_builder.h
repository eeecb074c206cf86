#pragma once

// Export archives and folders built by the tests: zips written with QuaZip (also with names,
// links and size headers no honest archive has) and a hand-made archive of millions of entries.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtEndian>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>
#include <zlib.h>

namespace velmora::test {

struct ZipEntry
{
    ZipEntry(QString n, QByteArray b = {}, bool link = false, bool noCompression = false,
        std::optional<quint64> claimed = std::nullopt, quint32 crc = 0)
        : name(std::move(n)), bytes(std::move(b)), symlink(link), stored(noCompression),
          claimedSize(claimed), realCrc(crc)
    {
    }
    QString name;
    QByteArray bytes;
    bool symlink = false; ///< a link entry whose target is `bytes`
    bool stored = false; ///< no compression
    /// When set, `bytes` is written as the packed data of a deflated entry whose headers claim
    /// this unpacked size (and `realCrc` as its checksum).
    std::optional<quint64> claimedSize;
    quint32 realCrc = 0;
};

inline void writeZip(const QString &path, const std::vector<ZipEntry> &entries)
{
    QDir().mkpath(QFileInfo(path).path());
    QuaZip zip(path);
    zip.setOsCode(3); // Unix, so that link modes count
    ASSERT_TRUE(zip.open(QuaZip::mdCreate)) << path.toStdString();
    for (const ZipEntry &e : entries) {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(e.name);
        if (e.symlink)
            info.externalAttr = quint32(0120777) << 16;
        const bool raw = e.claimedSize.has_value();
        if (raw)
            info.uncompressedSize = ulong(*e.claimedSize);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly, info, nullptr, raw ? e.realCrc : 0,
            e.stored ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION, raw))
            << e.name.toStdString();
        ASSERT_EQ(file.write(e.bytes), e.bytes.size());
        file.close();
        ASSERT_EQ(file.getZipError(), 0);
    }
    zip.close();
    ASSERT_EQ(zip.getZipError(), 0);
}

/// Raw deflate data of the bytes (no zlib header or trailer), as a zip entry holds it.
inline QByteArray rawDeflate(const QByteArray &bytes)
{
    z_stream s {};
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&s, uLong(bytes.size()))), Qt::Uninitialized);
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    s.avail_in = uInt(bytes.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(qsizetype(s.total_out));
    deflateEnd(&s);
    return out;
}

inline quint32 crcOf(const QByteArray &bytes)
{
    return quint32(
        crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}

/// An archive of `count` empty entries, all pointing at one local header, with zip64 end
/// records: about 47 bytes an entry.
inline void writeManyEntryZip(const QString &path, quint64 count)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray buffer;
    const auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        buffer.append(b, 2);
    };
    const auto u32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        buffer.append(b, 4);
    };
    const auto u64 = [&](quint64 v) {
        char b[8];
        qToLittleEndian(v, b);
        buffer.append(b, 8);
    };
    const auto flush = [&] {
        ASSERT_EQ(file.write(buffer), buffer.size());
        buffer.clear();
    };
    // One local header of an empty stored entry "e".
    u32(0x04034b50);
    u16(20);
    u16(0);
    u16(0);
    u16(0);
    u16(0x21);
    u32(0);
    u32(0);
    u32(0);
    u16(1);
    u16(0);
    buffer.append('e');
    const quint64 centralStart = quint64(buffer.size());
    for (quint64 i = 0; i < count; ++i) {
        u32(0x02014b50);
        u16(20);
        u16(20);
        u16(0);
        u16(0);
        u16(0);
        u16(0x21);
        u32(0);
        u32(0);
        u32(0);
        u16(1);
        u16(0);
        u16(0);
        u16(0);
        u16(0);
        u32(0);
        u32(0);
        buffer.append('e');
        if (buffer.size() > (1 << 20))
            flush();
    }
    flush();
    const quint64 centralEnd = quint64(file.pos());
    const quint64 centralSize = centralEnd - centralStart;
    u32(0x06064b50);
    u64(44);
    u16(45);
    u16(45);
    u32(0);
    u32(0);
    u64(count);
    u64(count);
    u64(centralSize);
    u64(centralStart);
    u32(0x07064b50);
    u32(0);
    u64(centralEnd);
    u32(1);
    u32(0x06054b50);
    u16(0);
    u16(0);
    u16(0xFFFF);
    u16(0xFFFF);
    u32(0xFFFFFFFF);
    u32(0xFFFFFFFF);
    u16(0);
    flush();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Every entry below a folder (links not followed), relative, sorted.
inline QStringList treeOf(const QString &root)
{
    QStringList found;
    const QDir base(root);
    std::function<void(const QString &)> walk = [&](const QString &folder) {
        for (const QFileInfo &info : QDir(folder).entryInfoList(
                 QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                 QDir::Name)) {
            found.append(base.relativeFilePath(info.filePath()));
            if (info.isDir() && !info.isSymLink())
                walk(info.filePath());
        }
    };
    walk(root);
    return found;
}

} // namespace velmora::test
