/*
 * Colours a label through its style sheet, replacing any earlier sheet.
 */
#include "views/onboarding/onboarding_style.h"

#include <QLabel>

namespace velmora {

void setLabelColor(QLabel *label, const QColor &colour)
{
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colour)));
}

} // namespace velmora
