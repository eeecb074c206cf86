/*
 * Keeps the range a picker shows apart from the range last reported to its owner. Input from the
 * owner, quick selection, calendar and typed fields goes through show(), which stores the range
 * with its selection and signals what changed. Reporting is a separate step in
 * notifyChangeIfNeeded(), so typed dates can be shown first and reported on save or when the
 * calendar closes.
 */
#include "kit/ui_kit/time_range_picker/velmora_time_range_picker_state.h"

#include "kit/ui_kit/time_range_picker/time_range_picker_rules.h"

namespace velmora {

using QS = VelmoraTimeRangeQuickSelection;

VelmoraTimeRangePickerState::VelmoraTimeRangePickerState(
    VelmoraTimeRange given, OnChanged onChanged, const Clock &clock, QObject *parent)
    : QObject(parent), m_onChanged(std::move(onChanged)), m_clock(&clock), m_given(given),
      m_timeRange(given), m_lastNotifiedRange(given), m_selected(shownQuickSelection(given))
{
}

void VelmoraTimeRangePickerState::show(const VelmoraTimeRange &range, QS selected)
{
    // Both comparisons come before the assignments, and both members are stored before either
    // signal, so a slot on one signal already reads the matching range and selection.
    const bool rangeChanged = !(range == m_timeRange);
    const bool selectionChanged = selected != m_selected;
    m_timeRange = range;
    m_selected = selected;
    if (rangeChanged)
        Q_EMIT timeRangeChanged();
    if (selectionChanged)
        Q_EMIT selectedQuickSelectionChanged();
}

void VelmoraTimeRangePickerState::setGivenRange(const VelmoraTimeRange &range)
{
    // Compared with the owner's previous range, not the shown one: an owner that passes the same
    // range again does not wipe out a pick or a typed edit.
    if (range == m_given)
        return;
    m_given = range;
    show(range, shownQuickSelection(range));
    Q_EMIT fieldsRefillRequested();
}

void VelmoraTimeRangePickerState::chooseQuickSelection(QS selection)
{
    show(resolveQuickSelection(selection, *m_clock), selection);
    Q_EMIT fieldsRefillRequested();
    notifyChangeIfNeeded(m_timeRange);
}

void VelmoraTimeRangePickerState::pickOnCalendar(
    std::optional<DateTime> start, std::optional<DateTime> end)
{
    // One clock reading fills either missing end, so with both missing the range starts and ends
    // at the same instant.
    const DateTime now = m_clock->now();
    show(VelmoraTimeRange(start.value_or(now), end.value_or(now), QS::custom), QS::custom);
    Q_EMIT fieldsRefillRequested();
    notifyChangeIfNeeded(m_timeRange);
}

void VelmoraTimeRangePickerState::calendarClosed()
{
    notifyChangeIfNeeded(m_timeRange);
    // After the current frame: the popover's own focus changes settle first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            setEditing(false);
            Q_EMIT fieldsRefillRequested();
        },
        Qt::QueuedConnection);
}

void VelmoraTimeRangePickerState::typedTextsChanged(
    const QString &startText, const QString &endText)
{
    setEditing(true);
    const std::optional<DateTime> start = parseDateText(startText);
    const std::optional<DateTime> end = parseDateText(endText);
    // When neither text parses, the shown range and the unsaved flag stay as they are, though
    // editing is already on. When only the start parses, the shown end is kept. No refill is
    // requested here, as it would compete with the typing.
    if (!start && !end)
        return;
    show(VelmoraTimeRange(
             start ? start : m_timeRange.start(), end ? end : m_timeRange.end(), QS::custom),
        QS::custom);
    setUnsaved(true);
}

void VelmoraTimeRangePickerState::saveTextInputChanges()
{
    notifyChangeIfNeeded(m_timeRange);
    setUnsaved(false);
    setTypedRowOpen(false);
}

void VelmoraTimeRangePickerState::cancelTextInputChanges()
{
    // A cancelled edit is forgotten: the picker shows again what the owner last heard, so
    // closing the calendar later cannot report the typed dates.
    show(m_lastNotifiedRange, shownQuickSelection(m_lastNotifiedRange));
    Q_EMIT fieldsRefillRequested();
    setUnsaved(false);
    setTypedRowOpen(false);
}

void VelmoraTimeRangePickerState::setTypedRowOpen(bool open)
{
    if (m_typedRowOpen == open)
        return;
    m_typedRowOpen = open;
    Q_EMIT typedRowOpenChanged(open);
}

void VelmoraTimeRangePickerState::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    Q_EMIT editingChanged(editing);
}

void VelmoraTimeRangePickerState::setUnsaved(bool unsaved)
{
    if (m_unsaved == unsaved)
        return;
    m_unsaved = unsaved;
    Q_EMIT unsavedChanged(unsaved);
}

void VelmoraTimeRangePickerState::notifyChangeIfNeeded(const VelmoraTimeRange &range)
{
    if (range == m_lastNotifiedRange)
        return;
    // Stored before the callback runs, so a nested call with an equal range returns early.
    m_lastNotifiedRange = range;
    if (m_onChanged)
        m_onChanged(range);
}

} // namespace velmora

#include "moc_velmora_time_range_picker_state.cpp"
