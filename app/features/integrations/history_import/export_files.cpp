/*
 * Classifies, lists and walks folders for the history imports, and splits paths as plain text. The
 * listings share one set of filters, so files, subfolders and the name test leave out the same
 * kinds of entry, and the walk descends through the subfolder listing. No state is kept between
 * calls.
 */
#include "features/integrations/history_import/export_files.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace velmora {

QString exportPathTypeName(ExportPathType type)
{
    switch (type) {
    case ExportPathType::file:
        return QStringLiteral("file");
    case ExportPathType::directory:
        return QStringLiteral("directory");
    case ExportPathType::link:
        return QStringLiteral("link");
    case ExportPathType::notFound:
        return QStringLiteral("notFound");
    case ExportPathType::pipe:
        return QStringLiteral("pipe");
    case ExportPathType::unixDomainSock:
        return QStringLiteral("unixDomainSock");
    case ExportPathType::other:
        break;
    }
    // Reached for `other` and for a value outside the enum; without a default case, a compiler can
    // warn of a kind left out above.
    return QStringLiteral("other");
}

namespace ExportFolders {

namespace {

constexpr QDir::Filters kListed = QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot;

QStringList listed(const QString &folder, QDir::Filters kinds)
{
    const QDir dir(folder);
    QStringList paths;
    for (const QString &name : dir.entryList(kinds | kListed, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

} // namespace

ExportPathType pathType(const QString &path)
{
    struct stat st
    {
    };
    // stat follows links, so a link gives its target's kind, and one whose target is gone reads as
    // notFound, as does an empty path or a failed call.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return ExportPathType::notFound;
    if (S_ISREG(st.st_mode))
        return ExportPathType::file;
    if (S_ISDIR(st.st_mode))
        return ExportPathType::directory;
    if (S_ISFIFO(st.st_mode))
        return ExportPathType::pipe;
    if (S_ISSOCK(st.st_mode))
        return ExportPathType::unixDomainSock;
    return ExportPathType::other;
}

bool isZipFile(const QString &path)
{
    return path.toLower().endsWith(QLatin1String(".zip"));
}

bool isFolder(const QString &path)
{
    const QFileInfo info(path);
    // isDir alone would accept a link to a folder, which the link check shuts out.
    return !info.isSymLink() && info.isDir();
}

QString resolvePicked(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.canonicalFilePath();
    // canonicalFilePath is empty when the target does not exist; the link's own path then goes
    // back, and pathType answers notFound for it.
    return target.isEmpty() ? path : target;
}

QStringList regularFiles(const QString &folder)
{
    // Without QDir::System, devices, pipes and sockets are not listed.
    return listed(folder, QDir::Files);
}

QStringList subfolders(const QString &folder)
{
    return listed(folder, QDir::Dirs);
}

bool holdsFile(const QString &folder, const std::function<bool(const QString &)> &test,
    const QString &warning, Logger &logger)
{
    if (!isFolder(folder))
        return false;
    const QDir dir(folder);
    if (!dir.isReadable()) {
        logger.warning(warning, QStringLiteral("the folder cannot be listed"));
        return false;
    }
    for (const QString &name : dir.entryList(QDir::Files | kListed, QDir::Name))
        if (test(name.toLower()))
            return true;
    return false;
}

namespace {

bool walkFrom(
    const QString &folder, int depth, const std::function<bool(const QString &, int)> &visit)
{
    if (!visit(folder, depth))
        return false;
    // A folder at depth 32 is still visited, but its subfolders are not listed. True lets the
    // folders beside it go on; a false travels up through the levels and ends the walk.
    if (depth >= kMaxExportFolderDepth)
        return true;
    for (const QString &sub : subfolders(folder))
        if (!walkFrom(sub, depth + 1, visit))
            return false;
    return true;
}

} // namespace

void walk(const QString &folder, const std::function<bool(const QString &, int)> &visit)
{
    if (isFolder(folder))
        walkFrom(folder, 0, visit);
}

QString lastSegment(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString parentFolder(const QString &path)
{
    // "a//b" starts at the second slash, steps back to the first and gives "a"; "/a" gives "/",
    // "a" gives "." and "/a/" gives "/a".
    qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    while (slash > 0 && path.at(slash - 1) == QLatin1Char('/'))
        --slash;
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace ExportFolders

} // namespace velmora
