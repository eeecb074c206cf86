#pragma once

#include <QString>
#include <QTranslator>

namespace velmora {

/// Qt's own texts (a text field's context menu, standard dialog buttons, message boxes, the file
/// chooser) in the language the interface shows. In Finnish the catalogue's texts
/// (l10n/texts/qt_widget_texts.h) come first, so these read with our terms; the rest of Qt's texts
/// (the colour picker, key names, rarer messages) come from Qt's own Finnish catalogue
/// (qtbase_fi.qm) where it is installed. Without it those stay in English; in English every text
/// is Qt's own.
///
/// It asks AppLocalizations::current() on every text, so it is installed once; the language
/// switch's LanguageChange makes Qt's widgets read their texts again.
class QtTextsTranslator final : public QTranslator
{
public:
    /// Qt's catalogue is looked for in qtTranslationsDir (Qt's translations folder unless given).
    explicit QtTextsTranslator(const QString &qtTranslationsDir = {}, QObject *parent = nullptr);

    QString translate(const char *context, const char *sourceText,
        const char *disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }

    /// Whether Qt's own Finnish catalogue was found.
    bool hasQtCatalogue() const { return m_qtLoaded; }

private:
    QTranslator m_qt;
    bool m_qtLoaded = false;
};

/// Puts a QtTextsTranslator on the running application, once; no-op without an application.
void installQtTextsTranslator();

} // namespace velmora
