#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_widget.h"

#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_kde.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"

#include <QEasingCurve>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kSwatchPx = 14;
constexpr double kSwatchGapPx = 8;
constexpr double kEntryHeightPx = 18;
constexpr double kLegendInsetPx = 8;

/// One legend entry: the swatch and the text, cut with an ellipsis when the row is too narrow.
class LegendEntry : public QWidget
{
public:
    LegendEntry(ClockGraphLegendItem item, QWidget *parent)
        : QWidget(parent), m_item(std::move(item)), m_text(clockGraphLegendText(m_item))
    {
        setObjectName(QStringLiteral("clockGraphLegendEntry"));
        setToolTip(m_text);
    }
    const QString &text() const { return m_text; }
    double naturalWidth() const
    {
        return kSwatchPx + kSwatchGapPx + QFontMetricsF(entryFont()).horizontalAdvance(m_text) + 2;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppTheme theme = velmoraWidgetTheme(this);
        const QRectF swatch(0.5, (height() - kSwatchPx) / 2, kSwatchPx - 1, kSwatchPx - 1);
        QColor outline = velmoraWidgetTextColor(theme);
        outline.setAlphaF(0.3f);
        p.setPen(QPen(outline, 0.5));
        p.setBrush(QColor::fromRgba(m_item.color));
        p.drawEllipse(swatch);
        p.setFont(entryFont());
        p.setPen(velmoraWidgetTextColor(theme));
        const QRectF textRect(
            kSwatchPx + kSwatchGapPx, 0, width() - kSwatchPx - kSwatchGapPx, height());
        const QString shown
            = QFontMetricsF(entryFont()).elidedText(m_text, Qt::ElideRight, textRect.width());
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    QFont entryFont() const { return velmoraWidgetFont(velmoraWidgetTheme(this).labelSmall); }

    ClockGraphLegendItem m_item;
    QString m_text;
};

ClockGraphDataList withoutNothing(const std::optional<ClockGraphDataList> &data)
{
    return data && !data->empty() ? *data : ClockGraphDataList {};
}

} // namespace

// --- the widget -------------------------------------------------------------------------------

ClockGraphWidget::ClockGraphWidget(ClockGraphConfiguration configuration,
    std::optional<ClockGraphDataList> data, std::vector<ClockGraphLegendItem> legendItems,
    QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("clockGraphWidget"));
    m_chart = new ClockGraphChart(this);
    m_legend = new ClockGraphLegend(this);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(1000);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    QEasingCurve easeInOut(QEasingCurve::BezierSpline);
    easeInOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_animation->setEasingCurve(easeInOut);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_animationValue = v.toDouble();
        if (m_radial)
            m_radial->setAnimation(m_animationValue);
        if (m_linear)
            m_linear->setAnimation(m_animationValue);
        m_chart->update();
    });
    setState(std::move(configuration), std::move(data), std::move(legendItems));
    m_animation->start();
}

ClockGraphWidget::~ClockGraphWidget() = default;

void ClockGraphWidget::setState(ClockGraphConfiguration configuration,
    std::optional<ClockGraphDataList> data, std::vector<ClockGraphLegendItem> legendItems)
{
    m_configuration = std::move(configuration);
    auto effective = std::make_shared<const ClockGraphDataList>(withoutNothing(data));
    m_effectiveData = effective;
    if (m_configuration.showAverages) {
        ClockGraphDataList all = *effective;
        for (ClockGraphAverageIndicator &a : ClockGraphKDE::calculateAverages(*effective))
            all.push_back(std::move(a));
        m_withAverages = std::make_shared<const ClockGraphDataList>(std::move(all));
    } else {
        m_withAverages = effective;
    }

    auto curves = std::make_shared<std::vector<ClockGraphKDECurve>>();
    auto averages = std::make_shared<std::vector<ClockGraphAverageIndicator>>();
    for (const ClockGraphData &item : *m_withAverages) {
        if (const auto *c = std::get_if<ClockGraphKDECurve>(&item))
            curves->push_back(*c);
        else if (const auto *a = std::get_if<ClockGraphAverageIndicator>(&item))
            averages->push_back(*a);
    }
    m_radial.reset();
    m_linear.reset();
    if (m_configuration.displayMode == ClockGraphDisplayMode::linear && !curves->empty()) {
        m_range = clockGraphDisplayRange(*curves);
        m_linear = std::make_unique<LinearClockGraphPainter>(
            curves, averages, m_animationValue, textColor(), m_hoverPosition);
    } else {
        m_radial = std::make_unique<ClockGraphPainter>(
            m_configuration, m_withAverages, m_animationValue, textColor());
        hoverEnded();
    }
    m_chart->setMouseTracking(m_linear != nullptr);
    m_legend->setItems(legendItems);
    m_legend->setVisible(!legendItems.empty());
    relayout();
    m_chart->update();
}

