#pragma once

#include "core/foundation/l10n/app_localizations.h"

// Texts that say in plain words why something could not be done: no account, no network, no
// keychain service. "%1" is the service's name.
namespace velmora::l10n {

inline constexpr LocalizedText errKeychainUnavailableTitle {
    "errKeychainUnavailableTitle", u"No keychain service", u"Ei avainnippupalvelua"};
inline constexpr LocalizedText errKeychainUnavailable {"errKeychainUnavailable",
    u"No keychain service is running, so Velmora cannot store the key safely. Install or start "
    u"GNOME Keyring or KWallet, then try again.",
    u"Avainnippupalvelu ei ole käynnissä, joten Velmora ei voi tallentaa avainta turvallisesti. "
    u"Asenna tai käynnistä GNOME Keyring tai KWallet ja yritä sitten uudelleen."};
inline constexpr LocalizedText errKeychainPasswordNotSaved {"errKeychainPasswordNotSaved",
    u"The HTTP API password was not saved: no keychain service is running. Install or start "
    u"GNOME Keyring or KWallet, then save again. The other settings were saved.",
    u"HTTP-rajapinnan salasanaa ei tallennettu, koska avainnippupalvelu ei ole käynnissä. "
    u"Asenna tai käynnistä GNOME Keyring tai KWallet ja tallenna sitten uudelleen. Muut "
    u"asetukset tallennettiin."};
inline constexpr LocalizedText errAccountNeededTitle {
    "errAccountNeededTitle", u"Sign in needed", u"Kirjautuminen tarvitaan"};
inline constexpr LocalizedText errAccountNeededConnect {"errAccountNeededConnect",
    u"Connecting %1 needs a Velmora account. Sign in with \u201cSign In\u201d at the foot of the "
    u"sidebar, then connect again.",
    u"Palvelun %1 yhdistäminen vaatii Velmora-tilin. Kirjaudu sisään sivupalkin alaosan "
    u"\u201dSign In\u201d -painikkeella ja yhdistä sitten uudelleen."};
inline constexpr LocalizedText errAccountNeededAssistant {"errAccountNeededAssistant",
    u"The assistant needs a Velmora account. Sign in with \u201cSign In\u201d at the foot of the "
    u"sidebar, then send the message again.",
    u"Avustaja vaatii Velmora-tilin. Kirjaudu sisään sivupalkin alaosan \u201dSign In\u201d "
    u"-painikkeella ja lähetä viesti sitten uudelleen."};
inline constexpr LocalizedText errServiceUnreachableTitle {
    "errServiceUnreachableTitle", u"No connection", u"Ei yhteyttä"};
inline constexpr LocalizedText errServiceUnreachable {"errServiceUnreachable",
    u"The %1 service cannot be reached. Check the network connection and try again.",
    u"Palveluun %1 ei saada yhteyttä. Tarkista verkkoyhteys ja yritä uudelleen."};
inline constexpr LocalizedText errAssistantUnreachable {"errAssistantUnreachable",
    u"The assistant's service cannot be reached. Check the network connection and try again.",
    u"Avustajan palveluun ei saada yhteyttä. Tarkista verkkoyhteys ja yritä uudelleen."};
inline constexpr LocalizedText errDataInUseTitle {
    "errDataInUseTitle", u"Data in use", u"Tiedot käytössä"};
inline constexpr LocalizedText errDataInUse {"errDataInUse",
    u"Another running Velmora is using this data, so the sessions' samples (charts, maps) "
    u"cannot be shown. Close the other Velmora, then start this one again.",
    u"Toinen käynnissä oleva Velmora käyttää näitä tietoja, joten harjoitusten näytteitä "
    u"(kaavioita, karttoja) ei voi näyttää. Sulje toinen Velmora ja käynnistä tämä sitten "
    u"uudelleen."};
inline constexpr LocalizedText errDataInUseRestore {"errDataInUseRestore",
    u"Another running Velmora is using this data. Close it, then restore again. Nothing was "
    u"changed.",
    u"Toinen käynnissä oleva Velmora käyttää näitä tietoja. Sulje se ja palauta sitten uudelleen. "
    u"Mitään ei muutettu."};

/// Every text of this area, for the catalogue's listing.
inline constexpr const LocalizedText *errorTexts[] = {
    &errKeychainUnavailableTitle,
    &errKeychainUnavailable,
    &errKeychainPasswordNotSaved,
    &errAccountNeededTitle,
    &errAccountNeededConnect,
    &errAccountNeededAssistant,
    &errServiceUnreachableTitle,
    &errServiceUnreachable,
    &errAssistantUnreachable,
    &errDataInUseTitle,
    &errDataInUse,
    &errDataInUseRestore,
};

} // namespace velmora::l10n
