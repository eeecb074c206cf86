/*
 * Maps brightness and attachment types to the colours and glyphs of the composer, and redraws a
 * widget when its palette crosses between light and dark.
 */
#include "views/agent_composer/composer_style.h"

#include "kit/ui_kit/icon/glyphs.h"

#include <QEvent>
#include <QPalette>
#include <QTimer>
#include <QWidget>

namespace velmora {

QColor assistantAccent(bool dark)
{
    return dark ? QColor::fromRgba(0xFFFECACA) : QColor::fromRgba(0xFFC2185B);
}

bool isDarkPalette(const QWidget *widget)
{
    // A null widget falls back to the default palette. Window lightness 127 counts as dark, 128 as
    // light.
    const QPalette palette = widget ? widget->palette() : QPalette();
    return palette.color(QPalette::Window).lightness() < 128;
}

void redrawOnBrightnessChange(QWidget *widget, QEvent *event, bool &queued, const bool &drawnDark,
    std::function<void()> redraw)
{
    if (event->type() != QEvent::PaletteChange || queued || isDarkPalette(widget) == drawnDark)
        return;
    queued = true;
    // The widget is the timer's context, so its destruction cancels the call; queued and drawnDark
    // are captured by reference and must live as long as it does.
    QTimer::singleShot(0, widget, [widget, &queued, &drawnDark, redraw = std::move(redraw)] {
        // Cleared before redraw, so a palette change during the redraw can queue another.
        queued = false;
        // Light to dark and back within one turn ends here without a redraw.
        if (isDarkPalette(widget) != drawnDark)
            redraw();
    });
}

QColor secondaryGrey(bool dark)
{
    return dark ? QColor::fromRgba(0xFF8E8E93) : QColor::fromRgba(0xFF6D6D70);
}

char32_t attachmentTypeGlyph(AgentAttachmentType type)
{
    switch (type) {
    case AgentAttachmentType::trainingSession:
        return glyph::bike;
    case AgentAttachmentType::sleepData:
        return glyph::bed;
    case AgentAttachmentType::dailyActivity:
        return glyph::footprints;
    case AgentAttachmentType::widget:
        return glyph::chartBar;
    case AgentAttachmentType::trainingSessionTemplate:
        return glyph::list;
    case AgentAttachmentType::plannedTrainingSession:
        return glyph::calendar;
    }
    return glyph::circle;
}

char32_t attachmentChipGlyph()
{
    return glyph::bookmarkPlus;
}

} // namespace velmora
