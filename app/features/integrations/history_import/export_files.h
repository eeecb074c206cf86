#pragma once

#include "core/foundation/logger.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

/// The kind of file-system entry at a picked path, links followed.
enum class ExportPathType { file, directory, link, notFound, pipe, unixDomainSock, other };

/// "file", "directory", "link", "notFound", "pipe", "unixDomainSock", "other".
QString exportPathTypeName(ExportPathType type);

/// Folder walks go no deeper than this below the folder they start in.
inline constexpr int kMaxExportFolderDepth = 32;

/// What the history imports see of a folder: its regular files and its folders, in name order.
/// Links are never followed (a link to a device would be read for ever, a link to a parent
/// folder walked for ever), and devices, pipes and sockets are left out.
namespace ExportFolders {

/// The entry kind at a path, links followed; only the picked path is taken through a link.
ExportPathType pathType(const QString &path);

/// True when the lower-cased path ends with ".zip"; the contents are not looked at.
bool isZipFile(const QString &path);

/// Whether a real folder (not a link) exists at the path.
bool isFolder(const QString &path);

/// The picked path with a link at its end resolved: the user chose it, so it is followed once.
QString resolvePicked(const QString &path);

/// The regular files directly in a folder, as full paths in name order; empty when the folder
/// cannot be listed.
QStringList regularFiles(const QString &folder);

/// The folders directly in a folder, as full paths in name order.
QStringList subfolders(const QString &folder);

/// Whether any regular file directly in the folder has a lower-cased name that the test accepts.
/// A folder that cannot be listed answers false after logging `warning` with the folder.
bool holdsFile(const QString &folder, const std::function<bool(const QString &lowerName)> &test,
    const QString &warning, Logger &logger);

/// Every folder at and below `folder` down to kMaxExportFolderDepth levels, pre-order, each
/// level in name order; `visit` returns false to stop the walk.
void walk(
    const QString &folder, const std::function<bool(const QString &folder, int depth)> &visit);

/// The last path segment ("/" separated).
QString lastSegment(const QString &path);

/// The path up to its last separator, trailing separators removed.
QString parentFolder(const QString &path);

} // namespace ExportFolders

} // namespace velmora
