/*
 * Shows a widget's error as an icon above one line of elided text. The full message is kept apart
 * from the label, and one restyling step derives colours, font, icon size and shown text from the
 * theme and the current size. That step runs at construction and again after each resize or
 * palette change.
 */
#include "kit/ui_kit/velmora_widgets/error/velmora_error_text.h"

#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "kit/ui_kit/velmora_widgets/velmora_label_style.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

namespace {
}

VelmoraErrorText::VelmoraErrorText(QString message, QWidget *parent)
    : QWidget(parent), m_message(std::move(message))
{
    setObjectName(QStringLiteral("velmoraErrorText"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addStretch();
    m_icon = new VelmoraGlyph(glyph::circleAlert, 48, std::nullopt, this);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    // With the Ignored policy, the label's text width does not hold the tile open, so it can
    // shrink and the text be cut to fit.
    m_label->setMinimumWidth(1);
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_label);
    layout->addStretch();
    restyle();
}

QString VelmoraErrorText::shownText() const
{
    return m_label->text();
}

int VelmoraErrorText::iconSize() const
{
    return m_icon->glyphSize();
}

void VelmoraErrorText::restyle()
{
    const AppTheme theme = velmoraWidgetTheme(this);
    m_icon->setColor(theme.scheme.error);
    m_icon->setGlyphSize(isMobileSize(this) ? 32 : 48);
    m_icon->setFixedSize(m_icon->glyphSize(), m_icon->glyphSize());
    styleVelmoraLabel(m_label, velmoraWidgetFont(theme.titleSmall), theme.scheme.error);
    // Takes off the 8 px margins on both sides, so a 200 px tile leaves 184 px for text.
    const int width = std::max(1, this->width() - 16);
    // Cut from the full message, not from the label's text, so a tile that grows shows the lost
    // words again.
    m_label->setText(m_label->fontMetrics().elidedText(m_message, Qt::ElideRight, width));
}

void VelmoraErrorText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    restyle();
}

void VelmoraErrorText::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

} // namespace velmora

#include "moc_velmora_error_text.cpp"
