// Colours and glyphs the composer, its chips and the pickers share.
#pragma once

#include "features/agent/attachments/models/agent_attachment.h"

#include <QColor>

#include <functional>

class QEvent;
class QWidget;

namespace velmora {

/// The assistant accent: ARGB 0xFFC2185B light, 0xFFFECACA dark.
QColor assistantAccent(bool dark);
/// Whether the widget's palette is the dark one.
bool isDarkPalette(const QWidget *widget);
/// For a widget that keeps the colours it was drawn in: on a palette change that turns light
/// into dark or back, runs `redraw` once on the next turn, when the theme's palette and sheet
/// are both in place, unless the widget is drawn in that brightness by then. `queued` is the
/// widget's own flag.
void redrawOnBrightnessChange(QWidget *widget, QEvent *event, bool &queued, const bool &drawnDark,
    std::function<void()> redraw);
/// The secondary grey of picker rows: 0xFF8E8E93 dark, 0xFF6D6D70 light.
QColor secondaryGrey(bool dark);
/// One distinct glyph per attachment type.
char32_t attachmentTypeGlyph(AgentAttachmentType type);
/// The glyph of every attachment chip.
char32_t attachmentChipGlyph();

} // namespace velmora
