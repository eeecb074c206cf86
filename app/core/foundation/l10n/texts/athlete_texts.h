/*
 * Supplies the English and Finnish texts for athlete settings and translates zone names between
 * the form that is stored and the form that is shown. The stored form of a program-given name is
 * its English text, so the catalogue serves as both wording and lookup key. On the way to the
 * screen a name goes through zoneNameShown, and on the way back from an editor through
 * zoneNameStored. Both ask defaultZoneNumber about numbered names first, then search
 * kDefaultPowerZoneNames, and hand back unrecognised names unchanged.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/common_texts.h"

#include <QString>

#include <optional>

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
    X(athHeartRate, u"Heart Rate", u"Syke")                                                              \
    X(athPower, u"Power", u"Teho")                                                                       \
    X(athUnits, u"Units", u"Yksiköt")                                                                    \
    X(athTrainingZones, u"Training Zones", u"Harjoitusalueet")                                           \
    X(athResetToDefault, u"Reset to Default", u"Palauta oletus")                                         \
    X(athWeightRow, u"Weight", u"Paino")                                                                 \
    X(athZonesHint, u"Customize your training zones", u"Muokkaa harjoitusalueitasi")                     \
    X(athPowerZonesHint, u"Set FTP and power zones", u"Aseta FTP ja tehoalueet")                         \
    X(athPaceZonesHint, u"Configure running pace zones", u"Määritä juoksun vauhtialueet")                \
    X(athFtpaRow, u"FTPa (Threshold Pace)", u"FTPa (kynnysvauhti)")                                      \
    X(athLthrRow, u"LTHR (Lactate Threshold HR)", u"LTHR (kynnyssyke)")                                  \
    X(athVo2MaxRow, u"VO2 Max", u"VO2 max")                                                              \
    X(athNotSet, u"Not set", u"Ei asetettu")                                                             \
    X(athKilometers, u"Kilometers (/km)", u"Kilometrit (/km)")                                           \
    X(athMiles, u"Miles (/mi)", u"Mailit (/mi)")                                                         \
    X(athExample, u"e.g. %1", u"esim. %1")                                                               \
    X(athReset, u"Reset", u"Nollaa")                                                                     \
    X(athResetMaxHr, u"Reset Max Heart Rate", u"Nollaa maksimisyke")                                     \
    X(athResetMaxHrQuestion,                                                                             \
        u"This will reset your max heart rate to the age-based estimate used to assign ranges to "       \
        u"your heart rate zones.",                                                                       \
        u"Maksimisykkeesi palautetaan ikään perustuvaan arvioon, jonka mukaan sykealueiden rajat "     \
        u"määritetään.")                                                                                 \
    X(athTrainingZonesNote,                                                                              \
        u"Configure your heart rate, power, and pace zones for accurate training analysis.",             \
        u"Määritä syke-, teho- ja vauhtialueesi tarkkaa harjoitusanalyysiä varten.")                     \
    X(athThresholdsRowsNote,                                                                             \
        u"These values are used for training analysis. They can be set manually or are estimated "       \
        u"automatically from your training data.",                                                       \
        u"Näitä arvoja käytetään harjoitusanalyysissä. Voit asettaa ne itse, tai ne arvioidaan "   \
        u"automaattisesti harjoitustiedoistasi.")                                                        \
    X(athHrZonesSaved, u"Heart rate zones saved", u"Sykealueet tallennettu")                             \
    X(athPowerZonesSaved, u"Power zones saved", u"Tehoalueet tallennettu")                               \
    X(athPaceZonesSaved, u"Pace zones saved", u"Vauhtialueet tallennettu")                               \
    X(athPaceZonesNote,                                                                                  \
        u"Configure your running pace zones. Pace is measured in minutes:seconds per kilometer.",        \
        u"Määritä juoksun vauhtialueet. Vauhti mitataan minuutteina ja sekunteina kilometriä "       \
        u"kohden.")                                                                                      \
    X(athPageClosed, u"The page is closed", u"Sivu on suljettu")                                         \
    X(athDefaultZoneName, u"Zone %1", u"Alue %1")                                                        \
    X(athPowerZoneZ1, u"Z1 Active Recovery", u"Z1 Aktiivinen palautuminen")                              \
    X(athPowerZoneZ2, u"Z2 Endurance", u"Z2 Peruskestävyys")                                             \
    X(athPowerZoneZ3, u"Z3 Tempo", u"Z3 Tempo")                                                          \
    X(athPowerZoneZ4, u"Z4 Threshold", u"Z4 Kynnys")                                                     \
    X(athPowerZoneZ5, u"Z5 VO2 Max", u"Z5 VO2 max")                                                      \
    X(athPowerZoneZ6, u"Z6 Anaerobic", u"Z6 Anaerobinen")                                                \
    X(athPowerZoneZ7, u"Z7 Neuromuscular", u"Z7 Neuromuskulaarinen")                                     \
    X(athPowerZoneSweetSpot, u"SS Sweet Spot", u"SS Sweet spot")                                         \
    /* end */

