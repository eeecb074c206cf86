#include "views/agent_composer/composer_style.h"

#include "kit/ui_kit/icon/glyphs.h"

#include <QPalette>
#include <QWidget>

namespace velmora {

QColor assistantAccent(bool dark)
{
    return dark ? QColor::fromRgba(0xFFFECACA) : QColor::fromRgba(0xFFC2185B);
}

bool isDarkPalette(const QWidget *widget)
{
    const QPalette palette = widget ? widget->palette() : QPalette();
    return palette.color(QPalette::Window).lightness() < 128;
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
