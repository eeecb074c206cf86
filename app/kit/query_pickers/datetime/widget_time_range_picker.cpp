/*
 * Wraps the kit's time range picker so that its dates follow the active theme's date format. The
 * wrapper keeps the current range itself: user picks and setTimeRange both store it, and a theme
 * change deletes the inner picker and builds a new one from the stored range. User picks also go
 * on to the owner's callback.
 */
#include "kit/query_pickers/datetime/widget_time_range_picker.h"

#include "core/foundation/utils/date_utils.h"
#include "kit/query_pickers/datetime/date_format_helper.h"
#include "kit/ui_kit/time_range_picker/velmora_time_range_picker.h"

#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

QString widgetTimeRangeDatePattern(const QString &themeDateFormat)
{
    return getDateOnlyFormat(themeDateFormat);
}

VelmoraWidgetTimeRangePickerWithSettings::VelmoraWidgetTimeRangePickerWithSettings(
    VelmoraTimeRange timeRange, std::function<void(const VelmoraTimeRange &)> onTimeRangeChanged,
    bool showRangeControls, QWidget *parent)
    : QWidget(parent), m_timeRange(std::move(timeRange)),
      m_onChanged(std::move(onTimeRangeChanged)), m_showRangeControls(showRangeControls)
{
    setObjectName(QStringLiteral("VelmoraWidgetTimeRangePickerWithSettings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Needs the layout installed above, since rebuild adds the picker to it. It also sets
    // m_picker, which setTimeRange relies on.
    rebuild();
    connect(DateFormatHelper::watch(this), &ThemeDateFormatWatch::themeChanged, this,
        &VelmoraWidgetTimeRangePickerWithSettings::rebuild);
}

QString VelmoraWidgetTimeRangePickerWithSettings::datePattern() const
{
    return widgetTimeRangeDatePattern(DateFormatHelper::themeDateFormat(this));
}

void VelmoraWidgetTimeRangePickerWithSettings::setTimeRange(const VelmoraTimeRange &timeRange)
{
    m_timeRange = timeRange;
    m_picker->setTimeRange(timeRange);
}

void VelmoraWidgetTimeRangePickerWithSettings::rebuild()
{
    VelmoraTimeRangePickerConfig config;
    config.timeRange = m_timeRange;
    config.onChanged = [this](const VelmoraTimeRange &range) {
        // Stored before the owner hears of it, so a later rebuild starts from the new range.
        m_timeRange = range;
        if (m_onChanged)
            m_onChanged(range);
    };
    // The kit has one switch: its compact form is the one with the typed start and end fields.
    config.compact = m_showRangeControls;
    // Asked for at each use, so a theme change reaches labels and typed fields alike.
    QPointer<VelmoraWidgetTimeRangePickerWithSettings> self = this;
    config.dateFormatBuilder
        = [self] { return self ? self->datePattern() : QStringLiteral("yyyy-MM-dd"); };
    // Null on the first call, which delete accepts; later calls free the old picker, and Qt then
    // takes it out of the layout.
    delete m_picker;
    m_picker = new VelmoraTimeRangePicker(std::move(config), this);
    layout()->addWidget(m_picker);
}

} // namespace velmora

#include "moc_widget_time_range_picker.cpp"
