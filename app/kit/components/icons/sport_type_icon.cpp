/*
 * Draws one workout sport as a single centred glyph of the icon font, in a colour fixed per sport.
 * Two static lookups map a sport to its colour and its code point without needing a widget, and
 * painting combines both with the stored size. Sport and size are set at construction and have no
 * setter.
 */
#include "kit/components/icons/sport_type_icon.h"

#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/ui_fonts.h"

#include <QPainter>

#include <cmath>

namespace velmora {

SportTypeIcon::SportTypeIcon(WorkoutType sport, double size, QWidget *parent)
    : QWidget(parent), m_sport(sport), m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor SportTypeIcon::getDefaultColor(WorkoutType sport)
{
    switch (sport) {
    case WorkoutType::swim:
        return QColor::fromRgba(0xFF00ACC1);
    case WorkoutType::bike:
        return QColor::fromRgba(0xFF1E88E5);
    case WorkoutType::run:
        return QColor::fromRgba(0xFFE53935);
    case WorkoutType::xTrain:
        return QColor::fromRgba(0xFF8E24AA);
    case WorkoutType::mtb:
        return QColor::fromRgba(0xFF6D4C41);
    case WorkoutType::strength:
        return QColor::fromRgba(0xFFFB8C00);
    case WorkoutType::xcSki:
        return QColor::fromRgba(0xFF039BE5);
    case WorkoutType::rowing:
        return QColor::fromRgba(0xFF00897B);
    case WorkoutType::walk:
        return QColor::fromRgba(0xFF43A047);
    // With no default label, a compiler that checks enum switches can report a sport added without
    // a colour; other takes the grey below.
    case WorkoutType::other:
        break;
    }
    return QColor::fromRgba(0xFF757575);
}

char32_t SportTypeIcon::glyphFor(WorkoutType sport)
{
    switch (sport) {
    // Swim and rowing share the waves glyph and are told apart by colour alone.
    case WorkoutType::swim:
    case WorkoutType::rowing:
        return glyph::waves;
    case WorkoutType::bike:
        return glyph::bike;
    case WorkoutType::run:
        return glyph::zap;
    case WorkoutType::xTrain:
        return glyph::target;
    case WorkoutType::mtb:
        return glyph::mountain;
    case WorkoutType::strength:
        return glyph::dumbbell;
    case WorkoutType::xcSki:
        return glyph::snowflake;
    case WorkoutType::walk:
        return glyph::footprints;
    case WorkoutType::other:
        break;
    }
    return glyph::activity;
}

QSize SportTypeIcon::sizeHint() const
{
    // Rounds up so that a fractional size is not cut: 16.4 gives a 17 px square, while the font is
    // rounded to 16 px.
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void SportTypeIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(getDefaultColor(m_sport));
    // Keeps the pixel size at 1 or more; a size of 0.3 would round to 0.
    p.setFont(lucideFont(std::max(1, int(std::lround(m_size)))));
    p.drawText(rect(), Qt::AlignCenter, lucideGlyph(glyphFor(m_sport)));
}

} // namespace velmora

#include "moc_sport_type_icon.cpp"
