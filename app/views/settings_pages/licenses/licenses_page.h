#pragma once

#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace velmora {

class UiLanguage;

/// The list of licence entries, one collapsible row each (package names as title, the licence
/// text as selectable text when opened).
class LicenseRegistryWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LicenseRegistryWidget(QWidget *parent = nullptr);

    int entryCount() const;
    QString entryTitle(int index) const;
    /// Opens or closes a row as a click on its title does.
    void setEntryExpanded(int index, bool expanded);
    QString entryText(int index) const;
};

/// The licences page: an introduction above the licence list and, on wide windows, a title bar
/// with "Export licenses", which writes licenses.txt into a folder the user picks.
class LicensesPage : public QWidget
{
    Q_OBJECT
public:
    explicit LicensesPage(UiLanguage *language = nullptr, QWidget *parent = nullptr);

    /// Asks for a folder (the kit's file chooser) and writes licenses.txt there on a worker,
    /// replacing an older one; licensesExported tells how it ended.
    void exportLicensesToFile();

    QToolButton *exportButton() const { return m_exportButton; }
    LicenseRegistryWidget *registryWidget() const { return m_registry; }
    QString introText() const;

Q_SIGNALS:
    /// False when the user cancelled or the file could not be written (logged).
    void licensesExported(bool written);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void retranslate();

    void writeLicensesInto(const QString &folder);

    UiLanguage *m_language;
    QWidget *m_titleBar;
    QToolButton *m_exportButton;
    QWidget *m_intro;
    LicenseRegistryWidget *m_registry;
};

} // namespace velmora
