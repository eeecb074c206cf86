#pragma once

#include "models/widget_models/velmora_time_range.h"

#include <QWidget>

#include <functional>

namespace velmora {

class VelmoraTimeRangePicker;

/// The date pattern the widget time range picker shows and reads: the theme's date format
/// without its time parts ("yyyy-MM-dd" when no date field is left).
QString widgetTimeRangeDatePattern(const QString &themeDateFormat);

/// The kit's time range picker in the date format of the active theme; rebuilt when the theme
/// changes. With showRangeControls its quick selection and typed start and end fields are on.
class VelmoraWidgetTimeRangePickerWithSettings : public QWidget
{
    Q_OBJECT
public:
    VelmoraWidgetTimeRangePickerWithSettings(VelmoraTimeRange timeRange,
        std::function<void(const VelmoraTimeRange &)> onTimeRangeChanged, bool showRangeControls,
        QWidget *parent = nullptr);

    void setTimeRange(const VelmoraTimeRange &timeRange);
    VelmoraTimeRangePicker *picker() const { return m_picker; }
    /// What the picker is given each time it asks.
    QString datePattern() const;

private:
    void rebuild();

    VelmoraTimeRange m_timeRange;
    std::function<void(const VelmoraTimeRange &)> m_onChanged;
    bool m_showRangeControls;
    VelmoraTimeRangePicker *m_picker = nullptr;
};

} // namespace velmora
