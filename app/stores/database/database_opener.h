#pragma once

#include "core/foundation/types/result.h"

#include <QString>

#include <memory>
#include <vector>

namespace velmora {

class SqliteConnection;

/// The opening steps of the database file: directory, write probe, schema check, journal mode,
/// the writer with its pragmas and the schema, then the readers.
class DatabaseOpener
{
public:
    DatabaseOpener(QString directory, QString filePath);

    VoidResult open(SqliteConnection &writer,
        std::vector<std::unique_ptr<SqliteConnection>> &readers, int readerCount);

private:
    VoidResult prepareDirectory();
    VoidResult probeWritable();
    /// The stored schema version; fails for a version this build cannot open, before any
    /// change to the file.
    Result<int> checkStoredVersion();
    void presetJournalMode(bool emptyFile);
    VoidResult setUpWriter(SqliteConnection &writer, int storedVersion);

    QString m_directory;
    QString m_filePath;
};

/// The statements that create a new file's schema, in order: each table, then its indexes.
std::vector<QString> schemaCreationStatements();

} // namespace velmora
