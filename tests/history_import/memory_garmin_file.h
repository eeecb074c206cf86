/*
 * Gives a parser fixed bytes and a path without touching the disk: the path is only reported, not
 * opened, and each read succeeds with the same bytes.
 */
#pragma once

#include "features/integrations/garmin/history_file_parsing/garmin_file.h"

namespace velmora::test {

/// An export file held in memory.
class MemoryGarminFile final : public GarminFile
{
public:
    explicit MemoryGarminFile(QByteArray bytes, QString path = QStringLiteral("/export/file.json"))
        : m_bytes(std::move(bytes)), m_path(std::move(path))
    {
    }
    QString path() const override { return m_path; }
    Result<QByteArray> readAsBytes() const override { return m_bytes; }

private:
    QByteArray m_bytes;
    QString m_path;
};

} // namespace velmora::test
