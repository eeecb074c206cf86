#pragma once

#include "core/foundation/types/clock.h"
#include "models/widget_models/velmora_time_range.h"

#include <QMetaType>
#include <QObject>

#include <functional>

Q_DECLARE_METATYPE(velmora::VelmoraTimeRange)

namespace velmora {

/// The time range picker's state: the range shown, the selection shown, the typed-date flags,
/// and the one place that reports a range to the owner (at most once per distinct range).
class VelmoraTimeRangePickerState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(velmora::VelmoraTimeRange timeRange READ timeRange NOTIFY timeRangeChanged)
    Q_PROPERTY(int selectedQuickSelection READ selectedQuickSelectionIndex NOTIFY
            selectedQuickSelectionChanged)
    Q_PROPERTY(bool editing READ isEditing NOTIFY editingChanged)
    Q_PROPERTY(bool typedRowOpen READ isTypedRowOpen NOTIFY typedRowOpenChanged)
    Q_PROPERTY(bool unsaved READ hasUnsavedChanges NOTIFY unsavedChanged)
public:
    using OnChanged = std::function<void(const VelmoraTimeRange &)>;

    VelmoraTimeRangePickerState(VelmoraTimeRange given, OnChanged onChanged,
        const Clock &clock = Clock::system(), QObject *parent = nullptr);

    const VelmoraTimeRange &timeRange() const { return m_timeRange; }
    const VelmoraTimeRange &lastNotifiedRange() const { return m_lastNotifiedRange; }
    VelmoraTimeRangeQuickSelection selectedQuickSelection() const { return m_selected; }
    int selectedQuickSelectionIndex() const { return int(m_selected); }
    bool isEditing() const { return m_editing; }
    bool isTypedRowOpen() const { return m_typedRowOpen; }
    bool hasUnsavedChanges() const { return m_unsaved; }
    const Clock &clock() const { return *m_clock; }

    /// The owner gives a range; one that differs from its previous one is shown, not reported.
    void setGivenRange(const VelmoraTimeRange &range);
    /// A quick selection from the select or the quick-options menu: resolved now and reported.
    void chooseQuickSelection(VelmoraTimeRangeQuickSelection selection);
    /// A change of the calendar's selection: a custom range, reported at once.
    void pickOnCalendar(std::optional<DateTime> start, std::optional<DateTime> end);
    /// The calendar popover closed: the shown range is reported when it is new.
    void calendarClosed();
    /// Either typed field changed (or took Enter): shows what parses, reports nothing.
    void typedTextsChanged(const QString &startText, const QString &endText);
    /// Save: reports the typed range and closes the row.
    void saveTextInputChanges();
    /// Cancel: back to the last reported range and its type; closes the row; reports nothing.
    void cancelTextInputChanges();
    void setTypedRowOpen(bool open);
    void setEditing(bool editing);

Q_SIGNALS:
    void timeRangeChanged();
    void selectedQuickSelectionChanged();
    void editingChanged(bool editing);
    void typedRowOpenChanged(bool open);
    void unsavedChanged(bool unsaved);
    /// The view refills the typed fields from the shown range (when no field has focus).
    void fieldsRefillRequested();
    void quickOptionsChosen();

private:
    void show(const VelmoraTimeRange &range, VelmoraTimeRangeQuickSelection selected);
    void setUnsaved(bool unsaved);
    void notifyChangeIfNeeded(const VelmoraTimeRange &range);

    OnChanged m_onChanged;
    const Clock *m_clock;
    VelmoraTimeRange m_given;
    VelmoraTimeRange m_timeRange;
    VelmoraTimeRange m_lastNotifiedRange;
    VelmoraTimeRangeQuickSelection m_selected;
    bool m_editing = false;
    bool m_typedRowOpen = false;
    bool m_unsaved = false;
};

} // namespace velmora
