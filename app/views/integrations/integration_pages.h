// Each integration's page over the shared frame.
#pragma once

#include "views/integrations/base_integration_info_page.h"

#include <functional>
#include <memory>

namespace velmora {

class GarminIntegrationInfoController;
class IntervalsConnectionSection;
struct IntervalsConnectionSectionHooks;

/// The Oura page: the frame with the Oura configuration, built anew each time.
class OuraIntegrationInfo final : public BaseIntegrationInfoPage
{
    Q_OBJECT
public:
    OuraIntegrationInfo(std::shared_ptr<IntegrationInfoController> controller,
        IntegrationPageServices services, std::function<void()> onClose, QWidget *parent = nullptr);
};

/// The Polar page. Its export import has no dialog in this build, so "Import History" is not
/// offered; the section's texts and link are.
class PolarIntegrationInfo final : public BaseIntegrationInfoPage
{
    Q_OBJECT
public:
    PolarIntegrationInfo(std::shared_ptr<IntegrationInfoController> controller,
        IntegrationPageServices services, std::function<void()> onClose, QWidget *parent = nullptr);
};

/// The Garmin page: "Import History" opens the export import dialog, and a running import shows
/// its text and bar in the section while the dialog is closed.
class GarminIntegrationInfo final : public BaseIntegrationInfoPage
{
    Q_OBJECT
public:
    GarminIntegrationInfo(std::shared_ptr<IntegrationInfoController> controller,
        std::shared_ptr<GarminIntegrationInfoController> import, IntegrationPageServices services,
        std::function<void()> onClose, QWidget *parent = nullptr);

    void showHistoricalDataImportDialog() override;

protected:
    bool hasHistoricalImportDialog() const override { return m_import != nullptr; }
    std::optional<HistoricalImportProgress> historicalImportProgress() const override;
    QObject *historicalImportSource() const override;

private:
    std::shared_ptr<GarminIntegrationInfoController> m_import;
    bool m_dialogOpen = false;
};

/// The intervals.icu page: the frame with the API-key connection section, whose "Manual Sync"
/// opens the frame's range dialog.
class IntervalsIntegrationInfoPage final : public BaseIntegrationInfoPage
{
    Q_OBJECT
public:
    using SectionFactory = std::function<IntervalsConnectionSection *(
        IntervalsConnectionSectionHooks hooks, QWidget *parent)>;

    IntervalsIntegrationInfoPage(std::shared_ptr<IntegrationInfoController> controller,
        SectionFactory section, IntegrationPageServices services, std::function<void()> onClose,
        QWidget *parent = nullptr);

protected:
    QWidget *buildConnectionSection(QWidget *parent) override;

private:
    SectionFactory m_section;
};

} // namespace velmora
