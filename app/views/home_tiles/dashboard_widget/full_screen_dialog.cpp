/*
 * Lays out a close button above one widget's tile, which takes the remaining height. The dialog
 * does not hide or delete itself: closing is left to the callback its owner supplies.
 */
#include "views/home_tiles/dashboard_widget/full_screen_dialog.h"

#include "core/foundation/l10n/texts/common_texts.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "views/home_tiles/dashboard_widget/velmora_widget_widget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

namespace {
}

FullScreenDialog::FullScreenDialog(WidgetTileServices services, VelmoraWidgetSpecV2 widget,
    std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("FullScreenDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *close = new VelmoraIconButton(
        glyph::x,
        [this] {
            // The member is read at the click, so a callback set later through setOnClose is the
            // one that runs. With none set, the button does nothing.
            if (m_onClose)
                m_onClose();
        },
        tx(l10n::commonClose), 18, this);
    close->setObjectName(QStringLiteral("fullScreenClose"));
    row->addWidget(close);
    column->addLayout(row);
    m_tile
        = new VelmoraWidgetWidget(std::move(services), std::move(widget), std::nullopt, this, true);
    column->addWidget(m_tile, 1);
}

} // namespace velmora

#include "moc_full_screen_dialog.cpp"
