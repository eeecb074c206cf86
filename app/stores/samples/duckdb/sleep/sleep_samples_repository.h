#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/result.h"
#include "stores/samples/duckdb/sleep/sleep_samples_data.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

/// Writers of a night's samples, one per source. Each replaces all samples of the night in one
/// transaction (a failure keeps what was there and is returned). Unusable input entries are
/// left out with a debug line; values outside a column's range are stored as NULL. Nothing is
/// written, and success is returned, when the sample store is not registered or not open.
class SleepSamplesRepository
{
public:
    explicit SleepSamplesRepository(ServiceRegistry &registry);

    /// Phases as SleepPhase positions (rem 0, deep 1, light 2, awake 3).
    VoidResult saveAppleHealthSleepSamples(const QString &sleepId,
        const std::vector<TimedValue<int64_t>> &phases,
        const std::vector<TimedValue<double>> &breathingRates,
        const std::vector<TimedValue<int64_t>> &heartRates,
        const std::vector<TimedValue<int64_t>> &hrvs);
    /// JSON objects from epoch milliseconds to values; sleep levels as stored phase codes
    /// (light 1, deep 2, rem 3, awake 4) or as level names ("light", "deep", "rem", "awake").
    VoidResult saveGarminSleepSamples(const QString &summaryId,
        const std::optional<QString> &hrvText, const std::optional<QString> &stressText,
        const std::optional<QString> &heartRateText, const std::optional<QString> &sleepLevelsText);
    /// The batch form for an import's groups of nights: each night's samples replaced as the
    /// single save replaces them, all in one transaction with one id look-up, one delete and one
    /// append. A night given twice keeps its last samples.
    VoidResult saveGarminSleepSamples(const std::vector<GarminNightSampleTexts> &nights);
    /// The batch form in two steps: the texts read (on a few threads, touching no store), then
    /// written as the batch form writes them, so the reading can go before the transaction.
    static std::shared_ptr<const GarminNightRows> readGarminSleepSamples(
        const std::vector<GarminNightSampleTexts> &nights);
    VoidResult saveGarminSleepSamples(const GarminNightRows &nights);
    /// JSON objects from epoch milliseconds to values; the hypnogram as SleepPhase positions.
    VoidResult savePolarSleepSamples(const QString &dateText,
        const std::optional<QString> &heartRateText, const std::optional<QString> &hrvText,
        const std::optional<QString> &breathingText, const std::optional<QString> &hypnogramText);
    /// Comma-separated lists placed at start + i × interval; movement at the heart-rate start
    /// + 30 s × i (a text of digits without separators is one item per digit).
    VoidResult saveOuraSleepSamples(const QString &sleepId,
        const std::optional<QString> &heartRates, const std::optional<QString> &hrvs,
        const std::optional<QString> &movement, const std::optional<DateTime> &heartRateStart,
        const std::optional<DateTime> &hrvStart, const std::optional<double> &heartRateIntervalSec,
        const std::optional<double> &hrvIntervalSec);

private:
    ServiceRegistry &m_registry;
};

} // namespace velmora
