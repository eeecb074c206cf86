#pragma once

#include "core/foundation/types/result.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace velmora {

/// One export file handed to the Garmin parsers.
class GarminFile
{
public:
    virtual ~GarminFile() = default;

    /// The path, for messages.
    virtual QString path() const = 0;
    /// The whole file.
    virtual Result<QByteArray> readAsBytes() const = 0;
    /// The whole file as UTF-8 text; bytes that are not UTF-8 fail the read.
    Result<QString> readAsString() const;
};

/// A file of the file system, read through the capped reader: only a regular file of at most
/// 128 MB is read, so a link to a device or a huge file fails its own read and nothing else.
std::shared_ptr<GarminFile> createGarminFileImpl(const QString &path);

} // namespace velmora
