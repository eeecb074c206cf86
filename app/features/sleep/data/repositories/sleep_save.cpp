/*
 * Carries a night's two-store save: a relational row through VelmoraDatabase and its series
 * through a SleepSampleSink. saveRowThenSamples ties the two together by remembering the old row,
 * writing the new one, then the samples, and undoing the row if the samples fail. RepositorySink
 * passes series straight to the sample repository, while GatheringSleepSampleSink wraps another
 * sink and can hold Garmin nights back for one batch write. The order for such a batch is
 * gather(), the saves, optionally readGathered(), then writeGathered() or drop().
 */
#include "features/sleep/data/repositories/sleep_save.h"

#include "core/foundation/logger.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"

#include <utility>

namespace velmora {
namespace {

// Forwards to the repository without changing arguments or results, so a repository failure
// reaches the saver as it is. It overrides both batch forms and the read ahead, so the one-by-one
// defaults of the base class do not apply to it.
class RepositorySink : public SleepSampleSink
{
public:
    explicit RepositorySink(std::shared_ptr<SleepSamplesRepository> repository)
        : m_repository(std::move(repository))
    {
    }
    VoidResult saveGarmin(const QString &summaryId, const std::optional<QString> &hrv,
        const std::optional<QString> &stress, const std::optional<QString> &heartRate,
        const std::optional<QString> &sleepLevels) override
    {
        return m_repository->saveGarminSleepSamples(summaryId, hrv, stress, heartRate, sleepLevels);
    }
    VoidResult saveGarminNights(const std::vector<GarminNightSampleTexts> &nights) override
    {
        return m_repository->saveGarminSleepSamples(nights);
    }
    std::shared_ptr<const GarminNightRows> readGarminNights(
        const std::vector<GarminNightSampleTexts> &nights) override
    {
        // A static call: it needs no repository instance, which fits the rule that reading ahead
        // touches no store.
        return SleepSamplesRepository::readGarminSleepSamples(nights);
    }
    VoidResult saveGarminNights(const GarminNightRows &nights) override
    {
        return m_repository->saveGarminSleepSamples(nights);
    }
    VoidResult savePolar(const QString &date, const std::optional<QString> &heartRate,
        const std::optional<QString> &hrv, const std::optional<QString> &breathing,
        const std::optional<QString> &hypnogram) override
    {
        return m_repository->savePolarSleepSamples(date, heartRate, hrv, breathing, hypnogram);
    }
    VoidResult saveOura(const QString &id, const std::optional<QString> &heartRates,
        const std::optional<QString> &hrvs, const std::optional<QString> &movement,
        const std::optional<DateTime> &heartRateStart, const std::optional<DateTime> &hrvStart,
        const std::optional<double> &heartRateInterval,
        const std::optional<double> &hrvInterval) override
    {
        return m_repository->saveOuraSleepSamples(id, heartRates, hrvs, movement, heartRateStart,
            hrvStart, heartRateInterval, hrvInterval);
    }
    VoidResult saveAppleHealth(
        const QString &id, const std::vector<TimedValue<int64_t>> &phases) override
    {
        // This interface carries phases alone for Apple Health, so the three remaining arguments
        // go in empty.
        return m_repository->saveAppleHealthSleepSamples(id, phases, {}, {}, {});
    }

private:
    // Shared ownership keeps the repository alive for as long as the sink exists.
    std::shared_ptr<SleepSamplesRepository> m_repository;
};

VoidResult deleteBy(
    VelmoraDatabase &db, const TableDescriptor &table, const char *column, const QString &key)
{
    // Only a failure is passed on; the success value of deleteWhere is dropped, so callers cannot
    // tell from the result whether a row was there.
    auto r = db.deleteWhere(table, Where::equals({{QString::fromLatin1(column), key}}));
    if (r.isFailure())
        return r.error();
    return {};
}

} // namespace

QString sleepSaveExceptionText(const QString &message, const std::optional<Failure> &cause)
{
    // With the message "Save failed" and no cause this gives "Save failed: Caused by null".
    return message + QStringLiteral(": Caused by ")
        + (cause ? cause->message : QStringLiteral("null"));
}

// Stops at the first failure and undoes nothing: if the second of three nights fails, the first
// stays written and the third is not tried. GatheringSleepSampleSink inherits this form, so a
// batch handed to it while gathering is kept night by night through its saveGarmin.
VoidResult SleepSampleSink::saveGarminNights(const std::vector<GarminNightSampleTexts> &nights)
{
    for (const GarminNightSampleTexts &n : nights)
        if (VoidResult r = saveGarmin(n.summaryId, n.hrv, n.stress, n.heartRate, n.sleepLevels);
            r.isFailure())
            return r;
    return {};
}

std::shared_ptr<const GarminNightRows> SleepSampleSink::readGarminNights(
    const std::vector<GarminNightSampleTexts> &)
{
    // Null tells writeGathered that nothing was read ahead, and it then hands over the texts
    // instead.
    return nullptr;
}

// A sink that returns rows from readGarminNights must override this overload as well, since
// writeGathered passes such rows here and would get this failure.
VoidResult SleepSampleSink::saveGarminNights(const GarminNightRows &)
{
    return Failure(
        QStringLiteral("This sleep sample sink reads no nights ahead"), FailureKind::state);
}

void GatheringSleepSampleSink::gather()
{
    // Both leftovers have to go: a stale m_read would be written in place of the nights gathered
    // next.
    m_nights.clear();
    m_read.reset();
    m_gathering = true;
}

void GatheringSleepSampleSink::readGathered()
{
    // Call this after the last saveGarmin of the group, because writeGathered writes m_read alone
    // when it is set and a night kept later would not be in it. With nothing kept, the wrapped
    // sink is not asked.
    m_read = m_nights.empty() ? nullptr : m_sink.readGarminNights(m_nights);
}

VoidResult GatheringSleepSampleSink::writeGathered()
{
    // The state is emptied before the write, so the object is ready for another gather() whatever
    // the outcome. After a failed write the nights are gone from here, and a second call would
    // return success with nothing to write.
    m_gathering = false;
    const std::vector<GarminNightSampleTexts> nights = std::exchange(m_nights, {});
    const std::shared_ptr<const GarminNightRows> read = std::exchange(m_read, nullptr);
    if (nights.empty())
        return {};
    // Rows read ahead save the sink from parsing the texts again; without them it gets the texts
    // and reads them itself.
    return read ? m_sink.saveGarminNights(*read) : m_sink.saveGarminNights(nights);
}

void GatheringSleepSampleSink::drop()
{
    m_gathering = false;
    m_nights.clear();
    m_read.reset();
}

VoidResult GatheringSleepSampleSink::saveGarmin(const QString &summaryId,
    const std::optional<QString> &hrv, const std::optional<QString> &stress,
    const std::optional<QString> &heartRate, const std::optional<QString> &sleepLevels)
{
    if (!m_gathering)
        return m_sink.saveGarmin(summaryId, hrv, stress, heartRate, sleepLevels);
    // Success here means kept, not stored. A sample failure then shows up in writeGathered, after
    // a saveRowThenSamples that used this sink has returned and can no longer put its row back, so
    // the caller of writeGathered has to handle it.
    m_nights.push_back({summaryId, hrv, stress, heartRate, sleepLevels});
    return {};
}

VoidResult GatheringSleepSampleSink::savePolar(const QString &date,
    const std::optional<QString> &heartRate, const std::optional<QString> &hrv,
    const std::optional<QString> &breathing, const std::optional<QString> &hypnogram)
{
    return m_sink.savePolar(date, heartRate, hrv, breathing, hypnogram);
}

VoidResult GatheringSleepSampleSink::saveOura(const QString &id,
    const std::optional<QString> &heartRates, const std::optional<QString> &hrvs,
    const std::optional<QString> &movement, const std::optional<DateTime> &heartRateStart,
    const std::optional<DateTime> &hrvStart, const std::optional<double> &heartRateInterval,
    const std::optional<double> &hrvInterval)
{
    return m_sink.saveOura(
        id, heartRates, hrvs, movement, heartRateStart, hrvStart, heartRateInterval, hrvInterval);
}

VoidResult GatheringSleepSampleSink::saveAppleHealth(
    const QString &id, const std::vector<TimedValue<int64_t>> &phases)
{
    return m_sink.saveAppleHealth(id, phases);
}

std::unique_ptr<SleepSampleSink> makeSleepSampleSink(
    std::shared_ptr<SleepSamplesRepository> repository)
{
    return std::make_unique<RepositorySink>(std::move(repository));
}

VoidResult SleepMetadataRepository::deleteOuraSleep(const QString &id)
{
    return deleteBy(m_database, VelmoraDatabase::ouraSleeps(), "id", id);
}

VoidResult SleepMetadataRepository::deleteGarminSleep(const QString &summaryId)
{
    return deleteBy(m_database, VelmoraDatabase::garminSleeps(), "summary_id", summaryId);
}

VoidResult SleepMetadataRepository::deletePolarSleep(const QString &date)
{
    return deleteBy(m_database, VelmoraDatabase::polarSleeps(), "date", date);
}

SleepSaveTexts SleepSaveTexts::oura()
{
    // The texts are matched to the fields by position: rollingBack, source, rolledBack,
    // rollbackFailed. All four are QStrings, so swapping two still compiles and puts the wrong
    // text in the failure.
    return {QStringLiteral("Failed to save Oura samples to DuckDB, rolling back SQLite record"),
        QStringLiteral("Oura"),
        QStringLiteral(
            "Failed to save Oura sleep samples: DuckDB write failed and SQLite record rolled back"),
        QStringLiteral("Failed to save Oura sleep samples: DuckDB write failed AND rollback "
                       "failed. Database may be inconsistent.")};
}

SleepSaveTexts SleepSaveTexts::garmin()
{
    return {QStringLiteral("Failed to save Garmin samples to DuckDB, rolling back SQLite record"),
        QStringLiteral("Garmin"),
        QStringLiteral("Failed to save Garmin sleep samples: DuckDB write failed and SQLite record "
                       "rolled back"),
        QStringLiteral("Failed to save Garmin sleep samples: DuckDB write failed AND rollback "
                       "failed. Database may be inconsistent.")};
}

SleepSaveTexts SleepSaveTexts::polar()
{
    return {QStringLiteral("Failed to save samples to DuckDB, rolling back SQLite record"),
        QStringLiteral("Polar"),
        QStringLiteral(
            "Failed to save sleep samples: DuckDB write failed and SQLite record rolled back"),
        QStringLiteral("Failed to save sleep samples: DuckDB write failed AND rollback failed. "
                       "Database may be inconsistent.")};
}

// The key must name the very row that writeRow stores, since both the copy taken beforehand and
// the rollback find the row by it. The two callbacks run at most once each, row first.
VoidResult saveRowThenSamples(VelmoraDatabase &database, const TableDescriptor &table,
    const QString &keyColumn, const QString &key, const SleepSaveTexts &texts,
    const std::function<VoidResult()> &writeRow, const std::function<VoidResult()> &writeSamples)
{
    const Where byKey = Where::equals({{keyColumn, key}});
    auto previous = database.selectFirst(table, byKey);
    // Without knowing the old row a rollback would be impossible, so the save ends here before
    // anything is written.
    if (previous.isFailure())
        return previous.error();
    // A failed row write is returned unchanged, with no rollback and no attempt at the samples.
    if (auto written = writeRow(); written.isFailure())
        return written;
    const VoidResult samples = writeSamples();
    if (samples.isSuccess())
        return {};
    getLogger("sleep").error(
        texts.rollingBack + QStringLiteral(" (id=") + key + u')', samples.error().message);
    // Put back what an earlier save stored; only a night that was new loses its row.
    VoidResult restored;
    if (previous.value()) {
        // The whole earlier row goes back, which also undoes columns that writeRow changed in an
        // existing night.
        auto r = database.replace(*previous.value());
        if (r.isFailure())
            restored = r.error();
    } else {
        auto r = database.deleteWhere(table, byKey);
        if (r.isFailure())
            restored = r.error();
    }
    // The stores now disagree: the new row may still stand without its samples. The caller gets a
    // different text for this case but the same failure kind, so the kind alone does not tell the
    // two outcomes apart.
    if (restored.isFailure()) {
        getLogger("sleep").error(QStringLiteral("CRITICAL: Failed to rollback SQLite record after "
                                                "DuckDB failure. Database is now inconsistent!"),
            restored.error().message);
        return Failure(texts.rollbackFailed, FailureKind::sleepSaveException);
    }
    getLogger("sleep").debug(
        QStringLiteral("Rolled back %1 SQLite record: %2").arg(texts.source, key));
    // The save still counts as failed after a good rollback; the sample error itself is in the
    // log, not in this text.
    return Failure(texts.rolledBack, FailureKind::sleepSaveException);
}

TableRow sleepRowFromColumns(const TableDescriptor &table, const ValueMap &columns)
{
    // One slot per table column, in table order, so the index found by name is also the position
    // in the row. Names the table does not know are skipped without a failure.
    std::vector<Value> values(size_t(table.columnCount()));
    for (const auto &[name, value] : columns)
        if (const int i = table.indexOfColumn(name); i >= 0)
            values[size_t(i)] = value;
    return TableRow(table, std::move(values));
}

// Differs from sleepRowFromColumns in what it leaves out: a column missing from the map is absent
// here rather than null, so an upsert does not blank it. A column given with a null value is still
// included.
Companion sleepCompanionFromColumns(const TableDescriptor &table, const ValueMap &columns)
{
    ValueMap fields;
    for (const auto &[name, value] : columns)
        if (const int i = table.indexOfColumn(name); i >= 0)
            fields.insert(table.column(i).fieldName, value);
    return Companion(table, fields);
}

} // namespace velmora
