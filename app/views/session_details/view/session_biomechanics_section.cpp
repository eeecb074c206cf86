/*
 * Turns rated biomechanics figures into a titled section of coloured tiles. The section builder
 * makes one tinted box per block that is present, running above cycling, and fills it with tiles
 * in the order given. A tile derives a single colour from its rating flags when it is constructed;
 * its labels, fill and outline all reuse that colour at different opacities, so a changed rating
 * needs a new tile. Widgets are parented down from the section, so deleting it frees everything
 * below.
 */
#include "views/session_details/view/session_biomechanics_section.h"

#include "core/foundation/l10n/texts/session_details_texts.h"
#include "kit/query_pickers/input/column_selector.h"
#include "views/session_details/view/session_details_parts.h"
#include "views/session_details/view/session_section_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velmora::session_details {

using namespace style;

BiomechanicsMetricTile::BiomechanicsMetricTile(const BiomechanicsTile &tile, QWidget *parent)
    : QWidget(parent),
      m_color(QColor::fromRgba(biomechanicsTileColor(tile.isOptimal, tile.isWarning))),
      m_warning(tile.isWarning)
{
    setObjectName(QStringLiteral("biomechanics_tile"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *name = label(tile.label, this, 11);
    // Needs a label made by label(): tint() reads back the size and weight stored there as
    // properties and writes them into the label's own sheet with the colour.
    tint(name, withAlpha(m_color, 0.8));
    auto *value = label(tile.value, this, 14, QFont::Bold);
    value->setObjectName(QStringLiteral("biomechanics_value"));
    tint(value, m_color);
    column->addWidget(name);
    column->addWidget(value);
    row->addLayout(column);
    if (m_warning) {
        auto *warning = label(QStringLiteral("!"), this, 14, QFont::Bold);
        warning->setObjectName(QStringLiteral("biomechanics_warning"));
        tint(warning, m_color);
        row->addWidget(warning);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BiomechanicsMetricTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the one-pixel outline inside the widget: at width 100 the path
    // runs from 0.5 to 99.5, so the stroke covers 0 to 100 and nothing is clipped.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(path, withAlpha(m_color, 0.1));
    p.setPen(QPen(withAlpha(m_color, 0.3), 1));
    p.drawPath(path);
}

QWidget *biomechanicsSection(const BiomechanicsBlocks &blocks, QWidget *parent)
{
    // Leaves before any widget exists, so callers must check for null before adding the result to
    // a layout.
    if (blocks.empty())
        return nullptr;
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("section_biomechanics"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(sectionTitle(tx(l10n::det2Biomechanics), section));
    auto block = [&](const QString &heading, const std::vector<BiomechanicsTile> &tiles,
                     const QString &name) {
        auto *box = new QWidget(section);
        tintBoxFromPalette(box, 0.3, std::nullopt, 12, name);
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(16, 16, 16, 16);
        inner->setSpacing(12);
        auto *title = label(heading, box, 12);
        // tint() bakes a fixed colour into the sheet, so the heading's shade is worked out from
        // the box's palette inside a callback that can be run again.
        followLook(title, [box, title] {
            tint(title, withAlpha(box->palette().color(QPalette::WindowText), 0.6));
        });
        inner->addWidget(title);
        auto *tilesHost = new QWidget(box);
        auto *wrap = new WrapLayout(tilesHost, 12);
        for (const auto &tile : tiles)
            wrap->addWidget(new BiomechanicsMetricTile(tile, tilesHost));
        inner->addWidget(tilesHost);
        column->addWidget(box);
    };
    if (blocks.running)
        block(
            tx(l10n::det2RunningDynamics), *blocks.running, QStringLiteral("biomechanics_running"));
    if (blocks.cycling)
        block(
            tx(l10n::det2CyclingDynamics), *blocks.cycling, QStringLiteral("biomechanics_cycling"));
    return section;
}

} // namespace velmora::session_details

#include "moc_session_biomechanics_section.cpp"
