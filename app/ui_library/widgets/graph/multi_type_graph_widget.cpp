/*
 * Picks one of two layouts at construction and keeps it: the graph when at least one variable has
 * series data, otherwise an icon with a message centred between two stretches.
 */
#include "ui_library/widgets/graph/multi_type_graph_widget.h"

#include "ui_library/icon/velmora_icon_svg.h"
#include "ui_library/widgets/graph/basic_graph_widget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

MultiTypeGraphWidget::MultiTypeGraphWidget(GraphConfiguration configuration,
    std::vector<VelmoraVariableWithData> variables, GraphFeatureConfig featureConfig, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("multi_type_graph"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // Worked out before the branch below moves variables into the graph; one variable with data is
    // enough, and the empty ones are passed along with it.
    const bool anySeries = std::any_of(variables.begin(), variables.end(),
        [](const VelmoraVariableWithData &v) { return !v.seriesData.empty(); });
    if (!variables.empty() && anySeries) {
        m_graph = new BasicGraphWidget(std::move(configuration), std::move(variables), std::move(featureConfig),
            std::nullopt, std::nullopt, this);
        col->addWidget(m_graph);
        return;
    }
    // Still reads variables intact, because the branch that moves them has returned.
    m_message = variables.empty() ? kNoVariables : kNoSeries;
    col->addStretch(1);
    auto *icon = new VelmoraIconSvg(VelmoraSvgVariant::bike, this);
    icon->setFixedSize(60, 60);
    col->addWidget(icon, 0, Qt::AlignHCenter);
    auto *label = new QLabel(m_message, this);
    label->setObjectName(QStringLiteral("multi_type_graph_message"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // Caps the wrapped message at three text lines of the label's font.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 3);
    col->addWidget(label);
    col->addStretch(1);
}

} // namespace velmora
