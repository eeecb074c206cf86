// Hostile and outsized training files, each read in a child process of its own as the import
// reads it: the reader gives the outcome it should, and the child's peak resident memory stays
// under 64 MB plus four times the file's size, whatever the file's shape.
#include "features/import/fit/fit_parser.h"
#include "support/fit_ride.h"
#include "support/fit_shapes.h"
#include "support/temp_dir.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_MEMORY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang reports sanitizers through __has_feature. The call sits in an #if of its own because a
// preprocessor without that macro cannot parse it, even behind a defined() check on the same line.
#define VELMORA_MEMORY_SANITIZED 1
#endif
#endif

namespace velmora {
namespace {

// A sanitizer's shadow memory and its quarantine of freed blocks (256 MB by default) count in
// the child's peak, so the bound holds only in an uninstrumented build; the outcomes hold in both.
#if defined(VELMORA_MEMORY_SANITIZED)
constexpr bool kPeakIsTheReaders = false;
#else
constexpr bool kPeakIsTheReaders = true;
#endif

// Leaves the root element open, so whatever is put after it has to be balanced and followed by
// kClose. The ns3 prefix must be declared here because denseRecording writes its speed and power
// under it.
const QByteArray kOpen = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TrainingCenterDatabase "
                         "xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\" "
                         "xmlns:ns3=\"http://www.garmin.com/xmlschemas/ActivityExtension/v2\">";
const QByteArray kClose = "</TrainingCenterDatabase>";

QByteArray repeated(const QByteArray &piece, qsizetype times)
{
    QByteArray out;
    // Reserving the full length avoids regrowing and copying tens of megabytes: 15,000,000 times
    // the four bytes of <a/> is one block of 60,000,000 bytes.
    out.reserve(piece.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        out += piece;
    return out;
}

QByteArray tcx(const QByteArray &body)
{
    return kOpen + body + kClose;
}

// A recording of `points` seconds with every figure a trackpoint may carry, in laps of an hour.
QByteArray denseRecording(int points)
{
    // A start fixed in UTC keeps the written times independent of the zone of the machine that
    // runs the test.
    const QDateTime start(QDate(2024, 5, 1), QTime(6, 0), QTimeZone::utc());
    QByteArray laps;
    // The last lap takes what is left over: 130,000 points give 37 laps, the last from second
    // 129,600 with 400 trackpoints.
    for (int lapStart = 0; lapStart < points; lapStart += 3600) {
        const QByteArray startText = start.addSecs(lapStart).toString(Qt::ISODate).toLatin1();
        laps += "<Lap StartTime=\"" + startText
            + "\"><TotalTimeSeconds>3600</TotalTimeSeconds><DistanceMeters>10000</DistanceMeters>"
              "<Calories>700</Calories><Track>";
        // The remainders are appended as further decimals, so i = 123 gives latitude 60.1123 and
        // positions stay within a tenth of a degree. The two moduli are different primes, so a
        // pair of remainders returns only after 988,027 points. Distance counts from i, not from
        // the lap's start, and so runs on across laps at 3 m a second.
        for (int i = lapStart; i < std::min(points, lapStart + 3600); ++i)
            laps += "<Trackpoint><Time>" + start.addSecs(i).toString(Qt::ISODate).toLatin1()
                + "</Time><Position><LatitudeDegrees>60.1" + QByteArray::number(i % 997)
                + "</LatitudeDegrees><LongitudeDegrees>24.9" + QByteArray::number(i % 991)
                + "</LongitudeDegrees></Position><AltitudeMeters>12.5</AltitudeMeters>"
                  "<DistanceMeters>"
                + QByteArray::number(i * 3)
                + "</DistanceMeters><HeartRateBpm><Value>140</Value></HeartRateBpm>"
                  "<Cadence>85</Cadence><Extensions><ns3:TPX><ns3:Speed>3.2</ns3:Speed>"
                  "<ns3:Watts>250</ns3:Watts></ns3:TPX></Extensions></Trackpoint>\n";
        laps += "</Track></Lap>";
    }
    return tcx(
        "<Activities><Activity Sport=\"Running\"><Id>x</Id>" + laps + "</Activity></Activities>");
}

// Unpacks through the gzip program. A program that cannot start, a missing file or a run of over
// two minutes all give an empty array, which expectPeaksUnderBound turns into a failure of the
// case.
QByteArray gunzipped(const QString &path)
{
    QProcess gunzip;
    gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
    // Waiting also drains the pipe into QProcess's buffer, so gzip does not block on output larger
    // than the pipe holds.
    if (!gunzip.waitForFinished(120000))
        return {};
    return gunzip.readAllStandardOutput();
}

struct Case
{
    const char *what;
    const char *kind; // "tcx" or "fit"
    // A function rather than the bytes themselves, so that a file's content is built when its turn
    // comes and the table does not hold hundreds of megabytes at once.
    std::function<QByteArray()> bytes;
    // Compared as text with the first word the child prints.
    const char *outcome; // "session", "none" or the failure's kind
};

// Each case is written to `base`.<kind> and read by a child of its own.
template<size_t N> void expectPeaksUnderBound(const Case (&cases)[N], const QString &base)
{
    // A failed ASSERT returns from this function and so skips the cases after it, while a failed
    // EXPECT lets the loop go on. The ASSERT macros also require the function to return void.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = base + QLatin1Char('.') + QLatin1String(c.kind);
        qint64 size = 0;
        {
            // The inner block matters: at its end the QFile flushes and closes, so the child finds
            // the whole file, and the content is released before the child starts. Truncating lets
            // cases of the same kind reuse one file name.
            const QByteArray bytes = c.bytes();
            ASSERT_FALSE(bytes.isEmpty());
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(out.write(bytes), bytes.size());
            size = bytes.size();
        }
        // Peak resident memory is a high-water mark that does not fall during a process's life, so
        // a child shared between cases would report the largest one so far.
        QProcess child;
        child.start(QStringLiteral(VELMORA_PARSE_PEAK_CHILD), {QLatin1String(c.kind), file});
        ASSERT_TRUE(child.waitForFinished(600000)) << "the child did not end";
        const QByteArray err = child.readAllStandardError();
        ASSERT_EQ(child.exitCode(), 0) << err.toStdString();
        // The child's answer is two words, the outcome and its peak in kB. Any other number of
        // words ends the run before said[1] is read.
        const QList<QByteArray> said = child.readAllStandardOutput().trimmed().split(' ');
        ASSERT_EQ(said.size(), 2);
        EXPECT_EQ(said[0].toStdString(), c.outcome) << err.toStdString();
        const qint64 peakKb = said[1].toLongLong();
        // Counted in kB, as the child reports it: a file of 1,048,576 bytes may peak below 65,536
        // + 4,096 = 69,632 kB.
        const qint64 boundKb = 64 * 1024 + 4 * size / 1024;
        if (kPeakIsTheReaders) {
            EXPECT_LT(peakKb, boundKb) << "file of " << size / 1024 << " kB";
        }
        // Printed for passing cases and in sanitized builds too, so a peak creeping towards its
        // bound shows before it fails.
        std::printf("[ memory ] %-50s %8lld kB file, peak %8lld kB (bound %lld kB)\n", c.what,
            size / 1024, peakKb, boundKb);
    }
}

class HostileFileMemory : public test::TempDirTest
{
};

TEST_F(HostileFileMemory, each_file_peaks_under_64_mb_plus_four_times_its_size)
{
    // File size alone does not decide the outcome: 60 MB of empty elements must be refused, while
    // 61 MB of comments must be read to the end and give "none".
    const Case cases[] = {
        {"two million empty elements", "tcx",
            [] { return tcx("<Activities>" + repeated("<a/>", 2'000'000) + "</Activities>"); },
            "missingValue"},
        {"fifteen million empty elements", "tcx",
            [] { return tcx("<Activities>" + repeated("<a/>", 15'000'000) + "</Activities>"); },
            "xmlTooLarge"},
        {"nesting past the bound", "tcx",
            [] { return tcx(repeated("<a>", 300) + repeated("</a>", 300)); }, "xmlTooLarge"},
        {"nesting just inside the bound, many times", "tcx",
            [] {
                // With the two elements around them the tags reach a depth of 252. The 12,000
                // stacks make three million elements in 21 MB, so depth has to fall again as
                // elements close.
                return tcx("<Activities>"
                    + repeated(repeated("<a>", 250) + repeated("</a>", 250), 12'000)
                    + "</Activities>");
            },
            "missingValue"},
        {"empty laps and tracks", "tcx",
            [] {
                // A lap here is 52 bytes of text, so beyond the fixed 64 MB the bound leaves about
                // 208 bytes of memory for each of the million laps.
                return tcx("<Activities><Activity Sport=\"Running\">"
                    + repeated("<Lap StartTime=\"2024-05-01T06:00:00Z\"><Track/></Lap>", 1'000'000)
                    + "</Activity></Activities>");
            },
            "noElement"},
        {"laps without a track", "tcx",
            [] {
                return tcx("<Activities><Activity Sport=\"Running\">"
                    + repeated("<Lap StartTime=\"2024-05-01T06:00:00Z\"><Calories>1</Calories>"
                               "</Lap>",
                        1'000'000)
                    + "</Activity></Activities>");
            },
            "indexOutOfRange"},
        {"a 50 MB author name", "tcx",
            [] {
                // The same 50 MB of text has to pass inside Notes in the next case, so the refusal
                // depends on where the text stands.
                return tcx("<Activities/><Author><Name>" + QByteArray(50'000'000, 'x')
                    + "</Name></Author>");
            },
            "xmlTooLarge"},
        {"a 50 MB text nobody reads", "tcx",
            [] { return tcx("<Notes>" + QByteArray(50'000'000, 'x') + "</Notes>"); }, "none"},
        {"a 30 MB attribute", "tcx",
            [] {
                // An attribute value is part of its start tag, so these 30 MB belong to a single
                // token.
                return tcx("<Activities><Activity Sport=\"" + QByteArray(30'000'000, 'x')
                    + "\"/></Activities>");
            },
            "xmlTooLarge"},
        {"60 MB of comments", "tcx",
            [] { return tcx(repeated("<!-- a comment of no consequence -->", 1'700'000)); },
            "none"},
        {"a day and a half at one second with every figure", "tcx",
            [] { return denseRecording(130'000); }, "session"},
        {"a day-long ride at one second", "fit",
            [] {
                // The start is in milliseconds and is the moment denseRecording uses, 2024-05-01
                // 06:00 UTC. The lengths are in seconds and make 24 laps of an hour.
                FitRideShape ride;
                ride.startMs = 1'714'543'200'000;
                ride.seconds = 24 * 3600;
                ride.lapSeconds = 3600;
                ride.sessionTotals = true;
                return buildFitRide(ride);
            },
            "session"},
        {"a real hour's run", "fit",
            [] { return gunzipped(QStringLiteral(VELMORA_TEST_FIXTURES "/run_1h.fit.gz")); },
            "session"},
    };
    expectPeaksUnderBound(cases, path(QStringLiteral("hostile")));
}

// FIT files of every shape the decoder's bounds are for: those past a bound are refused as the
// walk passes it (not at the file's end, where a file without session would fail), honest ones
// up to the bounds are read whole.
TEST_F(HostileFileMemory, fit_files_peak_under_64_mb_plus_four_times_their_size)
{
    // Sets the two figures every shape needs and leaves the rest at FitShape's defaults; cases
    // that need more change the returned copy.
    auto shape = [](FitShape::Records fields, int64_t records) {
        FitShape s;
        s.fields = fields;
        s.records = records;
        return s;
    };
    using R = FitShape::Records;
    // The lambdas capture shape by reference, which holds because they run inside this test,
    // before it goes out of scope.
    const Case cases[] = {
        {"125 MB of 20.8 million two-field records", "fit",
            [&] { return writeFitShape(shape(R::heartRate, 20'800'000)); }, "fit_too_large"},
        {"16 MB of 8 million compressed-timestamp records", "fit",
            [&] {
                // Two bytes a record leave about eight bytes of peak memory for each one beyond
                // the fixed 64 MB.
                FitShape s = shape(R::heartRate, 8'000'000);
                s.compressedTimestamps = true;
                s.sessionAtEnd = false;
                return writeFitShape(s);
            },
            "fit_too_large"},
        {"60 MB of 2.2 million ride records", "fit",
            [&] { return writeFitShape(shape(R::ride, 2'200'000)); }, "fit_too_large"},
        {"125 MB of 4.6 million ride records", "fit",
            [&] { return writeFitShape(shape(R::ride, 4'600'000)); }, "fit_too_large"},
        {"60 MB of records without fields", "fit",
            [&] { return writeFitShape(shape(R::none, 60'000'000)); }, "fit_too_large"},
        {"a day of every series in the fewest bytes", "fit",
            [&] {
                // Together with the next case this brackets the bound: 86,000 records of every
                // series pass and 90,000 do not. Ride records pass at 172,800 further down, so the
                // number of records is not the only measure.
                FitShape s = shape(R::everySeries, 86'000);
                s.compressedTimestamps = true;
                return writeFitShape(s);
            },
            "session"},
        {"a day of every series, a little more than the bound", "fit",
            [&] { return writeFitShape(shape(R::everySeries, 90'000)); }, "fit_too_large"},
        {"125 MB: a day of every field and a 55 Hz motion log", "fit",
            [&] {
                // At 55 Hz a day holds 4,752,000 motion samples, yet the file must be read whole,
                // though 4.6 million ride records are refused above.
                FitShape s = shape(R::everyField, 86'400);
                s.sensorHz = 55;
                return writeFitShape(s);
            },
            "session"},
        {"a day of rides with a definition before every record", "fit",
            [&] {
                FitShape s = shape(R::ride, 86'400);
                s.definitionPerRecord = true;
                return writeFitShape(s);
            },
            "session"},
        {"ten thousand laps without records", "fit",
            [&] {
                // Takes the limit from the decoder's constant, so the case stays on the edge:
                // exactly that many laps must still be accepted.
                FitShape s = shape(R::ride, 0);
                s.emptyLaps = kMaxFitLaps;
                return writeFitShape(s);
            },
            "session"},
        {"ten thousand laps over 100,000 ride records", "fit",
            [&] {
                // Ten records a lap over 100,000 records make 10,000 laps.
                FitShape s = shape(R::ride, 100'000);
                s.recordsPerLap = 10;
                return writeFitShape(s);
            },
            "session"},
        {"a day of every series with its timestamps", "fit",
            [&] { return writeFitShape(shape(R::everySeries, 86'400)); }, "session"},
        {"two days of rides at 1 Hz", "fit",
            [&] { return writeFitShape(shape(R::ride, 2 * 86'400)); }, "session"},
        {"a thousand sessions of ride records", "fit",
            [&] {
                // The previous lap case passes with as many records and ten times the laps, so it
                // is the thousand sessions that must bring the refusal.
                FitShape s = shape(R::ride, 100'000);
                s.recordsPerLap = 100;
                s.sessions = 1000;
                return writeFitShape(s);
            },
            "fit_too_large"},
        {"120 MB of 255-field definitions", "fit", [] { return writeFitWideDefinitions(160'000); },
            "fit_too_large"},
        {"developer fields described anew before every record", "fit",
            [] { return writeFitDeveloperChurn(400'000); }, "fit_too_large"},
    };
    expectPeaksUnderBound(cases, path(QStringLiteral("hostile")));
}

} // namespace
} // namespace velmora
