#pragma once

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/common_texts.h"

namespace velmora::l10n {

#define VELMORA_ATHLETE_TEXTS(X)                                                                         \
    X(athHrSettings, u"Heart Rate Settings", u"Sykeasetukset")                                           \
    X(athMaxHr, u"Max Heart Rate", u"Maksimisyke")                                                       \
    X(athCalculateZones, u"Calculate Zones", u"Laske alueet")                                            \
    X(athHrZones, u"Heart Rate Zones", u"Sykealueet")                                                    \
    X(athAddZone, u"Add Zone", u"Lisää alue")                                                            \
    X(athPowerSettings, u"Power Settings", u"Tehoasetukset")                                             \
    X(athFtp, u"FTP (Functional Threshold Power)", u"FTP (kynnysteho)")                                  \
    X(athWeight, u"Weight (kg)", u"Paino (kg)")                                                          \
    X(athPowerZones, u"Power Zones", u"Tehoalueet")                                                      \
    X(athAddPowerZone, u"Add Power Zone", u"Lisää tehoalue")                                             \
    X(athSpeedUnit, u"Speed Unit", u"Nopeuden yksikkö")                                                  \
    X(athPaceZones, u"Pace Zones", u"Vauhtialueet")                                                      \
    X(athAddPaceZone, u"Add Pace Zone", u"Lisää vauhtialue")                                             \
    X(athThresholds, u"Performance Thresholds", u"Suorituskyvyn kynnysarvot")                            \
    X(athFtpa, u"FTPa (mm:ss /km)", u"FTPa (mm:ss /km)")                                                 \
    X(athLthr, u"LTHR (bpm)", u"LTHR (bpm)")                                                             \
    X(athVo2Max, u"VO2 Max (mL/kg/min)", u"VO2 max (ml/kg/min)")                                         \
    X(athZoneName, u"Zone Name", u"Alueen nimi")                                                         \
    X(athZoneNumberName, u"Zone %1 Name", u"Alueen %1 nimi")                                             \
    X(athLower, u"Lower", u"Alaraja")                                                                    \
    X(athUpper, u"Upper", u"Yläraja")                                                                    \
    X(athLowerPercent, u"Lower (%)", u"Alaraja (%)")                                                     \
    X(athUpperPercent, u"Upper (%)", u"Yläraja (%)")                                                     \
    X(athLowerPace, u"Lower (min:sec)", u"Alaraja (min:s)")                                              \
    X(athUpperPace, u"Upper (min:sec)", u"Yläraja (min:s)")                                              \
    X(athRemoveZone, u"Remove zone", u"Poista alue")                                                     \
    X(athZoneNameLower, u"Zone name", u"Alueen nimi")                                                    \
    X(athEnterPace, u"Enter Pace (Minutes)", u"Anna vauhti (minuutit)")                                  \
    X(athEnterValue, u"Enter Value", u"Anna arvo")                                                       \
    X(athCalculate, u"Calculate", u"Laske")                                                              \
    X(athNewZone, u"New Zone", u"Uusi alue")                                                             \
    X(athFtpPositive, u"FTP must be greater than 0", u"FTP:n on oltava suurempi kuin 0")                 \
    X(athSaveFailed, u"Save failed", u"Tallennus epäonnistui")                                           \
    X(athPowerZonesNote,                                                                                 \
        u"Power zones are defined as percentages of your FTP. For example, Zone 2 is typically "         \
        u"56-75% of FTP.",                                                                               \
        u"Tehoalueet määritellään prosentteina FTP:stä. Esimerkiksi alue 2 on yleensä 56\u201375 " \
        u"% FTP:stä.")                                                                                   \
    X(athThresholdsNote,                                                                                 \
        u"FTPa, LTHR, and VO2 Max used for running and multi-sport analysis. Estimated "                 \
        u"automatically from training data; override manually here.",                                    \
        u"FTPa, LTHR ja VO2 max juoksun ja monilajianalyysin pohjaksi. Arvioidaan "                      \
        u"automaattisesti harjoitustiedoista; voit muuttaa niitä tässä.")                                \
    X(athInvalidNumber, u"Invalid number: %1", u"Virheellinen luku: %1")                                 \
    X(athInvalidDecimal, u"Invalid double: %1", u"Virheellinen desimaaliluku: %1")                       \
    X(athInvalidPace, u"Invalid pace format", u"Virheellinen vauhdin muoto")                             \
    X(athUseMinutesSeconds, u"Use mm:ss format", u"Käytä muotoa mm:ss")                                  \
    X(athNoLimit, u"No limit", u"Ei rajaa")                                                              \
    /* end */

VELMORA_TEXTS(athleteTexts, VELMORA_ATHLETE_TEXTS)

} // namespace velmora::l10n
