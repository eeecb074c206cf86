#pragma once

#include "core/foundation/types/clock.h"
#include "kit/ui_kit/time_range_picker/velmora_time_range_picker_state.h"
#include "models/widget_models/velmora_time_range.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVariantAnimation;

namespace velmora {

class ModalOverlay;

struct VelmoraTimeRangePickerConfig
{
    VelmoraTimeRange timeRange;
    std::function<void(const VelmoraTimeRange &)> onChanged;
    bool compact = false;
    /// The date pattern of the label and the typed fields; "yyyy-MM-dd" when empty.
    std::function<QString()> dateFormatBuilder;
};

/// The control that picks a time range: a quick selection, a range on the calendar, or typed
/// dates (wide windows, compact layout). Every new range reaches onChanged once.
class VelmoraTimeRangePicker : public QWidget
{
    Q_OBJECT
public:
    explicit VelmoraTimeRangePicker(VelmoraTimeRangePickerConfig config, QWidget *parent = nullptr,
        const Clock &clock = Clock::system());
    ~VelmoraTimeRangePicker() override;

    /// The owner's new range (a rebuild with another timeRange).
    void setTimeRange(const VelmoraTimeRange &range);
    VelmoraTimeRangePickerState *state() const { return m_state; }

    /// The open popovers, or null.
    QWidget *calendarPopover() const;
    QWidget *quickOptionsPopover() const;
    void openCalendar();
    void closeCalendar();
    void toggleQuickOptions();

    static constexpr int typedRowAnimationMs = 200;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString dateFormat() const;
    void buildCompact();
    void buildWide();
    QComboBox *makeSelect(QWidget *parent);
    void syncSelect(QComboBox *select) const;
    void updateDateButton();
    void updateTextControllers();
    void updateWidthClass();
    void showTypedRow(bool open, bool animate);
    void typedChanged();
    void applyThemeColours();

    VelmoraTimeRangePickerConfig m_config;
    VelmoraTimeRangePickerState *m_state;
    QFrame *m_box = nullptr;
    QPushButton *m_dateButton = nullptr;
    QComboBox *m_select = nullptr;
    QWidget *m_typedRow = nullptr;
    QLineEdit *m_startField = nullptr;
    QLineEdit *m_endField = nullptr;
    QToolButton *m_saveButton = nullptr;
    QToolButton *m_cancelButton = nullptr;
    QToolButton *m_arrowButton = nullptr;
    QToolButton *m_moreButton = nullptr;
    QVariantAnimation *m_typedRowAnimation = nullptr;
    QPointer<ModalOverlay> m_calendar;
    QPointer<ModalOverlay> m_quickOptions;
    QPointer<QWidget> m_window;
    QPointer<QObject> m_themeProvider; // a new date format is shown at once
    bool m_mobile = false;
};

} // namespace velmora
