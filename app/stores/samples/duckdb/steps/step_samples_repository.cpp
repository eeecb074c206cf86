/*
 * Saves and reads step samples by handing both to the shared period-item functions under the same
 * series value, so no SQL or conversion is done here.
 */
#include "stores/samples/duckdb/steps/step_samples_repository.h"

#include "stores/samples/duckdb/hr/period_samples_store.h"

namespace velmora {

StepSamplesRepository::StepSamplesRepository(ServiceRegistry &registry) : m_registry(registry)
{
}

VoidResult StepSamplesRepository::saveStepSamples(const std::vector<ValueMap> &items)
{
    return savePeriodItems(
        m_registry, PeriodSeries::steps, u"steps", QStringLiteral("step"), items);
}

std::vector<ValueMap> StepSamplesRepository::getStepSamplesForRange(
    const DateTime &from, const DateTime &to)
{
    // The series value matches the one the save passes.
    return readPolarPeriodItems(m_registry, PeriodSeries::steps, QStringLiteral("step"),
        QStringLiteral("Step Samples"), from, to);
}

} // namespace velmora
