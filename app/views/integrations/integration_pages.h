// Each integration's page over the shared frame.
#pragma once

#include "views/integrations/base_integration_info_page.h"

#include <functional>
#include <memory>

namespace velmora {

class ExportImportController;
class GarminIntegrationInfoController;
class PolarIntegrationInfoController;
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

/// A page whose "Import History" opens an account-export import dialog: a running import shows
/// its text and bar in the section while the dialog is closed.
class ExportImportIntegrationPage : public BaseIntegrationInfoPage
{
    Q_OBJECT
public:
    void showHistoricalDataImportDialog() override;

protected:
    /// Opens the dialog over the page; done runs once it has closed.
    using OpenDialog = std::function<void(QWidget *context, std::function<void()> done)>;

    ExportImportIntegrationPage(std::shared_ptr<IntegrationInfoController> controller,
        std::shared_ptr<ExportImportController> import, OpenDialog open,
        IntegrationPageServices services, std::function<void()> onClose, ConfigFactory config,
        QWidget *parent);

    bool hasHistoricalImportDialog() const override { return m_import != nullptr; }
    std::optional<HistoricalImportProgress> historicalImportProgress() const override;
    QObject *historicalImportSource() const override;

private:
    std::shared_ptr<ExportImportController> m_import;
    OpenDialog m_open;
    bool m_dialogOpen = false;
};

/// The Polar page: "Import History" opens the Polar export import dialog.
class PolarIntegrationInfo final : public ExportImportIntegrationPage
{
    Q_OBJECT
public:
    PolarIntegrationInfo(std::shared_ptr<IntegrationInfoController> controller,
        std::shared_ptr<PolarIntegrationInfoController> import, IntegrationPageServices services,
        std::function<void()> onClose, QWidget *parent = nullptr);
};

/// The Garmin page: "Import History" opens the Garmin export import dialog.
class GarminIntegrationInfo final : public ExportImportIntegrationPage
{
    Q_OBJECT
public:
    GarminIntegrationInfo(std::shared_ptr<IntegrationInfoController> controller,
        std::shared_ptr<GarminIntegrationInfoController> import, IntegrationPageServices services,
        std::function<void()> onClose, QWidget *parent = nullptr);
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
