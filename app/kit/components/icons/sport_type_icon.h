#pragma once

#include "core/foundation/types/workout_type.h"

#include <QColor>
#include <QWidget>

namespace velmora {

/// The glyph of a workout's sport in the sport's fixed colour; the colour does not follow the
/// theme.
class SportTypeIcon : public QWidget
{
    Q_OBJECT
public:
    explicit SportTypeIcon(WorkoutType sport, double size = 16, QWidget *parent = nullptr);

    /// The sport's colour, for badges and labels beside the icon.
    static QColor getDefaultColor(WorkoutType sport);
    /// The sport's glyph of the icon font, as a code point.
    static char32_t glyphFor(WorkoutType sport);

    WorkoutType sport() const { return m_sport; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WorkoutType m_sport;
    double m_size;
};

} // namespace velmora
