/*
 * Turns wizard input into profile values, messages and dashboard sources without keeping state
 * between calls. The profile built on completion takes its heart-rate zones from the share table
 * here and carries the completed flag, which makes the check for a required onboarding answer
 * false for that profile.
 */
#include "views/onboarding/onboarding_rules.h"

#include "core/foundation/l10n/texts/onboarding_texts.h"
#include "core/foundation/l10n/texts/sign_in_texts.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace velmora {

ZoneList<HeartRateZone> onboardingHeartRateZones(int64_t maxHeartRate)
{
    // Each bound is its own rounded share of the maximum (halves away from zero), so a beat can
    // lie between two zones; the zone lookup gives such a beat the zone below.
    const auto bound = [maxHeartRate](double share) {
        return int64_t(std::round(double(maxHeartRate) * share));
    };
    const std::pair<double, double> shares[]
        = {{0.0, 0.65}, {0.66, 0.75}, {0.76, 0.85}, {0.86, 0.95}, {0.96, 1.0}};
    ZoneList<HeartRateZone> zones;
    for (size_t i = 0; i < std::size(shares); ++i) {
        // The last zone ends at the maximum itself, with no rounding through double.
        const int64_t upper = i + 1 == std::size(shares) ? maxHeartRate : bound(shares[i].second);
        zones.push_back(makeZone<HeartRateZone>(
            QStringLiteral("Zone %1").arg(i + 1), bound(shares[i].first), upper));
    }
    return zones;
}

bool isOnboardingRequiredFor(const AthleteSettings &profile, bool isLoaded)
{
    if (!isLoaded || profile.onboardingCompleted)
        return false;
    const AthleteSettings defaults = AthleteSettings::defaultSettings();
    // One value off its default is enough to pass: a profile with its own FTP is not sent to the
    // wizard, even with the completed flag unset.
    return profile.maxHeartRate == defaults.maxHeartRate && profile.ftp == defaults.ftp
        && profile.speedUnit == defaults.speedUnit;
}

AthleteSettings completedProfile(
    const AthleteSettings &profile, int64_t maxHeartRate, int64_t ftp, SpeedUnit unit)
{
    AthleteSettingsChanges changes;
    changes.maxHeartRate = maxHeartRate;
    changes.ftp = ftp;
    changes.speedUnit = unit;
    changes.onboardingCompleted = true;
    const bool rerun = profile.onboardingCompleted;
    // Zones left out of changes stay as the profile has them, so zones edited by hand survive a
    // rerun with the same maximum.
    if (!rerun || profile.maxHeartRate != maxHeartRate)
        changes.heartRateZones = onboardingHeartRateZones(maxHeartRate);
    if (!rerun || profile.speedUnit != unit)
        changes.paceZones = AthleteSettings::getDefaultPaceZones(unit);
    return profile.copyWith(changes);
}

int onboardingProgressStep(int currentStep)
{
    // The welcome, step 0, counts as 1, so the header never shows zero.
    return std::clamp(currentStep, 1, 6);
}

QString mapOnboardingSignInError(const QString &errorText)
{
    // Fragments are in lower case because the text is lowered before the search. Row order decides
    // between several matches: a text with both weak_password and connection gets the
    // weak-password message.
    static const std::vector<std::pair<const char *, const LocalizedText *>> rows {
        {"invalid email", &l10n::signInInvalidCredentials},
        {"invalid_credentials", &l10n::signInInvalidCredentials},
        {"email_not_confirmed", &l10n::signInVerifyEmail},
        {"user_disabled", &l10n::onbAccountDisabled},
        {"weak_password", &l10n::onbWeakPassword},
        {"email_already_in_use", &l10n::onbEmailInUse},
        // The way to the service failed: a network error, whatever the operation was.
        {"network", &l10n::signInNetworkError},
        {"connection", &l10n::signInNetworkError},
        {"timeout", &l10n::signInNetworkError},
        {"timed out", &l10n::signInNetworkError},
    };
    const QString text = errorText.toLower();
    for (const auto &[fragment, message] : rows)
        if (text.contains(QLatin1String(fragment)))
            return tx(*message);
    return tx(l10n::onbAuthFailed);
}

TemplateIntegrations templateIntegrationsFor(const QSet<QString> &connected)
{
    // The order of names is the priority, not the order of connecting; no match gives an empty
    // string.
    const auto first = [&connected](std::initializer_list<const char *> names) {
        for (const char *name : names)
            if (connected.contains(QLatin1String(name)))
                return QString::fromLatin1(name);
        return QString();
    };
    // Polar with Oura gives polar for training and oura for recovery; Garmin alone serves as both.
    return {first({"polar", "garmin", "intervals"}), first({"oura", "polar", "garmin"})};
}

} // namespace velmora
