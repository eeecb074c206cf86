#pragma once

#include <QWidget>

class QSpinBox;

namespace velmora {

/// Hours, minutes and seconds as whole numbers.
struct TimeValue
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;

    int totalSeconds() const { return hours * 3600 + minutes * 60 + seconds; }
    /// The split of whole seconds; hours are not limited here.
    static TimeValue fromSeconds(int seconds);
    bool operator==(const TimeValue &) const = default;
};

/// A time of up to 23:59:59 in three fields (hours 0-23, minutes and seconds 0-59), with an
/// optional leading icon. Every change of a field is reported at once.
class VelmoraTimePicker : public QWidget
{
    Q_OBJECT
public:
    explicit VelmoraTimePicker(
        TimeValue initial = {}, char32_t leadingGlyph = 0, QWidget *parent = nullptr);

    TimeValue value() const;
    /// Sets the fields without a report.
    void setValue(TimeValue value);
    QSpinBox *hoursField() const { return m_hours; }
    QSpinBox *minutesField() const { return m_minutes; }
    QSpinBox *secondsField() const { return m_seconds; }

Q_SIGNALS:
    void valueChanged(velmora::TimeValue value);

private:
    QSpinBox *m_hours;
    QSpinBox *m_minutes;
    QSpinBox *m_seconds;
};

} // namespace velmora
