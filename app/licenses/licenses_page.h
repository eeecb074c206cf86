#pragma once

#include <QWidget>

#include <functional>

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
    /// Asks for a folder; an empty answer means the user cancelled.
    using FolderPicker = std::function<QString(QWidget *parent)>;

    explicit LicensesPage(UiLanguage *language = nullptr, QWidget *parent = nullptr);

    void setFolderPicker(FolderPicker picker) { m_folderPicker = std::move(picker); }
    /// Asks for a folder and writes licenses.txt there, replacing an older one. False when the
    /// user cancelled or the file could not be written (logged).
    bool exportLicensesToFile();

    QToolButton *exportButton() const { return m_exportButton; }
    LicenseRegistryWidget *registryWidget() const { return m_registry; }
    QString introText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void retranslate();

    UiLanguage *m_language;
    FolderPicker m_folderPicker;
    QWidget *m_titleBar;
    QToolButton *m_exportButton;
    QWidget *m_intro;
    LicenseRegistryWidget *m_registry;
};

} // namespace velmora
