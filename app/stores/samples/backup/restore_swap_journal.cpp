/*
 * Writes one text line for each file about to be swapped, "kept name" or "none name", and replays
 * those lines at the next start if the journal is still there. The begin step has to finish before
 * the first live file changes, and end may run only after the last one is in place; whatever
 * stopped in between is undone by putBackInterrupted. The methods share no memory, only the
 * journal on disk, whose presence alone decides whether anything is undone.
 */
#include "stores/samples/backup/restore_swap_journal.h"

#include "core/foundation/logger.h"
#include "stores/samples/backup/file_verification_utils.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace velmora {
namespace {

const QString kKept = QStringLiteral("kept");
const QString kNone = QStringLiteral("none");

// Only names of files directly in the data directory: the journal never names another path.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QStringLiteral(".") && name != QStringLiteral("..");
}

// The logs a store leaves beside its file; none of them belongs to the file put back.
void removeLogsOf(const QString &path)
{
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"),
             QStringLiteral("-journal"), QStringLiteral(".wal"), QStringLiteral(".catalog-step")})
        QFile::remove(path + suffix);
}

} // namespace

QString RestoreSwapJournal::fileName()
{
    return QStringLiteral("restore-in-progress.journal");
}

VoidResult RestoreSwapJournal::begin(
    const QString &dataDirectory, const QStringList &files, const QList<bool> &previousKept)
{
    QByteArray text;
    for (int i = 0; i < files.size(); ++i) {
        if (!isPlainName(files[i]))
            return Failure(QStringLiteral("Not a file of the data directory: ") + files[i],
                FailureKind::invalidArgument);
        // An index past the end of previousKept is written as "none", and a later put-back deletes
        // the live file for such a line. Callers should pass one flag for each file.
        text += ((i < previousKept.size() && previousKept[i]) ? kKept : kNone).toUtf8() + ' '
            + files[i].toUtf8() + '\n';
    }
    const QString path = QDir(dataDirectory).filePath(fileName());
    // QSaveFile writes to a temporary file and renames it on commit, so a kill during the write
    // leaves no half-written journal under the real name.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        return Failure(QStringLiteral("Cannot write ") + path, FailureKind::cannotAccess);
    // The content is synced first, then the directory that holds its name; without the second sync
    // a power loss could drop the new entry.
    FileVerificationUtils::syncFileToDisk(path);
    FileVerificationUtils::syncFileToDisk(dataDirectory);
    return {};
}

// The directory is synced so the removal lasts: a journal that reappeared after a power loss would
// make the next start undo a finished restore.
void RestoreSwapJournal::end(const QString &dataDirectory)
{
    if (QFile::remove(QDir(dataDirectory).filePath(fileName())))
        FileVerificationUtils::syncFileToDisk(dataDirectory);
}

int RestoreSwapJournal::putBackInterrupted(const QString &dataDirectory)
{
    const QDir dir(dataDirectory);
    QFile journal(dir.filePath(fileName()));
    if (!journal.exists())
        return 0;
    Logger &log = getLogger("backup");
    if (!journal.open(QIODevice::ReadOnly)) {
        log.error(QStringLiteral("A restore was interrupted, but its journal cannot be read: ")
            + journal.fileName());
        return 0;
    }
    const QStringList lines = QString::fromUtf8(journal.readAll()).split(QLatin1Char('\n'));
    journal.close();
    int done = 0;
    bool complete = true;
    for (const QString &line : lines) {
        const QString kind = line.section(QLatin1Char(' '), 0, 0);
        // Takes everything after the first space, so "kept my data.db" gives "my data.db". The
        // empty piece after the last newline has no known kind and is skipped below.
        const QString name = line.section(QLatin1Char(' '), 1);
        if ((kind != kKept && kind != kNone) || !isPlainName(name))
            continue;
        const QString live = dir.filePath(name);
        const QString kept = live + QStringLiteral(".backup");
        if (kind == kNone) {
            // There was no previous file: the new one goes, so the set stays whole.
            removeLogsOf(live);
            // A file that is already gone counts as done, which lets a repeated run finish.
            if (!QFile::exists(live) || QFile::remove(live))
                ++done;
            else
                complete = false;
            continue;
        }
        if (!QFile::exists(kept)) {
            // Its copy was already put back and removed by an earlier start.
            continue;
        }
        removeLogsOf(live);
        if (replaceFileWithCopy(kept, live)) {
            // The copy goes only after the live file was replaced. A kill between the two steps
            // just repeats the replacement at the next start.
            QFile::remove(kept);
            ++done;
        } else {
            complete = false;
            log.error(QStringLiteral("Failed to put back ") + live
                + QStringLiteral("; its copy is at ") + kept);
        }
    }
    // Kept while a file could not be put back, so the next start tries again.
    if (complete) {
        QFile::remove(journal.fileName());
        FileVerificationUtils::syncFileToDisk(dataDirectory);
    }
    log.warning(QStringLiteral("Put back the previous database files of an unfinished restore (%1 "
                               "files)")
                    .arg(done));
    return done;
}

} // namespace velmora
