#pragma once

#include "core/foundation/l10n/app_localizations.h"

// The storage layer's errors that a toast or a dialog shows after its own text ("Saving the
// settings failed: …"): files and folders that cannot be written, the iCloud folder, the
// configuration merge of a storage switch, a backup to restore that is gone. Logs write them as
// they are made.
namespace velmora::l10n {

#define VELMORA_STORAGE_ERROR_TEXTS(X)                                                             \
    X(storeCannotWrite, u"Cannot write %1", u"Tiedostoon %1 ei voi kirjoittaa")                    \
    X(storeCannotFlush, u"Cannot flush %1", u"Tiedostoa %1 ei voi tallentaa levylle")              \
    X(storeCannotCreateFolder, u"Cannot create folder %1", u"Kansiota %1 ei voi luoda")            \
    X(storeCannotRestoreFile, u"Cannot restore %1", u"Tiedostoa %1 ei voi palauttaa")              \
    X(storeCannotRemove, u"Cannot remove %1", u"Tiedostoa %1 ei voi poistaa")                      \
    X(storeCannotMoveAside, u"Cannot move aside %1", u"Tiedostoa %1 ei voi siirtää syrjään")       \
    X(storeCannotReplace, u"Cannot replace %1", u"Tiedostoa %1 ei voi korvata")                    \
    X(storeSettingsUnreadable,                                                                     \
        u"the stored settings cannot be read, so they are not replaced: %1",                       \
        u"tallennettuja asetuksia ei voi lukea, joten niitä ei korvata: %1")                       \
    X(storeSettingsNotKept, u"the stored settings could not be kept aside: %1",                    \
        u"tallennettuja asetuksia ei voitu siirtää talteen: %1")                                   \
    X(storeCustomFolderUnreachable, u"Failed to access custom directory: %1",                      \
        u"Valittuun kansioon ei päästä: %1")                                                       \
    X(storeICloudPathUnavailable, u"iCloud path unavailable: %1",                                  \
        u"iCloud-kansio ei ole käytettävissä: %1")                                                 \
    X(storeICloudUnavailable, u"iCloud is not available", u"iCloud ei ole käytettävissä")          \
    X(storeICloudFolderNotCreated, u"Failed to create iCloud directory: %1",                       \
        u"iCloud-kansiota ei voitu luoda: %1")                                                     \
    X(storeCannotCreate, u"Cannot create %1", u"Kohdetta %1 ei voi luoda")                         \
    X(storeCannotRead, u"Cannot read %1", u"Tiedostoa %1 ei voi lukea")                            \
    X(storeInvalidJson, u"Invalid JSON in %1: %2", u"Virheellinen JSON tiedostossa %1: %2")        \
    X(storeNoConfigFolder, u"No configuration directory to merge",                                 \
        u"Yhdistettävää asetuskansiota ei ole")                                                    \
    X(storeConfigFolderIsLocal, u"The iCloud configuration directory is the local one",            \
        u"iCloudin asetuskansio on sama kuin paikallinen")                                         \
    X(storeNoBackups, u"No iCloud backups available", u"iCloud-varmuuskopioita ei ole saatavilla") \
    X(storeBackupGone, u"Backup not found: timestamp %1 not found in available backups",           \
        u"Varmuuskopiota ei löytynyt: aikaleimaa %1 ei ole saatavilla olevissa varmuuskopioissa")  \
    /* end */

VELMORA_TEXTS(storageErrorTexts, VELMORA_STORAGE_ERROR_TEXTS)

} // namespace velmora::l10n
