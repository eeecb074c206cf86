#include "app.h"

#include <QLabel>

namespace velmora {

QWidget *createVelmoraRootWidget(QWidget *parent)
{
    auto *placeholder = new QLabel(QStringLiteral("Syncing your data..."), parent);
    placeholder->setAlignment(Qt::AlignCenter);
    return placeholder;
}

} // namespace velmora
