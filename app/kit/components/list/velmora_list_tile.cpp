/*
 * Builds a list row from an options struct: a title, an optional subtitle and an optional trailing
 * glyph over a rounded background. The options are kept as given, and the hover flag is the state
 * that changes afterwards: enter and leave set it and ask for a repaint, which picks the colour
 * anew. A tile without onTap neither lights up under the pointer nor reacts to a click.
 */
#include "kit/components/list/velmora_list_tile.h"

#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/utils/kit_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace velmora {

VelmoraListTile::VelmoraListTile(VelmoraListTileOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(m_options.contentPadding.value_or(QMargins(12, 4, 12, 4)));
    row->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_title = new QLabel(m_options.title, this);
    m_title->setObjectName(QStringLiteral("list_tile_title"));
    m_title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    texts->addWidget(m_title);
    // Without a subtitle m_subtitle stays null and no empty line takes up height.
    if (!m_options.subtitle.isEmpty()) {
        m_subtitle = new QLabel(m_options.subtitle, this);
        m_subtitle->setObjectName(QStringLiteral("list_tile_subtitle"));
        texts->addWidget(m_subtitle);
    }
    row->addLayout(texts, 1);
    if (m_options.trailingGlyph) {
        row->addWidget(new VelmoraGlyph(m_options.trailingGlyph, 16, std::nullopt, this));
    }
    if (m_options.minimumHeight)
        setMinimumHeight(*m_options.minimumHeight);
    if (m_options.onTap)
        setCursor(Qt::PointingHandCursor);
}

// The theme is looked up on each call and not stored.
QColor VelmoraListTile::hoverColor() const
{
    return m_options.hoverColor.value_or(kitTheme(this).hoverColor);
}

// Selection wins over hover, and hover over the tile's own colour, so a selected tile looks the
// same under the pointer.
QColor VelmoraListTile::backgroundColor() const
{
    if (m_options.selected)
        return m_options.selectedTileColor.value_or(kitTheme(this).selectionColor);
    if (m_hovered && m_options.onTap)
        return hoverColor();
    return m_options.tileColor.value_or(QColor(Qt::transparent));
}

void VelmoraListTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(backgroundColor());
    p.drawRoundedRect(QRectF(rect()), cornerRadius(), cornerRadius());
}

void VelmoraListTile::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void VelmoraListTile::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void VelmoraListTile::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the tile and released there does not count as a tap.
    if (m_options.onTap && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint()))
        m_options.onTap();
    QWidget::mouseReleaseEvent(event);
}

} // namespace velmora

#include "moc_velmora_list_tile.cpp"
