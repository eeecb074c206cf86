#pragma once

#include <QWidget>

class QLabel;

namespace velmora {

class UiLanguage;

/// A page of the main navigation whose subsystem is not built yet: its title and a short note.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    /// titleKey is a key of the navigation texts ("pageSleep", ...).
    PlaceholderPage(const QString &titleKey, UiLanguage *language, QWidget *parent = nullptr);

    QString titleText() const;
    QString noteText() const;

private:
    void retranslate();

    QString m_titleKey;
    UiLanguage *m_language;
    QLabel *m_title;
    QLabel *m_note;
};

/// A placeholder pushed as a page of its own: a back arrow over it ends the push.
QWidget *createPoppablePlaceholder(const QString &titleKey, UiLanguage *language, QWidget *parent);

/// The navigation-text key of a page's title.
QString pageTitleKey(int pageIndex);

} // namespace velmora
