#pragma once

#include "views/tags/hsv_color_picker_geometry.h"

#include <QWidget>

namespace velmora {

/// The tag form's colour picker: a saturation–value square, a hue bar and the chosen colour as
/// RGB, HSV and HSL. No alpha; at most 300 × 300, narrower when the space is.
class HsvColorPicker : public QWidget
{
    Q_OBJECT
public:
    explicit HsvColorPicker(const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return m_hsv.toColor(); }
    HsvValue hsv() const { return m_hsv; }
    void setColor(const QColor &color);
    HsvPickerLayout pickerLayout() const { return hsvPickerLayout(size()); }

    QSize sizeHint() const override { return {int(kHsvPickerMaxPx), int(kHsvPickerMaxPx)}; }
    QSize minimumSizeHint() const override { return {120, int(kHsvPickerMaxPx)}; }

Q_SIGNALS:
    /// Every change made by the user.
    void colorChanged(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Drag { none, square, hue };
    void dragTo(QPointF point);

    HsvValue m_hsv;
    Drag m_drag = Drag::none;
};

} // namespace velmora
