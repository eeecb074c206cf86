#pragma once

#include "features/integrations/export_import_controller.h"
#include "features/integrations/polar/history_file_parsing/polar_history_data_parse_and_save.h"

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

class ServiceRegistry;

enum class PolarHistoryImportError { noFileSelected };

/// The Polar export import's state: the dialog's selections and the running or last import.
/// One for the process, registered at start-up, so an import outlives its dialog.
class PolarIntegrationInfoController : public ExportImportController
{
    Q_OBJECT
public:
    /// Builds the run's services on the interface thread; the run itself uses them on a worker.
    using ServicesFactory = std::function<PolarHistoryImportServices()>;

    PolarIntegrationInfoController(ServicesFactory services, NoticeSink notices,
        const Clock &clock = Clock::system(), QObject *parent = nullptr);

    const PolarIntegration &integration() const { return m_integration; }

    bool importActivity = true;
    bool importTrainingSessions = true;
    bool importHeartRate247 = true;
    bool importSleepData = true;

    std::optional<PolarHistoryImportError> importError() const
    {
        return noFileSelected() ? std::optional(PolarHistoryImportError::noFileSelected)
                                : std::nullopt;
    }

    int kindCount() const override { return 4; }
    /// The kinds the checkboxes ask for, in the driver's order; sleep brings the 24/7 heart
    /// rate along.
    std::vector<PolarHistoryFileType> selectedKinds() const;
    /// The range the driver gets: none when every date is taken.
    PolarImportRange importRange() const;
    void importHistoricalData() override;

    /// The summary of a run's counts, or none when none of its kinds was counted.
    static std::optional<QString> summaryOf(const PolarImportCounts &counts);
    /// Whether the run stored anything that was not there before.
    static bool foundNewData(const PolarImportCounts &counts);

protected:
    bool &kindFlag(int index) override;
    const AvailableIntegration &syncIntegration() const override { return m_integration; }

private:
    ServicesFactory m_services;
    PolarIntegration m_integration;
};

/// Registers the one controller over the registry's stores and toaster sink.
void registerPolarHistoryImport(
    ServiceRegistry &registry, PolarIntegrationInfoController::NoticeSink notices);

} // namespace velmora
