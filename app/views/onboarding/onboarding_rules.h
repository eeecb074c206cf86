#pragma once

#include "stores/settings/models/athlete_settings.h"

#include <QSet>
#include <QString>

namespace velmora {

/// The onboarding's five heart-rate zones of a maximum heart rate M: 0 to 65 %, 66 to 75 %, 76 to
/// 85 %, 86 to 95 % and 96 % to M, each bound rounded on its own (halves away from zero), so M =
/// 180 gives 0-117, 119-135, 137-153, 155-171, 173-180. All zones are red.
ZoneList<HeartRateZone> onboardingHeartRateZones(int64_t maxHeartRate);

/// True while the wizard must be the only screen: the profile has loaded, onboarding is not
/// completed and maximum heart rate, FTP and speed unit still equal the defaults.
bool isOnboardingRequiredFor(const AthleteSettings &profile, bool isLoaded);

/// The profile completion stores. A profile completed before (the wizard opened again from the
/// welcome dialog) keeps its heart-rate zones unless the maximum heart rate changed, and its
/// pace zones unless the unit changed; a first run always takes the computed zones.
AthleteSettings completedProfile(
    const AthleteSettings &profile, int64_t maxHeartRate, int64_t ftp, SpeedUnit unit);

/// The step count the progress header shows: the step clamped into 1 to 6.
int onboardingProgressStep(int currentStep);

/// The sign-in step's message for an error text (lower-cased, first match).
QString mapOnboardingSignInError(const QString &errorText);

/// The integrations the template dashboards filter on: the training source and the recovery
/// source among the connected ones (by name), each empty when none of its kind is connected, so
/// that the dashboard shows what was imported instead.
struct TemplateIntegrations
{
    QString training;
    QString recovery;
};
TemplateIntegrations templateIntegrationsFor(const QSet<QString> &connected);

} // namespace velmora
