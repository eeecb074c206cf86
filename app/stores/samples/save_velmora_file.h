#pragma once

#include "core/foundation/types/result.h"

#include <QByteArray>
#include <QString>

namespace velmora {

/// Keeps a downloaded raw file at <dataDirectory>/files/<folder>/<fileName>, replacing a file
/// already there. The folder and file name must be plain names (no separators, not "." or
/// ".."): they come from outside data.
VoidResult saveVelmoraFile(const QString &dataDirectory, const QString &fileName,
    const QByteArray &bytes, const QString &folderName);

} // namespace velmora
