/*
 * Picks one dot-separated part of a metric key; even an empty key splits into one empty part, so
 * first() has an element to return.
 */
#include "kit/ui_kit/velmora_widgets/velmora_widget_domain_type.h"

#include <QStringList>

namespace velmora {

QString getDomainTypeStringFromMetric(const QString &metric)
{
    const QStringList parts = metric.split(QLatin1Char('.'));
    return parts.size() < 3 ? parts.first() : parts.at(1);
}

} // namespace velmora
