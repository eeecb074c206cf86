#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace velmora {

class ExportImportController;
class VelmoraButton;
class VelmoraCheckbox;
class VelmoraOutlinedButton;
class VelmoraProgressIndicator;
class VelmoraWidgetTimeRangePickerWithSettings;

/// A picker of the export: a path, or none when the user cancelled.
using ExportPicker = std::function<std::optional<QString>()>;

/// What one service's export import dialog says and how its source field is laid out.
struct ExportImportDialogTexts
{
    QString objectPrefix; ///< "garmin": the widgets' object names
    QString title;
    QString intro;
    QString selectButton;
    QString noSource;
    QString sourceMissing;
    QStringList kinds; ///< the controller's checkboxes, in its order
    QString zipPickerTitle;
    QString folderPickerTitle;
    bool buttonAboveSource = false;
    /// Tests' replacements of the system pickers; empty: the system's dialogs.
    const ExportPicker *zipOverride = nullptr;
    const ExportPicker *folderOverride = nullptr;
};

/// The body of an export import dialog: the source, the kinds, the range, the progress of the
/// running or last import and the actions, redrawn from the controller.
class ExportImportDialogContent : public QWidget
{
    Q_OBJECT
public:
    ExportImportDialogContent(ExportImportController &controller, ExportImportDialogTexts texts,
        std::function<void()> close, QWidget *parent = nullptr);

    QLabel *sourceLabel() const { return m_source; }
    QLabel *sourceError() const { return m_sourceError; }
    QLabel *kindsError() const { return m_kindsError; }
    VelmoraOutlinedButton *selectButton() const { return m_select; }
    VelmoraCheckbox *checkbox(int index) const { return m_kinds[index]; }
    VelmoraCheckbox *overrideCheckbox() const { return m_override; }
    VelmoraCheckbox *allDatesCheckbox() const { return m_allDates; }
    QWidget *rangePicker() const;
    VelmoraProgressIndicator *progress() const { return m_progress; }
    VelmoraOutlinedButton *closeButton() const { return m_close; }
    VelmoraButton *startButton() const { return m_start; }

    /// What the select button does.
    void selectSource();
    /// What "Start Import" does.
    void startImport();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();
    /// The chooser's answer: the path, or none when both choices were cancelled.
    void pickedSource(const std::optional<QString> &path);
    /// The source line cut to the width it has now.
    void showSource();
    /// Places the dialog again once a line has come or gone, so nothing is squeezed.
    void refit(int shape);

    QPointer<ExportImportController> m_controller;
    ExportImportDialogTexts m_texts;
    std::function<void()> m_closeDialog;
    bool m_sourceTouched = false;
    int m_shape = -1;
    QLabel *m_source;
    QLabel *m_sourceError;
    VelmoraOutlinedButton *m_select;
    std::vector<VelmoraCheckbox *> m_kinds;
    QLabel *m_kindsError;
    VelmoraCheckbox *m_override;
    VelmoraCheckbox *m_allDates;
    VelmoraWidgetTimeRangePickerWithSettings *m_range;
    VelmoraProgressIndicator *m_progress;
    VelmoraOutlinedButton *m_close;
    VelmoraButton *m_start;
};

/// Opens the dialog over the context's window; done runs once when it has closed. Closing it
/// leaves a running import going. make builds the content over the dialog's closer.
void showExportImportDialog(QWidget *context, ExportImportController &controller,
    const QString &title,
    std::function<QWidget *(QWidget *parent, std::function<void()> close)> make,
    std::function<void()> done);

} // namespace velmora
