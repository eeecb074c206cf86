// Every FIT activity the project keeps, parsed, saved and read back: the same samples in the same
// laps, and the same figures derived from them (as the missing-figures upgrade and a batch's
// rollback derive them from what is read).

#include "features/import/fit/fit_parser.h"
#include "stores/training/data/training_session_repository.h"
#include "stores/training/model/session_entity_mapper.h"
#include "support/fit_activity_fixtures.h"
#include "support/session_stores_test.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

QByteArray fixtureBytes(const QString &path)
{
    if (!path.endsWith(QLatin1String(".gz"))) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QProcess gunzip;
    gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
    if (!gunzip.waitForFinished(120000))
        return {};
    return gunzip.readAllStandardOutput();
}

// The project's FIT activity files: those kept under tests/fixtures and those built in code.
std::vector<std::pair<QString, QByteArray>> everyFitFixture()
{
    std::vector<std::pair<QString, QByteArray>> out;
    const QDir dir(QStringLiteral(VELMORA_TEST_FIXTURES));
    for (const QString &name :
        dir.entryList({QStringLiteral("*.fit"), QStringLiteral("*.fit.gz")}, QDir::Files))
        out.emplace_back(name, fixtureBytes(dir.filePath(name)));
    for (const auto &[name, make] : test::builtFitFixtures())
        out.emplace_back(name, make());
    return out;
}

// The figures a re-derivation gives: every figure the samples can fill, cleared and filled again.
std::vector<double> derivedFigures(TrainingSession s)
{
    auto clear = [](auto &f) {
        f.hrAverage = 0;
        f.hrMax = 0;
        f.speedAvg = 0;
        f.speedMax = 0;
        f.cadenceAverage = 0;
        f.cadenceMax = 0;
        f.powerAverage = 0;
        f.powerMax = 0;
        f.paceAverage = 0;
        f.paceMax = 0;
    };
    clear(s);
    for (auto &segment : s.sessions) {
        clear(segment);
        for (Lap &lap : segment.laps)
            clear(lap);
    }
    fillMissingFiguresFromSamples(s);
    std::vector<double> out;
    auto put = [&out](const auto &f) {
        for (double v :
            {double(f.hrAverage), double(f.hrMax), f.speedAvg, f.speedMax, f.cadenceAverage,
                f.cadenceMax, f.powerAverage, f.powerMax, f.paceAverage, f.paceMax})
            out.push_back(v);
    };
    put(s);
    for (const auto &segment : s.sessions) {
        put(segment);
        for (const Lap &lap : segment.laps)
            put(lap);
    }
    return out;
}

template<typename V> std::vector<std::pair<int64_t, V>> entries(const SampleMap<V> &map)
{
    std::vector<std::pair<int64_t, V>> out;
    for (const auto &[t, v] : map)
        if (v)
            out.emplace_back(t.microsecondsSinceEpoch(), *v);
    return out;
}

// The store keeps a series to its column's precision: heart rate, cadence and power as whole
// numbers, distance and speed to hundredths, altitude as a 32-bit real, positions to a
// nanodegree. `step` is that precision, beside the 32-bit rounding of what is read back.
template<typename V>
void expectSameSeries(
    const SampleMap<V> &parsed, const SampleMap<V> &read, const char *series, double step = 0)
{
    const auto a = entries(parsed), b = entries(read);
    ASSERT_EQ(a.size(), b.size()) << series;
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].first, b[i].first) << series << " at " << i;
        if constexpr (std::is_same_v<V, GeoPosition>) {
            EXPECT_NEAR(a[i].second.latitude, b[i].second.latitude, 1e-9) << series;
            EXPECT_NEAR(a[i].second.longitude, b[i].second.longitude, 1e-9) << series;
        } else {
            const double v = double(a[i].second);
            EXPECT_NEAR(v, double(b[i].second), step + 1e-6 * std::max(1.0, std::abs(v)))
                << series << " at " << i;
        }
    }
}

class FitRoundTrip : public test::SessionRepositoryTest
{
};

TEST_F(FitRoundTrip, every_fit_fixture_reads_back_as_it_was_parsed)
{
    const auto fixtures = everyFitFixture();
    ASSERT_GE(fixtures.size(), 5u);
    for (const auto &[name, bytes] : fixtures) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(bytes.isEmpty());
        auto parsed = parseFit(bytes);
        ASSERT_TRUE(parsed.isSuccess()) << parsed.error().message.toStdString();
        ASSERT_TRUE(parsed.value().has_value());
        const TrainingSession &session = *parsed.value();
        ASSERT_TRUE(m_repo->save(session).isSuccess());
        auto loaded = m_repo->getById(session.id, true);
        ASSERT_TRUE(loaded.isSuccess());
        ASSERT_TRUE(loaded.value().has_value());
        const TrainingSession &read = *loaded.value();

        ASSERT_EQ(read.sessions.size(), session.sessions.size());
        size_t samples = 0;
        for (size_t s = 0; s < session.sessions.size(); ++s) {
            const auto &laps = session.sessions[s].laps;
            const auto &readLaps = read.sessions[s].laps;
            ASSERT_EQ(readLaps.size(), laps.size()) << "segment " << s;
            for (size_t l = 0; l < laps.size(); ++l) {
                SCOPED_TRACE("segment " + std::to_string(s) + " lap " + std::to_string(l));
                EXPECT_EQ(readLaps[l].id, laps[l].id);
                expectSameSeries(laps[l].hrSamples, readLaps[l].hrSamples, "heart rate");
                expectSameSeries(laps[l].altitudeSamples, readLaps[l].altitudeSamples, "altitude");
                expectSameSeries(laps[l].positionSamples, readLaps[l].positionSamples, "position");
                expectSameSeries(
                    laps[l].distanceSamples, readLaps[l].distanceSamples, "distance", 0.005);
                expectSameSeries(laps[l].speedSamples, readLaps[l].speedSamples, "speed", 0.005);
                expectSameSeries(laps[l].cadenceSamples, readLaps[l].cadenceSamples, "cadence", 1);
                expectSameSeries(laps[l].powerSamples, readLaps[l].powerSamples, "power", 1);
                samples += laps[l].hrSamples.size();
            }
        }
        EXPECT_GT(samples, 0u);
        // Figures from the same samples, to the precision the store keeps them at.
        const auto before = derivedFigures(session), after = derivedFigures(read);
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_NEAR(before[i], after[i], 0.01 + 1e-3 * std::abs(before[i])) << "figure " << i;
        // Two fixtures may name one session (a damaged copy of another).
        ASSERT_TRUE(m_repo->deleteById(session.id).isSuccess());
    }
}

} // namespace
} // namespace velmora
