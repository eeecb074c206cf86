#include "kit/components/card/platform_cards.h"

#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

VelmoraPlatformCard::VelmoraPlatformCard(QWidget *child, int margin, std::optional<int> padding,
    bool hoverHighlight, std::optional<double> width, QWidget *parent)
    : VelmoraCard(child, parent)
{
    Q_UNUSED(width);
    setMargin(margin);
    setPadding(padding.value_or(0));
    setSelected(false);
    setHoverHighlight(hoverHighlight);
}

IntegrationConnectionStatusCard::IntegrationConnectionStatusCard(
    IntegrationConnectionStatusOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    if (!m_options.fullWidth)
        setMaximumWidth(maxWidthPx);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    const bool connected = m_options.connected;
    auto *icon = new VelmoraGlyph(connected ? glyph::circleCheck : glyph::circle, 24,
        connected ? getGreen(parent) : QColor::fromRgba(0xFF9E9E9E), this);
    icon->setObjectName(QStringLiteral("status_icon"));
    row->addWidget(icon);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    m_title = new QLabel(connected ? m_options.connectedLabel : m_options.notConnectedLabel, this);
    m_title->setObjectName(QStringLiteral("status_title"));
    m_title->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 500;"));
    column->addWidget(m_title);
    if (connected && !m_options.detail.isEmpty()) {
        m_detail = new QLabel(m_options.detail, this);
        m_detail->setObjectName(QStringLiteral("status_detail"));
        m_detail->setStyleSheet(QStringLiteral("font-family: \"JetBrainsMono\"; font-size: 9px;"));
        column->addWidget(m_detail);
    }
    row->addLayout(column, 1);
    if (m_options.action) {
        if (connected) {
            m_options.action->setParent(this);
            row->addWidget(m_options.action);
        } else {
            m_options.action->setParent(this);
            m_options.action->hide();
        }
    }
}

QColor IntegrationConnectionStatusCard::borderColor() const
{
    if (m_options.connected)
        return getGreen(this);
    QColor grey = QColor::fromRgba(0xFF9E9E9E);
    grey.setAlphaF(0.3f);
    return grey;
}

void IntegrationConnectionStatusCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(borderColor(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace velmora

#include "moc_platform_cards.cpp"
