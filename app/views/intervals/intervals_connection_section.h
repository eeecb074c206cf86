// The intervals.icu connection section, its credentials dialog and the start-up registration of
// its controller (also as the wizard's intervals.icu link).
#pragma once

#include "core/foundation/common/queued_once.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

namespace velmora {

class IntegrationConnectionStatusCard;
class IntervalsIntegrationInfoController;

/// What the section needs of the window and of the page around it.
struct IntervalsConnectionSectionHooks
{
    /// Opens a page in the browser.
    std::function<bool(const QUrl &address)> openUrl;
    /// The page frame's range dialog; without one, "Manual Sync" is not shown.
    std::function<void(QWidget *context)> manualSync;
};

/// The intervals.icu settings page of the service, where the user finds the id and the key.
QUrl intervalsSettingsPageUrl();

/// The connection section of the intervals.icu page: the status card with "Disconnect", the
/// connect (or manual sync) button and the box about API keys. Rebuilt on every change of the
/// controller and when the window crosses 850 pixels.
class IntervalsConnectionSection : public QWidget
{
    Q_OBJECT
public:
    IntervalsConnectionSection(std::shared_ptr<IntervalsIntegrationInfoController> controller,
        IntervalsConnectionSectionHooks hooks, QWidget *parent = nullptr);

    IntegrationConnectionStatusCard *statusCard() const { return m_card; }
    bool isMobileForm() const { return m_mobile; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void confirmDisconnect();

    std::shared_ptr<IntervalsIntegrationInfoController> m_controller;
    IntervalsConnectionSectionHooks m_hooks;
    QWidget *m_content = nullptr;
    IntegrationConnectionStatusCard *m_card = nullptr;
    bool m_mobile = false;
    QueuedOnce m_rebuild;
};

} // namespace velmora
