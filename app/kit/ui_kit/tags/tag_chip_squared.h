#pragma once

#include <QWidget>

#include <functional>

namespace velmora {

/// A square-cornered tag chip in the tag's colour, as wide as its content; with a remove action
/// it ends in a close glyph that runs it.
class TagChipSquared : public QWidget
{
    Q_OBJECT
public:
    TagChipSquared(const QString &colorText, const QString &label, double scale = 1.0,
        std::function<void()> onRemove = {}, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    QString label() const { return m_label; }
    /// Where the close glyph sits (empty without a remove action).
    QRectF removeRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QFont labelFont() const;

    QColor m_color;
    QString m_label;
    double m_scale;
    std::function<void()> m_onRemove;
};

} // namespace velmora