QStringList ClockGraphWidget::legendTexts() const
{
    QStringList texts;
    for (const ClockGraphLegendItem &item : m_legend->items())
        texts << clockGraphLegendText(item);
    return texts;
}

void ClockGraphWidget::finishEntryAnimation()
{
    m_animation->setCurrentTime(m_animation->duration());
    m_animation->stop();
    m_animationValue = 1.0;
    if (m_radial)
        m_radial->setAnimation(1.0);
    if (m_linear)
        m_linear->setAnimation(1.0);
    m_chart->update();
}

QLabel *ClockGraphWidget::hoverTooltip() const
{
    return m_chart->tooltip()->isVisible() ? m_chart->tooltip() : nullptr;
}

QSize ClockGraphWidget::sizeHint() const
{
    return QSize(320, 320);
}

void ClockGraphWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ClockGraphWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        m_chart->update();
}

QColor ClockGraphWidget::textColor() const
{
    return brightnessOf(this) == Brightness::Dark ? QColor(Qt::white) : QColor(Qt::black);
}

void ClockGraphWidget::relayout()
{
    const bool hasLegend = !m_legend->items().empty();
    const double w = width();
    const double h = height();
    // The side-by-side legend gets the right half less its inset; the column legend the width.
    const double legendWidth = w > h + 60 ? w / 2 - 16 : w;
    double legendHeight = hasLegend ? m_legend->heightForWidthPx(legendWidth) : 0;
    ClockGraphLayout layout = clockGraphLayout(w, h, hasLegend, legendHeight);
    if (!layout.sideBySide && hasLegend) {
        const double room = h - layout.legendBox.top();
        if (room > 0 && room < legendHeight)
            layout.legendBox.setHeight(room); // it scrolls inside
    }
    m_layout = layout;
    m_chart->setGeometry(layout.chartBox.toAlignedRect());
    m_legend->setGeometry(layout.legendBox.toAlignedRect());
}

void ClockGraphWidget::hoverAt(QPointF chartPosition)
{
    if (!m_linear)
        return;
    const double side = m_chart->plotSide();
    m_hoverPosition = chartPosition;
    m_hoverTime = clockGraphXToTime(m_range, chartPosition.x(), 0.1 * side, 0.9 * side);
    m_linear->setHoverPosition(m_hoverPosition);
    QLabel *tip = m_chart->tooltip();
    tip->setText(clockGraphHourMinuteText(*m_hoverTime));
    tip->adjustSize();
    // At (x - 40, y - 35) of the pointer, kept inside the chart so the time is never cut off.
    const QPoint at = QPointF(chartPosition.x() - 40 + ClockGraphChart::kInsetPx,
        chartPosition.y() - 35 + ClockGraphChart::kInsetPx)
                          .toPoint();
    tip->move(std::clamp(at.x(), 0, std::max(0, m_chart->width() - tip->width())),
        std::clamp(at.y(), 0, std::max(0, m_chart->height() - tip->height())));
    tip->show();
    tip->raise();
    m_chart->update();
}

void ClockGraphWidget::hoverEnded()
{
    m_hoverPosition.reset();
    m_hoverTime.reset();
    if (m_linear)
        m_linear->setHoverPosition(std::nullopt);
    m_chart->tooltip()->hide();
    m_chart->update();
}

// --- the chart --------------------------------------------------------------------------------

