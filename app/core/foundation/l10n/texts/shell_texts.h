/*
 * Keeps the frame's wording in one list of name, English and Finnish, which VELMORA_TEXTS receives
 * as shellTexts. The list is only a macro until that call, so it has to come first. Its rows are
 * separate from those of the other text lists even where the wording agrees: "Kirjaudu sisään" is
 * written here for shellSignInButton and again for setSignIn among the settings, and editing one
 * leaves the other as it was.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// Texts of the window's frame: the sidebar's account rows, the top bar, the menu bar and the
// help dialog.
namespace velmora::l10n {

// A #define ignores the namespace around it and stays visible to whatever includes this header,
// which is why the macro's name needs its own prefix. The Finnish for shellSignedInAs puts the
// name after a colon, so "runner" gives "Kirjautuneena: runner" and needs no case ending; a more
// literal translation would have to inflect it. Headings such as welcomeSetup are stored in
// capitals in both languages, so the case is part of the text. Finnish letters stand unescaped in
// the literals, so the compiler must read the source as UTF-8 or they come out garbled.
#define VELMORA_SHELL_TEXTS(X)                                                                     \
    X(shellNotSignedIn, u"Not signed in", u"Ei kirjautunut")                                       \
    X(shellSignedIn, u"Signed in", u"Kirjautunut")                                                 \
    X(shellSignedInAs, u"Signed in as %1", u"Kirjautuneena: %1")                                   \
    X(shellUser, u"user", u"käyttäjä")                                                             \
    X(shellSignInButton, u"Sign In", u"Kirjaudu sisään")                                           \
    X(shellSignOutButton, u"Sign out", u"Kirjaudu ulos")                                           \
    X(shellOpenCommandDialog, u"Open command dialog (\u2318+ shift +p)",                           \
        u"Avaa komentoikkuna (\u2318+ shift +p)")                                                  \
    X(shellNoActiveSyncs, u"No active syncs", u"Ei käynnissä olevia synkronointeja")               \
    X(shellSyncInProgress, u"Sync in Progress", u"Synkronointi käynnissä")                         \
    X(shellLightTheme, u"Light theme", u"Vaalea teema")                                            \
    X(shellDarkTheme, u"Dark theme", u"Tumma teema")                                               \
    X(menuFile, u"File", u"Tiedosto")                                                              \
    X(menuImportTrainingFile, u"Import Training File\u2026", u"Tuo harjoitustiedosto\u2026")       \
    X(menuOpenSettings, u"Open Settings", u"Avaa asetukset")                                       \
    X(menuEdit, u"Edit", u"Muokkaa")                                                               \
    X(menuUndo, u"Undo", u"Kumoa")                                                                 \
    X(menuRedo, u"Redo", u"Tee uudelleen")                                                         \
    X(menuCut, u"Cut", u"Leikkaa")                                                                 \
    X(menuCopy, u"Copy", u"Kopioi")                                                                \
    X(menuPaste, u"Paste", u"Liitä")                                                               \
    X(menuSelectAll, u"Select All", u"Valitse kaikki")                                             \
    X(menuView, u"View", u"Näytä")                                                                 \
    X(menuOpenCommandPalette, u"Open Command Palette", u"Avaa komentopaletti")                     \
    X(menuRefreshDashboard, u"Refresh Dashboard", u"Päivitä koontinäyttö")                         \
    X(menuHelp, u"Help", u"Ohje")                                                                  \
    X(menuVelmoraHelp, u"Velmora Help", u"Velmoran ohje")                                          \
    X(menuHelpComingSoon, u"Help menu integration is coming soon. Use Command Palette for now.",   \
        u"Ohjevalikko tulee pian. Käytä toistaiseksi komentopalettia.")                            \
    X(welcomeTitle, u"Help & Getting Started", u"Ohjeet ja aloitusopas")                           \
    X(welcomeQuickStart, u"Quick start guide", u"Pikaopas")                                        \
    X(welcomeSetup, u"SETUP", u"KÄYTTÖÖNOTTO")                                                     \
    X(welcomeSignInOrRegister, u"Sign in or register", u"Kirjaudu tai rekisteröidy")               \
    X(welcomeSignInWhy, u"Required for integrations & cloud sync",                                 \
        u"Tarvitaan integraatioihin ja pilvisynkronointiin")                                       \
    X(welcomeAddIntegration, u"Add integration", u"Lisää integraatio")                             \
    X(welcomeAddIntegrationWhy, u"Connect Polar, Oura, Garmin and more",                           \
        u"Yhdistä Polar, Oura, Garmin ja muita")                                                   \
    X(welcomeDashboard, u"DASHBOARD", u"KOONTINÄYTTÖ")                                             \
    X(welcomeSettingsWhy, u"Profile, training zones & preferences",                                \
        u"Profiili, harjoitusalueet ja asetukset")                                                 \
    X(welcomeAddWidgetWhy, u"Build your personal analytics dashboard",                             \
        u"Kokoa oma analytiikkakoontinäyttösi")                                                    \
    X(welcomeOpenOnboarding, u"Open onboarding", u"Avaa käyttöönotto")                             \
    X(welcomeOnboardingWhy, u"Walk through setup again anytime",                                   \
        u"Käy käyttöönotto läpi uudelleen milloin tahansa")                                        \
    X(commonBack, u"Back", u"Takaisin")

// The first argument names the set and the second is the list, passed unexpanded. commonBack
// belongs to this set despite its prefix, because membership follows from the list a row stands in
// and not from its name. The call is written without a semicolon, like those for the other lists.
VELMORA_TEXTS(shellTexts, VELMORA_SHELL_TEXTS)

} // namespace velmora::l10n
