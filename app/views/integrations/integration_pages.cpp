/*
 * Gives each service its page by handing the shared frame a configuration factory and, where
 * needed, its own import dialog or connection section. Garmin and Polar share a middle class that
 * tracks whether the import dialog is open and reports a running import to the frame only while it
 * is closed. Callbacks that can outlive a page hold it through a QPointer and do nothing once it
 * is gone.
 */
#include "views/integrations/integration_pages.h"

#include "features/integrations/garmin/garmin_integration_info_controller.h"
#include "features/integrations/polar/polar_integration_info_controller.h"
#include "views/garmin/garmin_history_import_dialog.h"
#include "views/integrations/integration_info_controller.h"
#include "views/intervals/intervals_connection_section.h"
#include "views/polar/polar_history_import_dialog.h"

#include <QPointer>

namespace velmora {

// Passes the function itself, not its result, so that the frame can call it again for a new
// language.
OuraIntegrationInfo::OuraIntegrationInfo(std::shared_ptr<IntegrationInfoController> controller,
    IntegrationPageServices services, std::function<void()> onClose, QWidget *parent)
    : BaseIntegrationInfoPage(std::move(controller), std::move(services), std::move(onClose),
        ouraIntegrationInfoConfig, parent)
{
}

ExportImportIntegrationPage::ExportImportIntegrationPage(
    std::shared_ptr<IntegrationInfoController> controller,
    std::shared_ptr<ExportImportController> import, OpenDialog open,
    IntegrationPageServices services, std::function<void()> onClose, ConfigFactory config,
    QWidget *parent)
    : BaseIntegrationInfoPage(
        std::move(controller), std::move(services), std::move(onClose), std::move(config), parent),
      m_import(std::move(import)), m_open(std::move(open))
{
}

// Marks the dialog as open and asks for a rebuild, which empties the progress area; closing the
// dialog reverses both. Does nothing without an import controller or an opener.
void ExportImportIntegrationPage::showHistoricalDataImportDialog()
{
    if (!m_import || !m_open)
        return;
    // Set before m_open runs: if the opener called done straight away, setting it afterwards would
    // leave the flag true and the progress hidden.
    m_dialogOpen = true;
    requestImportProgressRebuild();
    QPointer<ExportImportIntegrationPage> self(this);
    m_open(this, [self] {
        if (!self)
            return;
        self->m_dialogOpen = false;
        self->requestImportProgressRebuild();
    });
}

std::optional<HistoricalImportProgress>
ExportImportIntegrationPage::historicalImportProgress() const
{
    // The open dialog shows the run itself.
    if (!m_import || m_dialogOpen)
        return std::nullopt;
    HistoricalImportProgress state;
    state.isImporting = m_import->isImporting();
    // An empty text leaves statusText unset, so the frame can tell "no text" from a text to show.
    if (!m_import->importStatusText().isEmpty())
        state.statusText = m_import->importStatusText();
    state.progress = m_import->importProgress();
    return state;
}

// The pointer is not owned by the caller; m_import keeps the object alive as long as the page. It
// is null when there is no import.
QObject *ExportImportIntegrationPage::historicalImportSource() const
{
    return m_import.get();
}

// The import controller is copied into both the base argument and the opener, not moved: arguments
// are evaluated in no fixed order, so a move could leave the opener with an empty pointer.
PolarIntegrationInfo::PolarIntegrationInfo(std::shared_ptr<IntegrationInfoController> controller,
    std::shared_ptr<PolarIntegrationInfoController> import, IntegrationPageServices services,
    std::function<void()> onClose, QWidget *parent)
    : ExportImportIntegrationPage(
        std::move(controller), import,
        [import](QWidget *context, std::function<void()> done) {
            // A null import is not dereferenced here, because showHistoricalDataImportDialog()
            // returns before calling the opener.
            showPolarHistoryImportDialog(context, *import, std::move(done));
        },
        std::move(services), std::move(onClose), [] { return PolarIntegrationInfoConfig(); },
        parent)
{
}

// Built like the Polar page. The configuration is converted to its base type when the factory
// returns it; nothing is lost, since the derived class adds no fields.
GarminIntegrationInfo::GarminIntegrationInfo(std::shared_ptr<IntegrationInfoController> controller,
    std::shared_ptr<GarminIntegrationInfoController> import, IntegrationPageServices services,
    std::function<void()> onClose, QWidget *parent)
    : ExportImportIntegrationPage(
        std::move(controller), import,
        [import](QWidget *context, std::function<void()> done) {
            showGarminHistoryImportDialog(context, *import, std::move(done));
        },
        std::move(services), std::move(onClose), [] { return GarminIntegrationInfoConfig(); },
        parent)
{
}

// m_section is set only after the base constructor has finished, and a virtual call made inside
// that constructor would not reach this class's buildConnectionSection().
IntervalsIntegrationInfoPage::IntervalsIntegrationInfoPage(
    std::shared_ptr<IntegrationInfoController> controller, SectionFactory section,
    IntegrationPageServices services, std::function<void()> onClose, QWidget *parent)
    : BaseIntegrationInfoPage(
        std::move(controller), std::move(services), std::move(onClose),
        [] { return IntervalsIntegrationInfoConfig(); }, parent),
      m_section(std::move(section))
{
}

// Without a factory the page falls back to the frame's own connection section. Otherwise the
// section gets the browser hook and a way back to the page's manual sync dialog.
QWidget *IntervalsIntegrationInfoPage::buildConnectionSection(QWidget *parent)
{
    if (!m_section)
        return BaseIntegrationInfoPage::buildConnectionSection(parent);
    QPointer<IntervalsIntegrationInfoPage> self(this);
    IntervalsConnectionSectionHooks hooks;
    hooks.openUrl = services().openUrl;
    // The section's widget argument is ignored, as the dialog is opened through the page.
    hooks.manualSync = [self](QWidget *) {
        if (self)
            self->showManualSyncDialog();
    };
    return m_section(std::move(hooks), parent);
}

} // namespace velmora

#include "moc_integration_pages.cpp"
