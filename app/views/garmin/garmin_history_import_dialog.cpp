#include "views/garmin/garmin_history_import_dialog.h"

#include "features/integrations/garmin/garmin_integration_info_controller.h"

namespace velmora {

namespace {

ExportPicker &garminZip()
{
    static ExportPicker picker;
    return picker;
}

ExportPicker &garminFolder()
{
    static ExportPicker picker;
    return picker;
}

ExportImportDialogTexts garminTexts()
{
    ExportImportDialogTexts t;
    t.objectPrefix = QStringLiteral("garmin");
    t.title = QStringLiteral("Import Historical Garmin Connect Data");
    t.intro = QStringLiteral(
        "Select either a zip file or folder containing your Garmin Connect export data.");
    t.selectButton = QStringLiteral("Select Garmin Export (Zip or Folder)");
    t.noSource = QStringLiteral("No file or folder selected");
    t.sourceMissing = QStringLiteral("Please select a Garmin Connect export zip file or folder");
    t.kinds = {QStringLiteral("Training Session Data (.fit files)"),
        QStringLiteral("Daily Activity Data"), QStringLiteral("Heart Rate Zones"),
        QStringLiteral("Power Zones"), QStringLiteral("Sleep Data")};
    t.zipPickerTitle = QStringLiteral("Select Garmin Export");
    t.folderPickerTitle = QStringLiteral("Select Garmin Export Folder");
    t.zipOverride = &garminZip();
    t.folderOverride = &garminFolder();
    return t;
}

} // namespace

void setGarminExportPickers(GarminExportPicker zip, GarminExportPicker folder)
{
    garminZip() = std::move(zip);
    garminFolder() = std::move(folder);
}

GarminHistoryImportDialogContent::GarminHistoryImportDialogContent(
    GarminIntegrationInfoController &controller, std::function<void()> close, QWidget *parent)
    : ExportImportDialogContent(controller, garminTexts(), std::move(close), parent)
{
}

void showGarminHistoryImportDialog(
    QWidget *context, GarminIntegrationInfoController &controller, std::function<void()> done)
{
    QPointer<GarminIntegrationInfoController> owner(&controller);
    showExportImportDialog(
        context, controller, garminTexts().title,
        [owner](QWidget *parent, std::function<void()> close) -> QWidget * {
            if (!owner)
                return nullptr;
            return new GarminHistoryImportDialogContent(*owner, std::move(close), parent);
        },
        std::move(done));
}

} // namespace velmora

#include "moc_garmin_history_import_dialog.cpp"
