/*
 * Supplies the shared export import dialog with the Polar texts, the four kinds of data and two
 * replaceable file pickers. Opening passes a factory to the shared code, which calls it to build
 * the content, and the content hands polarTexts() to its base class. The pickers live in function
 * statics, so setPolarExportPickers acts on the same two objects the texts point to.
 */
#include "views/polar/polar_history_import_dialog.h"

#include "core/foundation/l10n/texts/integration_page_texts.h"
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
    t.title = tx(l10n::hiPolarTitle);
    t.intro = tx(l10n::hiPolarIntro);
    t.selectButton = tx(l10n::hiPolarSelect);
    t.noSource = tx(l10n::hiNoFileOrDirectory);
    t.sourceMissing = tx(l10n::hiPolarMissing);
    t.kinds = {tx(l10n::hiActivityData), tx(l10n::hiTrainingSessionData), tx(l10n::hiHeartRate247),
        tx(l10n::hiSleepData)};
    t.zipPickerTitle = tx(l10n::hiPolarZipPicker);
    t.folderPickerTitle = tx(l10n::hiPolarFolderPicker);
    t.buttonAboveSource = true;
    // The texts carry the addresses of the two statics, not copies, and these outlive a dialog.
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
    // The factory holds a guarded pointer: if the controller is destroyed before the factory runs,
    // it returns null and builds no content.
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
