#include "kit/ui_kit/utils/retire_widget.h"

#include <QWidget>

namespace velmora {

void retireWidget(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace velmora
