#pragma once

#include <QColor>
#include <QFont>

#include <optional>

class QLabel;
class QString;
class QWidget;

/// The drawing helpers of the details sections' own files and the page's route badge.
namespace velmora::session_details::style {

QColor withAlpha(QColor c, double a);
bool isDark(const QWidget *w);
/// A label with its font and the page sheet's size and weight.
QLabel *label(
    const QString &text, QWidget *parent, int pixelSize = 13, QFont::Weight weight = QFont::Normal);
/// Colours a label with a sheet of its own, so it carries the size and weight too.
void tint(QLabel *l, const QColor &color);
/// A box with a tinted fill and an optional border, painted under its children (no sheet of its
/// own, which restyled everything in the box).
QWidget *tintedBox(QWidget *parent, const QColor &fill, std::optional<QColor> border, int radius,
    const QString &name);
/// Gives a box of another kind the tinted fill and border of tintedBox.
void tintBox(QWidget *box, const QColor &fill, std::optional<QColor> border, int radius,
    const QString &name);
/// tintBox with the fill (and border) the palette's base (and mid) colour of the box's parent
/// at the given opacity, read at each paint (so a change of look needs nothing more).
void tintBoxFromPalette(QWidget *box, double fillAlpha, std::optional<double> borderAlpha,
    int radius, const QString &name);

} // namespace velmora::session_details::style
