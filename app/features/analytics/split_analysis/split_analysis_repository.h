#pragma once

#include "features/analytics/split_analysis/split_analysis.h"

#include <QStringList>

#include <map>

namespace velmora {

class DuckDBService;

/// Split analyses of stored sessions, from their samples in the sample store.
class SplitAnalysisRepository
{
public:
    /// speedToMetresPerSecond converts the store's speed unit (km/h: 1 / 3.6).
    explicit SplitAnalysisRepository(
        DuckDBService &service, double speedToMetresPerSecond = 1.0 / 3.6);

    std::optional<SplitAnalysis> getSplitForSession(const QString &sessionId);
    /// Sessions without a valid split are absent.
    std::map<QString, SplitAnalysis> getSplitsForSessions(const QStringList &sessionIds);

private:
    DuckDBService &m_service;
    double m_speedToMps;
};

} // namespace velmora
