#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

namespace velmora {

/// Gives a label a font and a text colour; the colour goes through the label's own style sheet
/// because the application sheet sets every label's colour. Set only when it differs, so a
/// restyle on a palette change does not restyle again.
inline void styleVelmoraLabel(QLabel *label, const QFont &font, const QColor &color)
{
    label->setFont(font);
    const QString sheet
        = QStringLiteral("color: %1; font-family: '%2'; font-size: %3pt; "
                         "font-weight: %4;%5")
              .arg(color.name(QColor::HexArgb), font.family())
              .arg(font.pointSizeF())
              .arg(font.weight())
              .arg(font.italic() ? QStringLiteral(" font-style: italic;") : QString());
    if (label->styleSheet() != sheet)
        label->setStyleSheet(sheet);
}

} // namespace velmora