VELMORA_TEXTS(athleteTexts, VELMORA_ATHLETE_TEXTS)

/// The names the program gives the zones it makes: "Zone 1" to "Zone N" and the default power
/// zones ("Z2 Endurance").
inline constexpr const LocalizedText *kDefaultPowerZoneNames[]
    = {&athPowerZoneZ1, &athPowerZoneZ2, &athPowerZoneZ3, &athPowerZoneZ4, &athPowerZoneZ5,
        &athPowerZoneZ6, &athPowerZoneZ7, &athPowerZoneSweetSpot};

/// The number of a numbered default name ("Zone 3", in English or as `finnish` says), none for
/// any other name; "Zone 03" or "Zone +3" is a name the user wrote.
inline std::optional<int> defaultZoneNumber(const QString &name, bool finnish)
{
    // Takes the part of the catalogue text before %1, with its trailing space: "Zone " in English,
    // "Alue " in Finnish. Reading it from the catalogue keeps recognition in step with the wording
    // that zoneNameShown and zoneNameStored produce. Text after %1 would be dropped here and then
    // not matched, so the placeholder has to stay last in both languages.
    const QString prefix
        = QString::fromUtf16(finnish ? athDefaultZoneName.fi : athDefaultZoneName.en)
              .section(QStringLiteral("%1"), 0, 0);
    // The match is case-sensitive and includes the space, so "zone 3", "Zone3" and plain "Zone"
    // are names of the user's own. The size test turns away the bare prefix "Zone ", which has no
    // number to read.
    if (!name.startsWith(prefix) || name.size() == prefix.size())
        return std::nullopt;
    // Everything after the prefix has to be the number, so "Zone 3 easy" yields "3 easy" here and
    // fails the conversion below.
    const QString digits = name.mid(prefix.size());
    bool whole = false;
    // Failure is reported through the flag, since toInt returns 0 both for text it can't read and
    // for a real "0". A number too large for int, as in "Zone 99999999999", also clears the flag
    // and leaves the name as the user's own.
    const int number = digits.toInt(&whole);
    // Writing the number out again and comparing proves that the name can be rebuilt exactly from
    // its number. toInt accepts "03", "+3" and " 3" as 3, but none of them equals "3", so those
    // spellings are not replaced by the plain form. "0" and "-1" would survive that comparison,
    // which is why the sign is tested separately.
    if (!whole || number <= 0 || digits != QString::number(number))
        return std::nullopt;
    // The result is at least 1, with no upper bound tied to how many zones exist.
    return number;
}

/// A zone's stored name in the language shown: a name the program gave ("Zone 1", "Z2
/// Endurance") reads in the catalogue's form ("Alue 1"), a name the user wrote as written.
inline QString zoneNameShown(const QString &stored)
{
    // Only the English form is tried, because that is the form zoneNameStored writes. A stored
    // "Zone 3" gives 3 and reads "Alue 3" when Finnish is shown. The plain %1 inserts digits
    // without group separators, so 1000 appears as "1000" and defaultZoneNumber can read it back.
    if (const std::optional<int> number = defaultZoneNumber(stored, false))
        return tx(athDefaultZoneName).arg(*number);
    // The whole name must equal the English text, so "Z2 Endurance" is translated while "Z2
    // Endurance long" is not. A default name added to the catalogue is translated only once it is
    // also in this array; its position there doesn't matter, as the texts differ.
    for (const LocalizedText *name : kDefaultPowerZoneNames)
        if (stored == QString::fromUtf16(name->en))
            return tx(*name);
    // An empty name also ends up here and stays empty.
    return stored;
}

/// A zone editor's name back to the one stored: a name the program gives, shown in either
/// language, is stored as the program wrote it, so zones saved unchanged keep their names.
inline QString zoneNameStored(const QString &shown)
{
    // Both languages are tried whatever the interface is set to, since the editor's text may be in
    // either one. "Alue 3" fails the English pass, gives 3 in the Finnish pass and is stored as
    // "Zone 3"; "Zone 3" comes back identical. A user who types "Alue 3" by hand gets the same
    // result, so it is then treated as a default name.
    for (bool finnish : {false, true})
        if (const std::optional<int> number = defaultZoneNumber(shown, finnish))
            return QString::fromUtf16(athDefaultZoneName.en).arg(*number);
    // Either language leads to the English text: "Z2 Peruskestävyys" is stored as "Z2 Endurance",
    // which zoneNameShown can find again. Without the Finnish comparison, saving an untouched zone
    // in Finnish would store the translation, and it would then stay Finnish after a switch to
    // English.
    for (const LocalizedText *name : kDefaultPowerZoneNames)
        if (shown == QString::fromUtf16(name->en) || shown == QString::fromUtf16(name->fi))
            return QString::fromUtf16(name->en);
    // An edited default name, even one changed by a single letter, is kept as typed and no longer
    // follows the language.
    return shown;
}

} // namespace velmora::l10n
