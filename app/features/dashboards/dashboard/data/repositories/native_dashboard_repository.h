#pragma once

#include "core/foundation/logger.h"
#include "features/dashboards/dashboard/data/repositories/abstract_dashboard_repository.h"

#include <QString>

namespace velmora {

/// One JSON file per dashboard in "<settings directory>/dashboards", named "<id>.json". Keeps no
/// cache: every load reads the folder again.
class NativeDashboardRepository final : public AbstractDashboardRepository
{
public:
    explicit NativeDashboardRepository(QString settingsDirectory, Logger &logger = defaultLogger());

    std::vector<Dashboard> loadDashboards() override;
    Result<std::vector<Dashboard>> tryLoadDashboards() override;
    /// Atomic (temporary file and rename). An id that is not a UUID names no file and is refused.
    VoidResult saveSingleDashboard(const Dashboard &dashboard) override;
    bool deleteDashboard(const QString &id) override;

    const QString &settingsDirectory() const { return m_settingsDirectory; }
    QString dashboardsFolder() const;
    QString filePathForId(const QString &id) const;

    static Logger &defaultLogger();

private:
    void warnAboutLegacyFiles();

    QString m_settingsDirectory;
    Logger &m_log;
};

} // namespace velmora
