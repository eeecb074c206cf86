#pragma once

#include "kit/ui_kit/utils/ui_language.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace velmora {

/// The language of the interface ("en" or "fi"); widgets re-read their texts when it changes.
/// Fed by the language preference holder once that is built.
class UiLanguage : public QObject
{
    Q_OBJECT
public:
    explicit UiLanguage(QObject *parent = nullptr);

    QString code() const { return m_code; }
    /// Any code whose language part is "fi" gives Finnish; everything else English.
    void setCode(const QString &code);

Q_SIGNALS:
    void changed();

private:
    QString m_code = QStringLiteral("en");
};

/// A text of the main window (l10n/texts/navigation_texts.h) by key; an unknown key gives the
/// key itself.
QString navigationText(QStringView key, const QString &languageCode);

/// A navigation entry's caption (its English text) in the language: the page title of that
/// text where it has one, else the English text.
QString destinationCaption(const QString &english, const QString &languageCode);

/// The language the interface shows now ("en", "fi").
QString currentLanguageCode();

/// The supported language for a locale name ("fi_FI" -> "fi", "sv" -> "en").
QString resolveLanguageCode(const QString &localeName);

} // namespace velmora
