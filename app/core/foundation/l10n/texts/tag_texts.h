/*
 * Pairs each English text of the tag screens with its Finnish counterpart under one identifier, in
 * a single list macro. The list produces nothing by itself; the VELMORA_TEXTS line at the end
 * hands it over together with the name tagTexts. A text is therefore added or changed in one
 * entry, where both languages sit side by side and can be compared.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// The tag screens: the tag type form, the list of tag types and the dialog that assigns tags.
namespace velmora::l10n {

// An entry is an identifier, the English text and the Finnish text, in that order; swapping the
// two literals would still compile but show the wrong language. %1 marks where a value is filled
// in, and both languages must carry it: with "Run", tagNameExists reads: A tag with the name "Run"
// already exists. tagDatabaseNotOpen starts in lower case, so it can follow a colon, as in "Failed
// to load tags: the database is not open". The last entry has no backslash, which ends the macro;
// an entry appended after it needs one added there first.
#define VELMORA_TAG_TEXTS(X)                                                                       \
    X(tagAddTag, u"Add Tag", u"Lisää tunniste")                                                    \
    X(tagEditTag, u"Edit Tag", u"Muokkaa tunnistetta")                                             \
    X(tagName, u"Tag Name", u"Tunnisteen nimi")                                                    \
    X(tagNameHint, u"Enter a unique name for the tag", u"Anna tunnisteelle yksilöllinen nimi")     \
    X(tagCodeNotEditable, u"Can't edit the tag type code for tags from other integrations",        \
        u"Muiden integraatioiden tunnisteiden tyyppikoodia ei voi muokata")                        \
    X(tagColor, u"Tag Color", u"Tunnisteen väri")                                                  \
    X(tagUpdate, u"Update", u"Päivitä")                                                            \
    X(tagCreate, u"Create", u"Luo")                                                                \
    X(tagNameEmpty, u"Tag name cannot be empty", u"Tunnisteen nimi ei voi olla tyhjä")             \
    X(tagNameExists, u"A tag with the name \"%1\" already exists",                                 \
        u"Tunniste nimeltä \"%1\" on jo olemassa")                                                 \
    X(tagCreateFailed, u"Failed to create tag: %1", u"Tunnisteen luominen epäonnistui: %1")        \
    X(tagUpdateFailed, u"Failed to update tag: %1", u"Tunnisteen päivittäminen epäonnistui: %1")   \
    X(tagSource, u"Source", u"Lähde")                                                              \
    X(tagTypeCode, u"Tag Type Code", u"Tunnisteen tyyppikoodi")                                    \
    X(tagTags, u"Tags", u"Tunnisteet")                                                             \
    X(tagAssignTags, u"Assign Tags", u"Määritä tunnisteita")                                       \
    X(tagAssign, u"Assign", u"Määritä")                                                            \
    X(tagCreateTag, u"Create Tag", u"Luo tunniste")                                                \
    X(tagCreateNewTag, u"Create New Tag", u"Luo uusi tunniste")                                    \
    X(tagComment, u"Comment", u"Kommentti")                                                        \
    X(tagCommentHint, u"Add a comment (optional)", u"Lisää kommentti (valinnainen)")               \
    X(tagSelectedTags, u"Selected tags", u"Valitut tunnisteet")                                    \
    X(tagAvailableTags, u"Available tags", u"Käytettävissä olevat tunnisteet")                     \
    X(tagNoTagsYet, u"You don't have any tags yet", u"Sinulla ei ole vielä tunnisteita")           \
    X(tagCreateToStart, u"Create a tag to get started", u"Aloita luomalla tunniste")               \
    X(tagSelectToAssign, u"Please select a tag to assign", u"Valitse määritettävä tunniste")       \
    X(tagAssignFailed, u"Failed to assign tag: %1", u"Tunnisteen määrittäminen epäonnistui: %1")   \
    X(tagLoadFailed, u"Failed to load tags: %1", u"Tunnisteiden lataaminen epäonnistui: %1")       \
    X(tagDeleteFailed, u"Failed to delete tag: %1", u"Tunnisteen poistaminen epäonnistui: %1")     \
    X(tagDatabaseNotOpen, u"the database is not open", u"tietokanta ei ole auki")

// The list is passed by its bare name. A function-like macro without parentheses after it is not
// expanded, so VELMORA_TEXTS receives the list itself and can apply it to an X of its own. The
// line must stay below the include that brings in l10n support and inside the namespace its
// expansion should land in.
VELMORA_TEXTS(tagTexts, VELMORA_TAG_TEXTS)

} // namespace velmora::l10n
