#pragma once

#include "core/foundation/l10n/app_localizations.h"

// Texts of the daily activity views.
namespace velmora::l10n {

/// The word before the date in an activity page's title.
inline constexpr LocalizedText activityPageTitle {"activity", u"Activity", u"Aktiivisuus"};

/// Every text of this area, for the catalogue's listing.
inline constexpr const LocalizedText *activityTexts[] = {
    &activityPageTitle,
};

#define VELMORA_ACTIVITY_VIEW_TEXTS(X)                                                             \
    X(actSummary, u"Activity Summary", u"Aktiivisuuden yhteenveto")                                \
    X(actStepsLower, u"steps", u"askeleet")                                                        \
    X(actCaloriesTotal, u"Calories Total", u"Kalorit yhteensä")                                    \
    X(actScore, u"Score", u"Pisteet")                                                              \
    X(actNoClassData, u"No activity class data available", u"Aktiivisuusluokista ei ole tietoja")  \
    X(actClasses, u"Activity Classes", u"Aktiivisuusluokat")                                       \
    X(actUnknown, u"Unknown", u"Tuntematon")                                                       \
    X(actClassTip, u"Activity: %1", u"Aktiivisuus: %1")                                            \
    X(actActivityScore, u"Activity Score", u"Aktiivisuuspisteet")                                  \
    X(actSteps, u"Steps", u"Askeleet")                                                             \
    X(actCalories, u"Calories", u"Kalorit")                                                        \
    X(actDistance, u"Distance", u"Matka")                                                          \
    X(actStepsSummary, u"STEPS SUMMARY", u"ASKELTEN YHTEENVETO")                                   \
    X(actDailySteps, u"Daily Steps", u"Päivän askeleet")                                           \
    X(actCaloriesSummary, u"CALORIES SUMMARY", u"KALORIEN YHTEENVETO")                             \
    X(actTotalCalories, u"Total Calories", u"Kalorit yhteensä")                                    \
    X(actActiveCalories, u"Active Calories", u"Aktiiviset kalorit")                                \
    X(actAverageMet, u"Average MET", u"Keskimääräinen MET")                                        \
    X(actTimeDistribution, u"ACTIVITY TIME DISTRIBUTION", u"AKTIIVISUUDEN AJANJAKAUMA")            \
    X(actHighActivity, u"High Activity", u"Korkea aktiivisuus")                                    \
    X(actMediumActivity, u"Medium Activity", u"Kohtalainen aktiivisuus")                           \
    X(actLowActivity, u"Low Activity", u"Matala aktiivisuus")                                      \
    X(actSedentary, u"Sedentary", u"Paikallaanolo")                                                \
    X(actResting, u"Resting", u"Lepo")                                                             \
    X(actNonWear, u"Non-wear", u"Ei käytössä")                                                     \
    X(actLow, u"Low", u"Matala")                                                                   \
    X(actMedium, u"Medium", u"Kohtalainen")                                                        \
    X(actHigh, u"High", u"Korkea")                                                                 \
    X(actInactivityAlerts, u"Inactivity Alerts", u"Passiivisuushälytykset")                        \
    X(actClassesHeading, u"ACTIVITY CLASSES", u"AKTIIVISUUSLUOKAT")                                \
    X(actFullScreen, u"Full Screen", u"Koko näyttö")                                               \
    X(actLoadError, u"Error loading activity data", u"Aktiivisuustietojen lataaminen epäonnistui") \
    X(actNoData, u"No activity data found", u"Aktiivisuustietoja ei löytynyt")                     \
    X(actManySources, u"Multiple activity data sources found for this date",                       \
        u"Tälle päivälle löytyi aktiivisuustietoja useasta lähteestä")                             \
    X(actNoDataFor, u"No activity data found for %1", u"Aktiivisuustietoja ei löytynyt: %1")       \
    X(actNoDataForIn, u"No activity data found for %1 in %2",                                      \
        u"Aktiivisuustietoja ei löytynyt: %1, %2")                                                 \
    X(actSourceTitle, u"%1 Activity Data", u"%1: aktiivisuustiedot")                               \
    X(actSourceSubtitle, u"Score: %1 | Steps: %2 | Calories: %3",                                  \
        u"Pisteet: %1 | Askeleet: %2 | Kalorit: %3")                                               \
    X(actSourcePageTitle, u"%1 Activity Details", u"%1: aktiivisuuden tiedot")

VELMORA_TEXTS(activityViewTexts, VELMORA_ACTIVITY_VIEW_TEXTS)

} // namespace velmora::l10n
