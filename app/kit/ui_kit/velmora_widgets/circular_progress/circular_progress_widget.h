#pragma once

#include "models/widget_models/shared_enumerations.h"

#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace velmora {

/// A ring of the current value against the target in the goal or limit scale colour, with the
/// percentage in its centre; the arc grows in when shown.
class CircularProgressWidget : public QWidget
{
    Q_OBJECT
public:
    CircularProgressWidget(double currentValue, double targetValue,
        std::optional<LimitType> limitType, bool showPercentage, double size, double strokeWidth,
        QWidget *parent = nullptr);

    double ratio() const;
    QColor progressColor() const;
    QString percentageText() const;
    QVariantAnimation *fillAnimation() const { return m_animation; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    double m_current;
    double m_target;
    std::optional<LimitType> m_limit;
    bool m_showPercentage;
    double m_size;
    double m_stroke;
    QVariantAnimation *m_animation;
    bool m_shown = false;
};

} // namespace velmora