ClockGraphChart::ClockGraphChart(ClockGraphWidget *owner) : QWidget(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("clockGraphChart"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_tooltip = new QLabel(this);
    m_tooltip->setObjectName(QStringLiteral("clockGraphHoverTooltip"));
    m_tooltip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tooltip->setStyleSheet(QStringLiteral(
        "QLabel#clockGraphHoverTooltip { background: rgba(0, 0, 0, 204); border-radius: 4px; "
        "padding: 4px 8px; color: white; font-size: 12px; font-weight: 500; }"));
    m_tooltip->hide();
}

double ClockGraphChart::plotSide() const
{
    return std::max(0, std::min(width(), height()) - 2 * kInsetPx);
}

void ClockGraphChart::paintEvent(QPaintEvent *)
{
    const double side = plotSide();
    if (side <= 0)
        return;
    QPainter painter(this);
    painter.translate((width() - side) / 2, (height() - side) / 2);
    const QSizeF size(side, side);
    const QColor color = m_owner->textColor();
    if (m_owner->m_linear) {
        m_owner->m_linear->setTextColor(color);
        m_owner->m_linear->paint(painter, size);
    } else if (m_owner->m_radial) {
        m_owner->m_radial->setTextColor(color);
        m_owner->m_radial->paint(painter, size);
    }
}

void ClockGraphChart::mouseMoveEvent(QMouseEvent *event)
{
    const double side = plotSide();
    const QPointF local = event->position() - QPointF((width() - side) / 2, (height() - side) / 2);
    m_owner->hoverAt(local);
}

void ClockGraphChart::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_owner->hoverEnded();
}

// --- the legend -------------------------------------------------------------------------------

ClockGraphLegend::ClockGraphLegend(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("clockGraphLegend"));
    setAttribute(Qt::WA_StyledBackground);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("clockGraphLegendContent"));
    m_content->setAutoFillBackground(false);
    m_scroll->setWidget(m_content);
    restyle();
}

void ClockGraphLegend::setItems(const std::vector<ClockGraphLegendItem> &items)
{
    if (items == m_items)
        return;
    m_items = items;
    qDeleteAll(m_entries);
    m_entries.clear();
    for (const ClockGraphLegendItem &item : m_items) {
        auto *entry = new LegendEntry(item, m_content);
        entry->show();
        m_entries << entry;
    }
    placeEntries();
}

std::vector<double> ClockGraphLegend::entryWidths() const
{
    std::vector<double> widths;
    for (QWidget *w : m_entries)
        widths.push_back(std::ceil(static_cast<LegendEntry *>(w)->naturalWidth()));
    return widths;
}

double ClockGraphLegend::heightForWidthPx(double width) const
{
    if (m_entries.isEmpty())
        return 0;
    const double inner = std::max(1.0, width - 2 * kLegendInsetPx - 2);
    const std::vector<QRectF> rects = clockGraphWrap(entryWidths(), kEntryHeightPx, inner, 4, 4);
    return rects.back().bottom() + 2 * kLegendInsetPx + 2;
}

void ClockGraphLegend::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeEntries();
}

void ClockGraphLegend::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void ClockGraphLegend::restyle()
{
    const AppTheme theme = velmoraWidgetTheme(this);
    QColor outline = theme.outlineColor;
    outline.setAlphaF(0.2f);
    const QString sheet = QStringLiteral(
        "QWidget#clockGraphLegend { background: %1; border: 1px solid %2; border-radius: 8px; }")
                              .arg(cssColor(theme.scheme.surface), cssColor(outline));
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
    for (QWidget *entry : m_entries)
        entry->update();
}

void ClockGraphLegend::placeEntries()
{
    const int inset = int(kLegendInsetPx) + 1;
    m_scroll->setGeometry(
        inset, inset, std::max(0, width() - 2 * inset), std::max(0, height() - 2 * inset));
    // The viewport is laid out later than this resize; the box's own width decides the rows.
    const int scrollBar
        = m_scroll->verticalScrollBar()->isVisible() ? m_scroll->verticalScrollBar()->width() : 0;
    const double inner = std::max(1, width() - 2 * inset - scrollBar);
    const std::vector<QRectF> rects = clockGraphWrap(entryWidths(), kEntryHeightPx, inner, 4, 4);
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_entries[i]->setGeometry(rects[size_t(i)].toAlignedRect());
    m_content->resize(int(inner), rects.empty() ? 0 : int(std::ceil(rects.back().bottom())));
}

} // namespace velmora

#include "moc_clock_graph_widget.cpp"
