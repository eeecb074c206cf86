/*
 * Hosts the heat map when the mode is heatmap, and otherwise stays a childless widget that asks
 * for no height. There is no layout, so resizeEvent gives the child its geometry, using the same
 * heightForWidth result that this widget reports to its own parent.
 */
#include "kit/graphs/correlation_display_widget.h"

#include "kit/graphs/correlation_heatmap_widget.h"

namespace velmora {

CorrelationDisplayWidget::CorrelationDisplayWidget(CorrelationMatrix matrix,
    QStringList selectedMetrics, CorrelationMode mode,
    std::vector<std::pair<QString, uint32_t>> colors, QStringList names, bool dark, QWidget *parent)
    : QWidget(parent), m_mode(mode), m_selected(std::move(selectedMetrics)),
      m_colors(std::move(colors)), m_names(std::move(names))
{
    setObjectName(QStringLiteral("correlationDisplay"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (m_mode == CorrelationMode::heatmap) {
        // The matrix is moved because nothing here reads it again, while the names are copied
        // because names() still returns them.
        m_heatmap = new CorrelationHeatmapWidget(std::move(matrix), m_names, dark, this);
        m_heatmap->show();
    }
}

int CorrelationDisplayWidget::heightForWidth(int width) const
{
    return m_heatmap ? m_heatmap->heightForWidth(width) : 0;
}

QSize CorrelationDisplayWidget::sizeHint() const
{
    return m_heatmap ? m_heatmap->sizeHint() : QSize(0, 0);
}

void CorrelationDisplayWidget::resizeEvent(QResizeEvent *)
{
    if (m_heatmap)
        m_heatmap->setGeometry(0, 0, width(), m_heatmap->heightForWidth(width()));
}

} // namespace velmora

#include "moc_correlation_display_widget.cpp"
