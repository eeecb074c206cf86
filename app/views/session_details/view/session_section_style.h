#pragma once

#include <QColor>
#include <QFont>

#include <functional>
#include <optional>

class QLabel;
class QString;
class QWidget;

/// The drawing helpers of the details sections' own files; not for the page.
namespace velmora::session_details::style {

QColor withAlpha(QColor c, double a);
bool isDark(const QWidget *w);
/// A label with its font and the page sheet's size and weight.
QLabel *label(
    const QString &text, QWidget *parent, int pixelSize = 13, QFont::Weight weight = QFont::Normal);
/// Colours a label with a sheet of its own, so it carries the size and weight too.
void tint(QLabel *l, const QColor &color);
/// A box with a tinted fill and an optional border, drawn by the style sheet.
QWidget *tintedBox(QWidget *parent, const QColor &fill, std::optional<QColor> border, int radius,
    const QString &name);
/// Gives a box of another kind the tinted fill and border of tintedBox.
void tintBox(QWidget *box, const QColor &fill, std::optional<QColor> border, int radius,
    const QString &name);
/// Runs apply now and again whenever the widget turns from light to dark or back, for colours
/// a part takes from the palette when it is made: a part made in one look stays right in the
/// other.
void followLook(QWidget *widget, std::function<void()> apply);
/// tintBox with the fill (and border) the palette's base (and mid) colour of the box's parent
/// at the given opacity, taken again when the look changes.
void tintBoxFromPalette(QWidget *box, double fillAlpha, std::optional<double> borderAlpha,
    int radius, const QString &name);

} // namespace velmora::session_details::style
