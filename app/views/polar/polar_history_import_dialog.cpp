#include "views/polar/polar_history_import_dialog.h"

#include "features/integrations/polar/polar_integration_info_controller.h"

namespace velmora {

namespace {

ExportPicker &polarZip()
{
    static ExportPicker picker;
    return picker;
}

ExportPicker &polarFolder()
{
    static ExportPicker picker;
    return picker;
}

ExportImportDialogTexts polarTexts()
{
    ExportImportDialogTexts t;
    t.objectPrefix = QStringLiteral("polar");
    t.title = QStringLiteral("Import Historical Polar Data");
    t.intro = QStringLiteral(
        "Select the ZIP file or directory containing your Polar export data files.");
    t.selectButton = QStringLiteral("Select Polar Export (Zip or Folder)");
    t.noSource = QStringLiteral("No file or directory selected");
    t.sourceMissing
        = QStringLiteral("Please select a ZIP file or directory with Polar export data");
    t.kinds = {QStringLiteral("Activity Data"), QStringLiteral("Training Session Data"),
        QStringLiteral("24/7 Heart Rate Data"), QStringLiteral("Sleep Data")};
    t.zipPickerTitle = QStringLiteral("Select Polar Export");
    t.folderPickerTitle = QStringLiteral("Select Polar Export Folder");
    t.buttonAboveSource = true;
    t.zipOverride = &polarZip();
    t.folderOverride = &polarFolder();
    return t;
}

} // namespace

void setPolarExportPickers(ExportPicker zip, ExportPicker folder)
{
    polarZip() = std::move(zip);
    polarFolder() = std::move(folder);
}

PolarHistoryImportDialogContent::PolarHistoryImportDialogContent(
    PolarIntegrationInfoController &controller, std::function<void()> close, QWidget *parent)
    : ExportImportDialogContent(controller, polarTexts(), std::move(close), parent)
{
}

void showPolarHistoryImportDialog(
    QWidget *context, PolarIntegrationInfoController &controller, std::function<void()> done)
{
    QPointer<PolarIntegrationInfoController> owner(&controller);
    showExportImportDialog(
        context, controller, polarTexts().title,
        [owner](QWidget *parent, std::function<void()> close) -> QWidget * {
            if (!owner)
                return nullptr;
            return new PolarHistoryImportDialogContent(*owner, std::move(close), parent);
        },
        std::move(done));
}

} // namespace velmora

#include "moc_polar_history_import_dialog.cpp"
