/*
 * Lists the texts about connecting outside data sources, each in English and Finnish, as one
 * X-macro that is then handed to VELMORA_TEXTS. The list holds only data: whatever macro is passed
 * as X decides what an entry turns into, so an identifier and its two wordings are written once
 * and cannot drift apart between uses. Short labels for the ways to connect come first, mixed with
 * the first description, and the longer descriptions of the sources follow. No entry has a %1
 * marker, so the texts can be shown as they stand.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/common_texts.h"

namespace velmora::l10n {

#define VELMORA_INTEGRATIONS_TEXTS(X)                                                                \
    X(intPolarDescription, u"Polar integration works through Polar Accesslink.",                     \
        u"Polar-integraatio toimii Polar AccessLinkin kautta.")                                      \
    X(intWebOAuth, u"Web OAuth", u"Verkko-OAuth")                                                    \
    X(intPersonalAccessToken, u"Personal Access Token", u"Henkilökohtainen tunnus")                  \
    X(intDirectImport, u"Direct Import", u"Suora tuonti")                                            \
    X(intDirect, u"Direct", u"Suora")                                                                \
    X(intOnlyOnIos, u"Only available on iOS devices", u"Saatavilla vain iOS-laitteilla")             \
    X(intMethods, u"Integration methods:", u"Integraatiotavat:")                                     \
    X(intOuraDescription,                                                                            \
        u"Oura is a ring that tracks your sleep and activity. Connect with OAuth to sync your "      \
        u"data.",                                                                                    \
        u"Oura on sormus, joka seuraa untasi ja aktiivisuuttasi. Yhdistä OAuthilla "                \
        u"synkronoidaksesi tietosi.")                                                                \
    X(intGarminDescription,                                                                          \
        u"Garmin Connect is your one-stop source for health and fitness data. Connect with web "     \
        u"OAuth to sync your data.",                                                                 \
        u"Garmin Connect kokoaa terveys- ja kuntoilutietosi yhteen paikkaan. Yhdistä "              \
        u"verkko-OAuthilla synkronoidaksesi tietosi.")                                               \
    X(intIntervalsDescription,                                                                       \
        u"Intervals.icu is a comprehensive training platform. Connect using your personal API "      \
        u"key to sync training activities and wellness data.",                                       \
        u"Intervals.icu on kattava harjoittelualusta. Yhdistä henkilökohtaisella API-avaimellasi " \
        u"synkronoidaksesi harjoitukset ja hyvinvointitiedot.")                                      \
    X(intAppleHealthDescription,                                                                     \
        u"Import your health and fitness data directly from Apple Health. Supports sleep, "          \
        u"workouts, heart rate, and activity data.",                                                 \
        u"Tuo terveys- ja kuntoilutietosi suoraan Apple Healthista. Mukana uni, harjoitukset, "      \
        u"syke ja aktiivisuus.")                                                                     \
    X(intVelmoraDescription,                                                                         \
        u"Velmora is a comprehensive sports analytics platform. This represents the core app "       \
        u"functionality and data.",                                                                  \
        u"Velmora on kattava urheiluanalytiikan alusta. Tämä edustaa sovelluksen omia toimintoja " \
        u"ja tietoja.")                                                                              \
    /* end */

VELMORA_TEXTS(integrationsTexts, VELMORA_INTEGRATIONS_TEXTS)

} // namespace velmora::l10n
