#pragma once

#include "core/foundation/l10n/app_localizations.h"

namespace velmora::test {

/// Runs the body once in each language, the interface's catalogue set as the window sets it;
/// the body is told whether the language is Finnish. English is current again afterwards.
template<typename Body> void inEachLanguage(Body body)
{
    static const AppLocalizationsEn en;
    static const AppLocalizationsFi fi;
    for (const AppLocalizations *language :
        {static_cast<const AppLocalizations *>(&en), static_cast<const AppLocalizations *>(&fi)}) {
        AppLocalizations::setCurrent(*language);
        body(language->language() == AppLocalizations::Language::fi);
    }
    AppLocalizations::setCurrent(en);
}

} // namespace velmora::test
