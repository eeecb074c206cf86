#pragma once

#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/slippy_map/tile_source.h"

#include <functional>

namespace velmora {

/// The widget library's tile style choice: the kit's dropdown labelled "Style", 100 wide, with
/// "Dark" and "Light".
class TileStyleSelector : public VelmoraDropdownButton<TileStyle>
{
public:
    TileStyleSelector(TileStyle value, std::function<void(const TileStyle &)> onChanged,
        QWidget *parent = nullptr);
};

} // namespace velmora
