#pragma once

#include "core/foundation/l10n/app_localizations.h"

#include <QString>

#include <functional>

class QWidget;

namespace velmora {

/// Calls retranslate now and again whenever the interface language changes, for as long as
/// owner lives. A view builds its widgets without texts and sets them all in retranslate, so an
/// open page follows a change of language at once.
void followUiLanguage(QWidget *owner, std::function<void()> retranslate);

/// Calls onChange whenever the interface language changes (not now), for as long as owner lives.
void onUiLanguageChange(QWidget *owner, std::function<void()> onChange);

/// The catalogue's text on a label or button, in the interface's language from now on.
template<typename Widget> void showText(Widget *widget, const LocalizedText &text)
{
    followUiLanguage(widget, [widget, &text] { widget->setText(tx(text)); });
}
/// The same for the widget's tooltip.
void showToolTip(QWidget *widget, const LocalizedText &text);

/// A text that a widget keeps to show again (a caption handed in by its owner), in the
/// language the interface shows now: a catalogue text of the language shown is returned as it
/// is, one of the other language gives its current form, any other text is returned as it is.
/// A widget keeps the caption as given, so that it reads its own words after a switch back.
QString retranslatedText(const QString &text);

/// Puts every catalogue text that a widget of the application shows in `from` into `to`:
/// labels, buttons, tooltips, placeholders, titles, tabs, choices and menu items. Texts that are
/// no catalogue text of `from` (what the user typed, stored names, composed texts) and forms that
/// entries of different meanings share in `from` are left to their views, which set them again
/// on QEvent::LanguageChange. What it sets is kept on the widget, so the next switch takes the
/// same entry back.
void retranslateShownTexts(const AppLocalizations &from, const AppLocalizations &to);

} // namespace velmora
