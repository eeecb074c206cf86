#pragma once

#include "core/foundation/types/result.h"
#include "stores/database/table_row.h"
#include "stores/samples/duckdb/sleep/sleep_samples_data.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class DeviceService;
class SleepSamplesRepository;
class TableDescriptor;
class VelmoraDatabase;

/// A two-store save whose sample step failed fails as FailureKind::sleepSaveException with the
/// saver's fixed text; the cause is logged with the night's id.
/// "<message>: Caused by <cause>" ("null" without a cause).
QString sleepSaveExceptionText(const QString &message, const std::optional<Failure> &cause);

/// Where the savers hand a night's series. Each call replaces the night's samples as a whole
/// and reports its failure.
class SleepSampleSink
{
public:
    virtual ~SleepSampleSink() = default;
    virtual VoidResult saveGarmin(const QString &summaryId, const std::optional<QString> &hrv,
        const std::optional<QString> &stress, const std::optional<QString> &heartRate,
        const std::optional<QString> &sleepLevels)
        = 0;
    /// The batch form for an import's groups of nights: each night replaced as saveGarmin
    /// replaces it, in one sample-store transaction where the sink has one; a failure may leave
    /// none of them written. Here one saveGarmin after another.
    virtual VoidResult saveGarminNights(const std::vector<GarminNightSampleTexts> &nights);
    /// The batch form in two steps, where the sink has them: the texts read ahead, touching no
    /// store (nothing where the sink cannot; saveGarminNights then reads them itself), and
    /// written later as saveGarminNights writes them.
    virtual std::shared_ptr<const GarminNightRows> readGarminNights(
        const std::vector<GarminNightSampleTexts> &nights);
    virtual VoidResult saveGarminNights(const GarminNightRows &nights);
    /// JSON objects keyed by decimal epoch milliseconds; phases as positions.
    virtual VoidResult savePolar(const QString &date, const std::optional<QString> &heartRate,
        const std::optional<QString> &hrv, const std::optional<QString> &breathing,
        const std::optional<QString> &hypnogram)
        = 0;
    virtual VoidResult saveOura(const QString &id, const std::optional<QString> &heartRates,
        const std::optional<QString> &hrvs, const std::optional<QString> &movement,
        const std::optional<DateTime> &heartRateStart, const std::optional<DateTime> &hrvStart,
        const std::optional<double> &heartRateInterval, const std::optional<double> &hrvInterval)
        = 0;
    virtual VoidResult saveAppleHealth(
        const QString &id, const std::vector<TimedValue<int64_t>> &phases)
        = 0;
};

/// Gathers the Garmin nights' samples of a group of saves, to be written together: between
/// gather() and writeGathered() a Garmin night's samples are kept, not written; then they go to
/// the wrapped sink's batch form at once. Outside that, and for the other sources, each call goes
/// to the wrapped sink. Used on one thread.
class GatheringSleepSampleSink : public SleepSampleSink
{
public:
    explicit GatheringSleepSampleSink(SleepSampleSink &sink) : m_sink(sink) { }

    /// Keeps the Garmin nights from now on; what an earlier gathering left is dropped.
    void gather();
    /// Reads what was kept so far ahead of its write, where the wrapped sink can.
    void readGathered();
    /// Writes what was kept (as read ahead, if it was) and stops keeping.
    VoidResult writeGathered();
    /// Drops what was kept and stops keeping.
    void drop();

    VoidResult saveGarmin(const QString &summaryId, const std::optional<QString> &hrv,
        const std::optional<QString> &stress, const std::optional<QString> &heartRate,
        const std::optional<QString> &sleepLevels) override;
    VoidResult savePolar(const QString &date, const std::optional<QString> &heartRate,
        const std::optional<QString> &hrv, const std::optional<QString> &breathing,
        const std::optional<QString> &hypnogram) override;
    VoidResult saveOura(const QString &id, const std::optional<QString> &heartRates,
        const std::optional<QString> &hrvs, const std::optional<QString> &movement,
        const std::optional<DateTime> &heartRateStart, const std::optional<DateTime> &hrvStart,
        const std::optional<double> &heartRateInterval,
        const std::optional<double> &hrvInterval) override;
    VoidResult saveAppleHealth(
        const QString &id, const std::vector<TimedValue<int64_t>> &phases) override;

private:
    SleepSampleSink &m_sink;
    bool m_gathering = false;
    std::vector<GarminNightSampleTexts> m_nights;
    std::shared_ptr<const GarminNightRows> m_read; // m_nights read ahead
};

/// The sink over the sample store's writers.
std::unique_ptr<SleepSampleSink> makeSleepSampleSink(
    std::shared_ptr<SleepSamplesRepository> repository);

/// What a saver writes to.
struct SleepStores
{
    VelmoraDatabase &database;
    DeviceService &devices;
    SleepSampleSink &samples;
};

/// Deletes a night's relational row by its key; no row is no failure.
class SleepMetadataRepository
{
public:
    explicit SleepMetadataRepository(VelmoraDatabase &database) : m_database(database) { }
    VoidResult deleteOuraSleep(const QString &id);
    VoidResult deleteGarminSleep(const QString &summaryId);
    VoidResult deletePolarSleep(const QString &date);

private:
    VelmoraDatabase &m_database;
};

/// The fixed texts of one saver's two-store save.
struct SleepSaveTexts
{
    QString rollingBack;
    QString source;
    QString rolledBack;
    QString rollbackFailed;
    static SleepSaveTexts oura();
    static SleepSaveTexts garmin();
    static SleepSaveTexts polar();
};

/// Row first, samples second. When the sample step fails, the row is put back as it was
/// before the save (or removed when there was none) and the save fails with
/// FailureKind::sleepSaveException. The samples stored before stay, since the sink replaces them as
/// a whole or not at all.
VoidResult saveRowThenSamples(VelmoraDatabase &database, const TableDescriptor &table,
    const QString &keyColumn, const QString &key, const SleepSaveTexts &texts,
    const std::function<VoidResult()> &writeRow, const std::function<VoidResult()> &writeSamples);

/// A row of the table from SQL column names; columns not named are null.
TableRow sleepRowFromColumns(const TableDescriptor &table, const ValueMap &columns);
/// A partial row from SQL column names, for upserts that leave the other columns alone.
Companion sleepCompanionFromColumns(const TableDescriptor &table, const ValueMap &columns);

} // namespace velmora
