/*
 * Supplies the function that turns a widget spec into the tile shown for it. A factory registered
 * in the service registry is preferred; otherwise a plain card that shows just the widget's title
 * stands in.
 */
#include "features/home/views/tiles/home_tile_factory.h"

#include "core/registry/service_registry.h"
#include "ui_library/theme/theme_style.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

HomeWidgetTileFactory plainHomeWidgetTileFactory()
{
    // The card goes to the given parent and the label and layout go to the card, so Qt deletes
    // them together.
    return [](ServiceRegistry &, const VelmoraWidgetSpecV2 &widget, const QString &,
               QWidget *parent) -> QWidget * {
        auto *card = new QFrame(parent);
        card->setObjectName(QStringLiteral("PlainWidgetTile"));
        card->setFrameShape(QFrame::StyledPanel);
        card->setAutoFillBackground(true);
        card->setBackgroundRole(QPalette::Base);
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(12, 10, 12, 10);
        auto *title = new QLabel(widget.title(), card);
        title->setObjectName(QStringLiteral("tile_title"));
        title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        title->setWordWrap(false);
        QFont font = title->font();
        font.setPointSizeF(13);
        font.setWeight(QFont::DemiBold);
        title->setFont(font);
        column->addWidget(title);
        column->addStretch(1);
        return card;
    };
}

HomeWidgetTileFactory homeWidgetTileFactory(ServiceRegistry &registry)
{
    // A registered entry whose make is empty counts as none, so the caller gets a factory it can
    // call.
    if (auto tiles = registry.tryFind<HomeWidgetTiles>(); tiles && tiles->make)
        return tiles->make;
    return plainHomeWidgetTileFactory();
}

} // namespace velmora
