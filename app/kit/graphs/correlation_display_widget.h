#pragma once

#include "models/graph_data/correlation/correlation_calculator.h"
#include "models/widget_models/shared_enumerations.h"

#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <utility>
#include <vector>

namespace velmora {

class CorrelationHeatmapWidget;

/// The correlations under a legend, in the form the mode asks for: nothing for none, the heat
/// map over the listed names for heatmap.
class CorrelationDisplayWidget : public QWidget
{
    Q_OBJECT
public:
    CorrelationDisplayWidget(CorrelationMatrix matrix, QStringList selectedMetrics,
        CorrelationMode mode, std::vector<std::pair<QString, uint32_t>> colors, QStringList names,
        bool dark, QWidget *parent = nullptr);

    CorrelationMode mode() const { return m_mode; }
    /// The heat map shown; none in mode none.
    CorrelationHeatmapWidget *heatmap() const { return m_heatmap; }
    const QStringList &names() const { return m_names; }
    const QStringList &selectedMetrics() const { return m_selected; }
    const std::vector<std::pair<QString, uint32_t>> &colors() const { return m_colors; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CorrelationMode m_mode;
    QStringList m_selected;
    std::vector<std::pair<QString, uint32_t>> m_colors;
    QStringList m_names;
    CorrelationHeatmapWidget *m_heatmap = nullptr;
};

} // namespace velmora
