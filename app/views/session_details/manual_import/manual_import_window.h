// The session details view, its sections, the trim view, the entry points and the manual
// import's window side.
#pragma once

#include "core/foundation/types/snackbar_type.h"
#include "features/import/fit/fit_parser.h"
#include "features/import/usecases/manual_import_training_session.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace velmora {

class ManualImportController;
class ServiceRegistry;

/// Picks the files to import; calls done once with the chosen paths (empty when cancelled).
using ManualImportPicker
    = std::function<void(QWidget *window, std::function<void(QStringList)> done)>;

/// The main window's "Import Training File…" action (Control+I, Command+I on macOS), for the
/// menu bar and the command palette to place. Triggering it runs startManualImport.
QAction *createImportTrainingFileAction(QWidget *window, ServiceRegistry &registry);

/// Opens the multi-file .fit/.tcx picker (without waiting on it) and imports what was picked:
/// an info toast while the files import (with the file count as they finish), an error toast
/// naming each file that failed, and one success toast whose "View Session" opens the last
/// imported session. False when an import is already running.
bool startManualImport(QWidget *window, ServiceRegistry &registry);

/// The same without the picker.
bool importTrainingFiles(QWidget *window, ServiceRegistry &registry, const QStringList &paths);

/// The registered controller, made over the registered session store on first use.
ManualImportController *manualImportController(ServiceRegistry &registry);

/// The toast that ends an import: "Imported" for sessions new to the store (its button opens
/// the last of them), else "Already imported" when every imported file was stored before (its
/// button opens that session), else "Import failed"; nothing when nothing was imported. Failed
/// file names follow the first two; those of them refused as too large to read are named again
/// with the reader's bounds; then what a FIT file's reader met (`notices`), file by file.
struct ManualImportToast
{
    QString title;
    QString message;
    SnackbarType type = SnackbarType::info;
    QString viewSessionId;
};
/// A file whose reader met what the user is told of, said after the counts and failures.
struct ManualImportNotice
{
    QString fileName;
    FitReadNotes notes;
};
/// A failed file whose reason no other line of the toast names.
struct ManualImportRefusal
{
    QString fileName;
    ManualImportFailure reason = ManualImportFailure::none;
};
ManualImportToast manualImportToast(const QStringList &importedIds,
    const QStringList &alreadyStoredIds, const QStringList &failedNames,
    const QStringList &tooLargeNames = {}, const QString &diskFull = {},
    const std::vector<ManualImportNotice> &notices = {},
    const std::vector<ManualImportRefusal> &refusals = {});

/// Replaces the file dialog (tests choose files with it); an empty picker restores the dialog.
void setManualImportPicker(ManualImportPicker picker);

} // namespace velmora
