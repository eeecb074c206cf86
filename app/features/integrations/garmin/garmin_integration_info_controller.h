#pragma once

#include "features/integrations/export_import_controller.h"
#include "features/integrations/garmin/history_file_parsing/garmin_history_data_parse_and_save.h"

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

class ServiceRegistry;

enum class GarminHistoryImportError { noFileSelected };

using GarminImportNotice = ImportNotice;

/// The Garmin export import's state: the dialog's selections and the running or last import.
/// One for the process, registered at start-up, so an import outlives its dialog.
class GarminIntegrationInfoController : public ExportImportController
{
    Q_OBJECT
public:
    /// Builds the run's services on the interface thread; the run itself uses them on a worker.
    using ServicesFactory = std::function<GarminHistoryImportServices()>;

    GarminIntegrationInfoController(ServicesFactory services, NoticeSink notices,
        const Clock &clock = Clock::system(), QObject *parent = nullptr);

    const GarminIntegration &integration() const { return m_integration; }

    bool importTrainingSessions = true;
    bool importDailyActivity = false;
    bool importHeartRateZones = false;
    bool importPowerZones = false;
    bool importSleepData = false;

    std::optional<GarminHistoryImportError> importError() const
    {
        return noFileSelected() ? std::optional(GarminHistoryImportError::noFileSelected)
                                : std::nullopt;
    }

    /// A setter of a selection; tells the dialog to redraw.
    void setSelection(const std::function<void(GarminIntegrationInfoController &)> &change);
    int kindCount() const override { return 5; }
    /// The kinds the checkboxes ask for, in the driver's order.
    std::vector<GarminHistoryFileType> selectedKinds() const;
    void importHistoricalData() override;

    /// The summary of a run's counts ("" when nothing was stored).
    static QString summaryOf(const GarminImportCounts &counts);
    /// Whether the run stored anything that was not there before.
    static bool foundNewData(const GarminImportCounts &counts);

protected:
    bool &kindFlag(int index) override;
    const AvailableIntegration &syncIntegration() const override { return m_integration; }

private:
    ServicesFactory m_services;
    GarminIntegration m_integration;
};

/// Registers the one controller over the registry's stores and toaster sink.
void registerGarminHistoryImport(
    ServiceRegistry &registry, GarminIntegrationInfoController::NoticeSink notices);

} // namespace velmora
