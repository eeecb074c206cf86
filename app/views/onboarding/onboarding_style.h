#pragma once

#include <QColor>
#include <QString>

#include "kit/ui_kit/theme/theme_style.h"

class QLabel;

namespace velmora {

/// Sets the label's text colour; the application's style sheet wins over palettes.
void setLabelColor(QLabel *label, const QColor &colour);

} // namespace velmora
