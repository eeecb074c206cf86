#pragma once

#include <QString>

namespace velmora {

class ServiceRegistry;
struct TrainingSession;

/// Opens the details of a session through VelmoraNavigator::to, titled with the session's type:
/// a floating detail window from 850 px, a pushed page below.
void openTrainingSessionDetails(ServiceRegistry &registry, const TrainingSession &session);

/// Opens the details of a stored session by id, titled "Training Session"; the session loads
/// in the background and an unknown id shows the not-found page.
void openTrainingSessionDetailsById(ServiceRegistry &registry, const QString &sessionId);

} // namespace velmora
