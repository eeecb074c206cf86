/*
 * Words the messages for rejected metric and script names in English and Finnish, and the field
 * labels that such messages can begin with.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// The checks of names that become part of a file name or a script's function.
namespace velmora::l10n {

// The two field labels suit the %1 of nameUrlSafeOnly, which opens the sentence: "Script name must
// contain only...". In nameScriptNotDeclared, %1 is the script's own name in quotes instead. The
// list ends at the last entry because that line has no backslash; an entry added after it needs
// one put there first.
#define VELMORA_NAME_CHECK_TEXTS(X)                                                                \
    X(nameMetricField, u"Metric name", u"Mittarin nimi")                                           \
    X(nameScriptField, u"Script name", u"Skriptin nimi")                                           \
    X(nameScriptEmpty, u"Script name cannot be empty", u"Skriptin nimi ei voi olla tyhjä")         \
    X(nameScriptNotFunction, u"Script name must be a valid function name",                         \
        u"Skriptin nimen on oltava kelvollinen funktion nimi")                                     \
    X(nameScriptNotDeclared,                                                                       \
        u"Script name \"%1\" must appear as a function name in the script content",                \
        u"Skriptin nimen \"%1\" on oltava skriptissä funktion nimenä")                             \
    X(nameUrlSafeOnly, u"%1 must contain only alphanumeric characters, hyphens, and underscores",  \
        u"%1 saa sisältää vain kirjaimia, numeroita, yhdysmerkkejä ja alaviivoja")

VELMORA_TEXTS(nameCheckTexts, VELMORA_NAME_CHECK_TEXTS)

} // namespace velmora::l10n
