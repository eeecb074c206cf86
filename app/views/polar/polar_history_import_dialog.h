#pragma once

#include "views/history_import/export_import_dialog.h"

#include <functional>

namespace velmora {

class PolarIntegrationInfoController;

/// The body of the Polar export import dialog.
class PolarHistoryImportDialogContent : public ExportImportDialogContent
{
    Q_OBJECT
public:
    PolarHistoryImportDialogContent(PolarIntegrationInfoController &controller,
        std::function<void()> close, QWidget *parent = nullptr);
};

/// Opens the dialog over the context's window; done runs once when it has closed. Closing it
/// leaves a running import going.
void showPolarHistoryImportDialog(
    QWidget *context, PolarIntegrationInfoController &controller, std::function<void()> done = {});

/// Replace the zip and folder pickers (tests choose with them); empty pickers restore the
/// system's dialogs.
void setPolarExportPickers(ExportPicker zip, ExportPicker folder);

} // namespace velmora
