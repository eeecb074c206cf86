#pragma once

#include "views/history_import/export_import_dialog.h"

#include <functional>

namespace velmora {

class GarminIntegrationInfoController;

using GarminExportPicker = ExportPicker;

/// The body of the Garmin export import dialog.
class GarminHistoryImportDialogContent : public ExportImportDialogContent
{
    Q_OBJECT
public:
    GarminHistoryImportDialogContent(GarminIntegrationInfoController &controller,
        std::function<void()> close, QWidget *parent = nullptr);
};

/// Opens the dialog over the context's window; done runs once when it has closed. Closing it
/// leaves a running import going.
void showGarminHistoryImportDialog(
    QWidget *context, GarminIntegrationInfoController &controller, std::function<void()> done = {});

/// Replace the zip and folder pickers (tests choose with them); empty pickers restore the
/// system's dialogs.
void setGarminExportPickers(GarminExportPicker zip, GarminExportPicker folder);

} // namespace velmora
