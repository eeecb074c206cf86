#pragma once

#include "models/graph_data/correlation/correlation_calculator.h"

#include <QWidget>

namespace velmora {

/// The correlation matrix as a square heat map with its title and colour bar.
class CorrelationHeatmapWidget : public QWidget
{
    Q_OBJECT
public:
    CorrelationHeatmapWidget(
        CorrelationMatrix matrix, QStringList names, bool dark, QWidget *parent = nullptr);

    double cellSide() const;
    /// The cell of row a, column b: its rectangle in this widget.
    QRectF cellRect(int row, int column) const;
    /// The tooltip a cell shows; empty for cells without a coefficient.
    QString tooltipAt(const QPoint &position) const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    double valueAt(int row, int column) const;

    CorrelationMatrix m_matrix;
    QStringList m_names;
    bool m_dark;
};

} // namespace velmora
