/*
 * Gives the descriptions of the catalogue's metrics in English and Finnish as one X-macro list,
 * which VELMORA_TEXTS receives at the end. Entries are grouped by the kind of data they describe:
 * training, sleep, activity, stress and sensing, with the group's name in the identifier after md.
 * Two templates close the list, one for heart rate zones and one for pace zones, and they must be
 * filled before they are shown; the other entries are complete sentences or phrases. Since the
 * English repeats the catalogue's wording, a change to it here has to be made there as well.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// What a metric of the query catalogue holds, as the metric pickers' description pane shows it.
// The English forms are the catalogue's own descriptions, word for word.
namespace velmora::l10n {

// In mdHrZoneN and mdPaceZoneN, %1 is the zone's number and %2 its ordinal word. 1 and "first"
// give exactly the text of mdTrainingHrZone1; in Finnish %2 must be inflected, "ensimmäisellä" and
// not "ensimmäinen". Reword a template and its zone 1 entry together. Data values such as
// long_sleep, recovery or bike_computer stay untranslated in the Finnish, because users filter by
// them, while formats are localised: 1.4 becomes 1,4 and YYYY-MM-DD becomes VVVV-KK-PP. Signs
// carry meaning: with CTL 60 and ATL 75, the balance is -15 and the ratio 1.25.
#define VELMORA_METRIC_DESCRIPTION_TEXTS(X)                                                              \
    X(mdTrainingDistance, u"Total distance covered", u"Kuljettu kokonaismatka")                          \
    X(mdTrainingType, u"Training session type", u"Harjoituksen laji")                                    \
    X(mdTrainingStartTimeUtcOffset, u"UTC offset in seconds at the start of the training session",       \
        u"UTC-poikkeama sekunteina harjoituksen alussa")                                                 \
    X(mdTrainingVo2Max, u"VO2 Max estimate from this training session",                                  \
        u"Harjoituksesta arvioitu VO2 max")                                                              \
    X(mdTrainingHrPaceFactor, u"Heart rate to pace efficiency factor (pace per bpm)",                    \
        u"Sykkeen ja vauhdin tehokkuuskerroin (vauhti lyöntiä kohden)")                                  \
    X(mdTrainingHrPowerFactor, u"Heart rate to power efficiency factor (watts per bpm)",                 \
        u"Sykkeen ja tehon tehokkuuskerroin (wattia lyöntiä kohden)")                                    \
    X(mdTrainingDecoupling, u"Efficiency decoupling percentage (early vs late session)",                 \
        u"Tehokkuuden irtoaminen prosentteina (harjoituksen alku ja loppu)")                             \
    X(mdTrainingRunningEconomy, u"Running economy proxy based on pace and heart rate",                   \
        u"Juoksun taloudellisuuden arvio vauhdin ja sykkeen perusteella")                                \
    X(mdTrainingSplitType,                                                                               \
        u"Split type: negative (faster second half), positive (slower second half), or even "            \
        u"split",                                                                                        \
        u"Puoliskojen jako: negatiivinen (toinen puolisko nopeampi), positiivinen (toinen "              \
        u"puolisko hitaampi) tai tasainen")                                                              \
    X(mdTrainingSplitDifferencePercent,                                                                  \
        u"Percentage difference between first and second half pace/speed. Negative = better "            \
        u"pacing (faster second half)",                                                                  \
        u"Ensimmäisen ja toisen puoliskon vauhdin tai nopeuden ero prosentteina. Negatiivinen = "       \
        u"parempi vauhdinjako (toinen puolisko nopeampi)")                                               \
    X(mdTrainingOptimalHrZoneMin,                                                                        \
        u"Optimal heart rate zone minimum (bpm) based on historical efficiency",                         \
        u"Parhaan sykealueen alaraja (bpm) aiemman tehokkuuden perusteella")                             \
    X(mdTrainingOptimalHrZoneMax,                                                                        \
        u"Optimal heart rate zone maximum (bpm) based on historical efficiency",                         \
        u"Parhaan sykealueen yläraja (bpm) aiemman tehokkuuden perusteella")                             \
    X(mdTrainingHrZone1,                                                                                 \
        u"HR zone 1. This is the duration of time in the first HR zone. You can set your custom "        \
        u"HR zone limits in the settings page.",                                                         \
        u"Sykealue 1. Aika, joka vietettiin ensimmäisellä sykealueella. Omat sykealueiden rajat "      \
        u"voi asettaa "                                                                                  \
        u"asetuksissa.")                                                                                 \
    X(mdTrainingPaceZone1,                                                                               \
        u"Pace zone 1. This is the duration of time in the first pace zone. You can set your "           \
        u"custom pace zone limits in the settings page.",                                                \
        u"Vauhtialue 1. Aika, joka vietettiin ensimmäisellä vauhtialueella. Omat vauhtialueiden "      \
        u"rajat voi "                                                                                    \
        u"asettaa asetuksissa.")                                                                         \
    X(mdTrainingPrimaryBenefit,                                                                          \
        u"Primary benefit of the training session, type is a category (string) like 'recovery'. "        \
        u"Can be found from garmin connect with the same name.",                                         \
        u"Harjoituksen päävaikutus, luokka (teksti) kuten 'recovery'. Löytyy Garmin Connectista "     \
        u"samalla nimellä.")                                                                             \
    X(mdTrainingExerciseLoad,                                                                            \
        u"Exercise load of the training session as a number. Can be found from garmin connect "          \
        u"with the same name.",                                                                          \
        u"Harjoituksen kuormitus lukuna. Löytyy Garmin Connectista samalla nimellä.")                    \
    X(mdTrainingAerobicTrainingEffect,                                                                   \
        u"Aerobic training effect of the training session as a number like 1.4. Can be found "           \
        u"from garmin connect with the same name.",                                                      \
        u"Harjoituksen aerobinen vaikutus lukuna, kuten 1,4. Löytyy Garmin Connectista samalla "        \
        u"nimellä.")                                                                                     \
    X(mdTrainingCardioLoad, u"The Polar Cardio Load of the training session as a numeric value",         \
        u"Harjoituksen Polar-sydänkuormitus (Cardio Load) lukuna")                                       \
    X(mdTrainingMuscleLoad,                                                                              \
        u"The Polar Muscle Load of the training session as a numeric value. Muscle load is not "         \
        u"available for all devices or session types.",                                                  \
        u"Harjoituksen Polar-lihaskuormitus (Muscle Load) lukuna. Lihaskuormitusta ei ole "              \
        u"kaikille laitteille tai lajeille.")                                                            \
    X(mdTrainingPerceivedLoad,                                                                           \
        u"The Polar Perceived Load of the training session as a numeric value. Perceived load is "       \
        u"the value you can insert through Polar Flow.",                                                 \
        u"Harjoituksen Polar-koettu kuormitus (Perceived Load) lukuna. Koetun kuormituksen voi "         \
        u"syöttää Polar Flow'ssa.")                                                                      \
    X(mdTrainingRpe,                                                                                     \
        u"The Polar RPE of the training session as a categorical value. User RPE is the value "          \
        u"you can insert through Polar Flow.",                                                           \
        u"Harjoituksen Polar-RPE luokkana. Käyttäjän RPE:n voi syöttää Polar Flow'ssa.")                 \
    X(mdTrainingDeviceName,                                                                              \
        u"The device product name used to record the training session (e.g. Fenix 8, Forerunner "        \
        u"965, Vantage V2)",                                                                             \
        u"Harjoituksen tallentaneen laitteen nimi (esim. Fenix 8, Forerunner 965, Vantage V2)")          \
    X(mdTrainingDeviceManufacturer, u"The device manufacturer (e.g. Garmin, Polar, Apple)",              \
        u"Laitteen valmistaja (esim. Garmin, Polar, Apple)")                                             \
    X(mdTrainingDeviceType, u"The type of device used (e.g. watch, bike_computer, phone)",               \
        u"Käytetyn laitteen tyyppi (esim. watch, bike_computer, phone)")                                 \
    X(mdTrainingHrZones, u"Time spent in heart rate zones", u"Sykealueilla vietetty aika")               \
    X(mdTrainingPositionSamples, u"The GPS route of the training session",                               \
        u"Harjoituksen GPS-reitti")                                                                      \
    X(mdTrainingStanceTimeSamples, u"Ground contact time samples during training (milliseconds)",        \
        u"Maakosketusajan näytteet harjoituksen aikana (millisekuntia)")                                 \
    X(mdTrainingStanceTimeBalanceSamples,                                                                \
        u"Stance time balance samples (left-right symmetry percentage)",                                 \
        u"Maakosketusajan tasapainon näytteet (vasemman ja oikean symmetria prosentteina)")              \
    X(mdTrainingVerticalOscillationSamples,                                                              \
        u"Vertical oscillation samples during training (millimeters)",                                   \
        u"Pystysuuntaisen liikkeen näytteet harjoituksen aikana (millimetriä)")                          \
    X(mdTrainingStrideLengthSamples, u"Stride length samples during training (meters)",                  \
        u"Askelpituuden näytteet harjoituksen aikana (metriä)")                                          \
    X(mdTrainingLeftRightBalanceSamples,                                                                 \
        u"Left/right power balance samples during training (percentage)",                                \
        u"Tehon vasen–oikea-tasapainon näytteet harjoituksen aikana (prosenttia)")                       \
    X(mdTrainingTorqueEffectivenessSamples,                                                              \
        u"Torque effectiveness samples during training (percentage)",                                    \
        u"Vääntötehokkuuden näytteet harjoituksen aikana (prosenttia)")                                  \
    X(mdTrainingPedalSmoothnessSamples, u"Pedal smoothness samples during training (percentage)",        \
        u"Polkimen tasaisuuden näytteet harjoituksen aikana (prosenttia)")                               \
    X(mdTrainingEffortScore, u"Total effort score for the session (TSS/TRIMP/RSS based on sport)",       \
        u"Harjoituksen kokonaisrasitus (TSS/TRIMP/RSS lajin mukaan)")                                    \
    X(mdTrainingTss, u"Training Stress Score (power-based effort)",                                      \
        u"Harjoituksen rasituspisteet (TSS, tehoon perustuva rasitus)")                                  \
    X(mdTrainingTrimp, u"Training Impulse (heart rate-based effort)",                                    \
        u"Harjoitusimpulssi (TRIMP, sykkeeseen perustuva rasitus)")                                      \
    X(mdTrainingRss, u"Running Stress Score (pace-based effort)",                                        \
        u"Juoksun rasituspisteet (RSS, vauhtiin perustuva rasitus)")                                     \
    X(mdTrainingAtl, u"Acute Training Load (7-day exponential moving average)",                          \
        u"Akuutti kuormitus (ATL, 7 päivän eksponentiaalinen liukuva keskiarvo)")                        \
    X(mdTrainingCtl, u"Chronic Training Load (42-day exponential moving average)",                       \
        u"Krooninen kuormitus (CTL, 42 päivän eksponentiaalinen liukuva keskiarvo)")                     \
    X(mdTrainingTsb, u"Training Stress Balance (CTL - ATL, indicates form)",                             \
        u"Kuormitustasapaino (TSB, CTL - ATL, kertoo kunnosta)")                                         \
    X(mdTrainingAcwr, u"Acute/Chronic Workload Ratio (ATL/CTL, injury risk indicator)",                  \
        u"Akuutin ja kroonisen kuormituksen suhde (ATL/CTL, loukkaantumisriskin osoitin)")               \
    X(mdSleepTotalTimeInBed, u"Total time in bed (includes awake time during sleep period)",             \
        u"Kokonaisaika sängyssä (sisältää valveillaoloajan unijakson aikana)")                           \
    X(mdSleepStartTimeFromMidnightHours, u"Start time from midnight in whole hours",                     \
        u"Alkamisaika keskiyöstä kokonaisina tunteina")                                                  \
    X(mdSleepLatency, u"The duration of time it takes to fall asleep",                                   \
        u"Aika, joka kuluu nukahtamiseen")                                                               \
    X(mdSleepType,                                                                                       \
        u"Sleep type, e.g: long_sleep (a night of sleep), sleep or rest. When you want to view "         \
        u"only full nights sleeps and not naps, filter for long_sleep.",                                 \
        u"Unen tyyppi, esim. long_sleep (yöuni), sleep tai rest. Kun haluat nähdä vain "              \
        u"kokonaiset yöunet ilman päiväunia, suodata arvolla long_sleep.")                               \
    X(mdSleepProviderKey,                                                                                \
        u"Stable provider identifier built from integration and source metadata",                        \
        u"Pysyvä lähteen tunniste, joka muodostetaan integraatiosta ja lähteen tiedoista")               \
    X(mdSleepProviderLabel,                                                                              \
        u"Human-readable sleep provider label, for example Apple Health / Apple Watch",                  \
        u"Luettava unen lähteen nimi, esimerkiksi Apple Health / Apple Watch")                           \
    X(mdSleepWeekday, u"Weekday as a string", u"Viikonpäivä tekstinä")                                   \
    X(mdSleepCalendarDate,                                                                               \
        u"Calendar date (YYYY-MM-DD) for the sleep record; matches the day of sleep.date",               \
        u"Unijakson kalenteripäivä (VVVV-KK-PP); sama kuin sleep.date-päivä")                            \
    X(mdSleepStartTimeOffsetInSeconds, u"Time offset from UTC in seconds when sleep started",            \
        u"Aikapoikkeama UTC:stä sekunteina unen alkaessa")                                               \
    X(mdSleepOverallSleepScoreQualifier,                                                                 \
        u"Overall sleep score qualifier (e.g., excellent, good, fair, poor)",                            \
        u"Unen kokonaispisteiden arvio (esim. excellent, good, fair, poor)")                             \
    X(mdSleepSleepScoreDuration, u"Sleep score duration component qualifier",                            \
        u"Unipisteiden keston osa-arvio")                                                                \
    X(mdSleepNightlyRechargeStatus,                                                                      \
        u"Nightly recharge status, a measure of the body's ability to recharge during sleep",            \
        u"Yön palautumisen tila, mittaa kehon kykyä palautua unen aikana")                               \
    X(mdSleepAnsCharge,                                                                                  \
        u"ANS (autonomic nervous system) charge, a measure of the body's ability to recharge "           \
        u"during sleep",                                                                                 \
        u"ANS-lataus (autonominen hermosto), mittaa kehon kykyä palautua unen aikana")                   \
    X(mdSleepSleepGoal, u"Sleep goal in seconds", u"Unitavoite sekunteina")                              \
    X(mdSleepSleepRating, u"User's rating of sleep quality", u"Käyttäjän arvio unen laadusta")           \
    X(mdSleepPeriod, u"Sleep period identifier", u"Unijakson tunniste")                                  \
    X(mdSleepHypnogram, u"Hypnogram, the sleep stages of a given days sleep",                            \
        u"Hypnogrammi, päivän unen univaiheet")                                                          \
    X(mdSleepSleepPhase, u"Sleep phase data (5-minute intervals)",                                       \
        u"Univaiheiden tiedot (5 minuutin välein)")                                                      \
    X(mdSleepMovement, u"Movement data during sleep (30-second intervals)",                              \
        u"Liike unen aikana (30 sekunnin välein)")                                                       \
    X(mdActivityDuration, u"Total activity duration in seconds",                                         \
        u"Aktiivisuuden kokonaiskesto sekunteina")                                                       \
    X(mdActivityActiveTime, u"Active time in seconds", u"Aktiivinen aika sekunteina")                    \
    X(mdActivityActiveTimeMinutes, u"Total active time duration during the day in minutes",              \
        u"Päivän aktiivinen kokonaisaika minuutteina")                                                   \
    X(mdActivityHeartRateCount, u"Daily Active Heart Rate Sample Count",                                 \
        u"Päivän aktiivisen sykkeen näytteiden määrä")                                                   \
    X(mdActivityTargetMeters,                                                                            \
        u"Equivalent walking distance meters to gain from activity for a day",                           \
        u"Päivän aktiivisuudesta kertyvä kävelymatkaa vastaava määrä metreinä")                          \
    X(mdActivityHrSamples, u"Continuous (24/7) heart rate data", u"Jatkuva (24/7) syketieto")            \
    X(mdActivityClass5min, u"Activity class data (5-minute intervals)",                                  \
        u"Aktiivisuusluokat (5 minuutin välein)")                                                        \
    X(mdActivityStepSamples, u"Step samples during the day for a given time interval",                   \
        u"Päivän askelnäytteet annetulta aikaväliltä")                                                   \
    X(mdActivityZoneSamples, u"Zone samples during the day for a given time interval",                   \
        u"Päivän aluenäytteet annetulta aikaväliltä")                                                    \
    X(mdActivityDate, u"Activity date", u"Aktiivisuuden päivä")                                          \
    X(mdStressStressHigh, u"Duration of high stress periods in seconds",                                 \
        u"Korkean stressin jaksojen kesto sekunteina")                                                   \
    X(mdStressDaySummary, u"Textual summary of the days stress",                                         \
        u"Tekstimuotoinen yhteenveto päivän stressistä")                                                 \
    X(mdStressResilienceLevel, u"The resilience level of the day as a text representation",              \
        u"Päivän palautumiskyvyn taso tekstinä")                                                         \
    X(mdStressVeryLowLevel, u"Very low stress level duration", u"Hyvin matalan stressin kesto")          \
    X(mdStressStartTimeOffsetInSeconds, u"UTC offset in seconds when stress data started",               \
        u"UTC-poikkeama sekunteina stressitietojen alkaessa")                                            \
    X(mdStressFatigue, u"Fatigue level from Intervals.icu wellness data (self-reported)",                \
        u"Väsymys Intervals.icu:n hyvinvointitiedoista (itse ilmoitettu)")                               \
    X(mdStressSoreness, u"Soreness level from Intervals.icu wellness data (self-reported)",              \
        u"Lihasarkuus Intervals.icu:n hyvinvointitiedoista (itse ilmoitettu)")                           \
    X(mdStressMood, u"Mood description from Intervals.icu wellness data (self-reported)",                \
        u"Mieliala Intervals.icu:n hyvinvointitiedoista (itse ilmoitettu)")                              \
    X(mdSensingVo2Max, u"Maximum oxygen consumption, the higher the better",                             \
        u"Maksimaalinen hapenottokyky, mitä suurempi sen parempi")                                       \
    X(mdSensingCardiovascularAge,                                                                        \
        u"Estimated cardiovascular age, if below actual age, you are in good shape",                     \
        u"Arvioitu sydän- ja verisuoniston ikä; jos se on todellista ikää pienempi, olet hyvässä " \
        u"kunnossa")                                                                                     \
    X(mdSensingBreathingDisturbanceIndex, u"Breathing disturbance index, the lower the better",          \
        u"Hengityshäiriöindeksi, mitä pienempi sen parempi")                                             \
    X(mdSensingHrvSdnn, u"Heart Rate Variability SDNN (standard deviation of NN intervals)",             \
        u"Sykevälivaihtelu SDNN (NN-välien keskihajonta)")                                               \
    X(mdSensingHeartRateVariabilityMs, u"Heart rate variability in milliseconds",                        \
        u"Sykevälivaihtelu millisekunteina")                                                             \
    X(mdSensingRecordingTimeDeltaMilliseconds, u"Recording time delta in milliseconds",                  \
        u"Tallennusajan ero millisekunteina")                                                            \
    X(mdHrZoneN,                                                                                         \
        u"HR zone %1. This is the duration of time in the %2 HR zone. You can set your custom HR "       \
        u"zone limits in the settings page.",                                                            \
        u"Sykealue %1. Aika, joka vietettiin %2 sykealueella. Omat sykealueiden rajat voi "              \
        u"asettaa asetuksissa.")                                                                         \
    X(mdPaceZoneN,                                                                                       \
        u"Pace zone %1. This is the duration of time in the %2 pace zone. You can set your "             \
        u"custom pace zone limits in the settings page.",                                                \
        u"Vauhtialue %1. Aika, joka vietettiin %2 vauhtialueella. Omat vauhtialueiden rajat voi "        \
        u"asettaa asetuksissa.")

// Hands over the whole list under the group name metricDescriptionTexts. Only the macro's name is
// passed, so the entries expand when X is supplied, and an error in one entry, such as a missing
// comma between the two languages, tends to be reported at this line instead of at the entry. A
// missing comma there would join the English and Finnish literals into one argument and leave X
// one short. The last entry above ends without a backslash, which is what ends the #define before
// this line; an entry added after it needs the backslash moved along.
VELMORA_TEXTS(metricDescriptionTexts, VELMORA_METRIC_DESCRIPTION_TEXTS)

} // namespace velmora::l10n
