#include "kit/ui_kit/velmora_widgets/session_map/controls/tile_style_selector.h"

namespace velmora {

TileStyleSelector::TileStyleSelector(
    TileStyle value, std::function<void(const TileStyle &)> onChanged, QWidget *parent)
    : VelmoraDropdownButton<TileStyle>(
        value, std::move(onChanged), {TileStyle::dark, TileStyle::light}, QString(), parent)
{
    setObjectName(QStringLiteral("tileStyleSelector"));
    setLabel(QStringLiteral("Style"));
    setFieldWidth(100);
    setItemLabel([](const TileStyle &style) {
        return style == TileStyle::dark ? QStringLiteral("Dark") : QStringLiteral("Light");
    });
}

} // namespace velmora
