#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace velmora {

class GarminIntegrationInfoController;
class VelmoraButton;
class VelmoraCheckbox;
class VelmoraOutlinedButton;
class VelmoraProgressIndicator;
class VelmoraWidgetTimeRangePickerWithSettings;

/// A picker of the export: a path, or none when the user cancelled.
using GarminExportPicker = std::function<std::optional<QString>()>;

/// The body of the Garmin export import dialog: the source, the kinds, the range, the progress
/// of the running or last import and the actions, redrawn from the controller.
class GarminHistoryImportDialogContent : public QWidget
{
    Q_OBJECT
public:
    GarminHistoryImportDialogContent(GarminIntegrationInfoController &controller,
        std::function<void()> close, QWidget *parent = nullptr);

    QLabel *sourceLabel() const { return m_source; }
    QLabel *sourceError() const { return m_sourceError; }
    QLabel *kindsError() const { return m_kindsError; }
    VelmoraOutlinedButton *selectButton() const { return m_select; }
    VelmoraCheckbox *checkbox(int index) const { return m_kinds[index]; }
    VelmoraCheckbox *allDatesCheckbox() const { return m_allDates; }
    QWidget *rangePicker() const;
    VelmoraProgressIndicator *progress() const { return m_progress; }
    VelmoraOutlinedButton *closeButton() const { return m_close; }
    VelmoraButton *startButton() const { return m_start; }

    /// What "Select Garmin Export (Zip or Folder)" does.
    void selectSource();
    /// What "Start Import" does.
    void startImport();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();
    /// The source line cut to the width it has now.
    void showSource();
    /// Places the dialog again once a line has come or gone, so nothing is squeezed.
    void refit(int shape);

    QPointer<GarminIntegrationInfoController> m_controller;
    std::function<void()> m_closeDialog;
    bool m_sourceTouched = false;
    int m_shape = -1;
    QLabel *m_source;
    QLabel *m_sourceError;
    VelmoraOutlinedButton *m_select;
    VelmoraCheckbox *m_kinds[5];
    QLabel *m_kindsError;
    VelmoraCheckbox *m_override;
    VelmoraCheckbox *m_allDates;
    VelmoraWidgetTimeRangePickerWithSettings *m_range;
    VelmoraProgressIndicator *m_progress;
    VelmoraOutlinedButton *m_close;
    VelmoraButton *m_start;
};

/// Opens the dialog over the context's window; done runs once when it has closed. Closing it
/// leaves a running import going.
void showGarminHistoryImportDialog(
    QWidget *context, GarminIntegrationInfoController &controller, std::function<void()> done = {});

/// Replace the zip and folder pickers (tests choose with them); empty pickers restore the
/// system's dialogs.
void setGarminExportPickers(GarminExportPicker zip, GarminExportPicker folder);

} // namespace velmora
