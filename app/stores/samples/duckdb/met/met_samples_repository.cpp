/*
 * Passes MET saves and reads to the shared period-series functions, supplying the series, value
 * key and log labels; a save takes the source from each item, while a read covers "polar" alone.
 */
#include "stores/samples/duckdb/met/met_samples_repository.h"

#include "stores/samples/duckdb/hr/period_samples_store.h"

namespace velmora {

MetSamplesRepository::MetSamplesRepository(ServiceRegistry &registry) : m_registry(registry)
{
}

VoidResult MetSamplesRepository::saveMetSamples(const std::vector<ValueMap> &items)
{
    return savePeriodItems(m_registry, PeriodSeries::met, u"met", QStringLiteral("MET"), items);
}

std::vector<ValueMap> MetSamplesRepository::getMetSamplesForRange(
    const DateTime &from, const DateTime &to)
{
    return readPolarPeriodItems(m_registry, PeriodSeries::met, QStringLiteral("MET"),
        QStringLiteral("MET Samples"), from, to);
}

} // namespace velmora
