#pragma once

#include "core/foundation/types/result.h"

#include <QString>
#include <QStringList>

namespace velmora {

/// A restore replaces the relational file and the sample store's file one after the other. The
/// journal is written before the first is replaced and removed once both are in place, so a kill
/// between the two cannot leave stores from two different sets: the next start finds the journal
/// and puts each previous file back from the copy the restore kept beside it ("<file>.backup").
class RestoreSwapJournal
{
public:
    /// Name of the journal in the data directory.
    static QString fileName();

    /// Records the files about to be replaced (plain names in `dataDirectory`), each with
    /// whether a previous file was kept beside it; synced before it returns.
    static VoidResult begin(
        const QString &dataDirectory, const QStringList &files, const QList<bool> &previousKept);
    /// Removes the journal once every file is in place.
    static void end(const QString &dataDirectory);

    /// Puts back the previous files of a restore that was killed while it swapped them; the
    /// number of files put back or removed, 0 when no restore was interrupted. Run before the
    /// stores are opened, by the process that owns them.
    static int putBackInterrupted(const QString &dataDirectory);
};

} // namespace velmora
