// TCX files into sessions: laps and samples, roll-ups, makers, extensions by namespace, and
// refusal of untrusted XML constructs.

#include "features/import/tcx/tcx_parser.h"
#include "features/import/tcx/xml_tree.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora {
namespace {

const QString kNs = QStringLiteral("http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2");
// Bound to a prefix on the root element by document(). It must stay the exact text the parser
// compares, since extensions are found by this URI.
const QString kExt = QStringLiteral("http://www.garmin.com/xmlschemas/ActivityExtension/v2");

// The body is raw XML placed after the time. Both values go in through one arg() call, so a
// percent sign in the body is not taken for a placeholder.
QString trackpoint(const QString &time, const QString &body)
{
    return QStringLiteral("<Trackpoint><Time>%1</Time>%2</Trackpoint>").arg(time, body);
}

// The figures are raw XML set before the track. An empty string gives a lap without figures of its
// own, whose values must then come from its trackpoints.
QString lap(const QString &start, const QString &figures, const QString &points)
{
    return QStringLiteral("<Lap StartTime=\"%1\">%2<Track>%3</Track></Lap>")
        .arg(start, figures, points);
}

// The prefix declared here must be the one given to tpx(), or the extension elements would use an
// undeclared prefix. The default author is one that parseManufacturer() reads as "garmin". The
// fixed Id element also serves the long-ride test as the place to splice in its laps.
QString document(const QString &laps, const QString &extPrefix = QStringLiteral("ns3"),
    const QString &author = QStringLiteral("Connect Api"),
    const QString &creator = QStringLiteral("Forerunner"))
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<TrainingCenterDatabase xmlns=\"%1\" xmlns:%2=\"%3\">"
                          "<Activities><Activity Sport=\"Running\"><Id>x</Id>%4"
                          "<Creator><Name>%5</Name><ProductId>3113</ProductId></Creator>"
                          "</Activity></Activities><Author><Name>%6</Name></Author>"
                          "</TrainingCenterDatabase>")
        .arg(kNs, extPrefix, kExt, laps, creator, author);
}

QString tpx(
    const QString &prefix, const QString &speed, const QString &runCadence, const QString &watts)
{
    return QStringLiteral(
        "<Extensions><%1:TPX><%1:Speed>%2</%1:Speed><%1:RunCadence>%3</%1:RunCadence>"
        "<%1:Watts>%4</%1:Watts></%1:TPX></Extensions>")
        .arg(prefix, speed, runCadence, watts);
}

// Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value. After a
// failure the caller gets an empty session, so tests check the session and lap counts before they
// call front().
TrainingSession parseOk(const QString &text)
{
    auto result = parseTcx(text);
    EXPECT_TRUE(result.isSuccess()) << result.error().message.toStdString();
    if (result.isFailure() || !result.value())
        return {};
    return *result.value();
}

TEST(TcxParser, SingleLapBecomesSessionWithSamplesAndSpeedsInKmh)
{
    const QString t0 = QStringLiteral("2024-05-01T06:30:00Z");
    const QString t1 = QStringLiteral("2024-05-01T06:30:01Z");
    const QString figures = QStringLiteral(
        "<TotalTimeSeconds>2730.9</TotalTimeSeconds><DistanceMeters>1000.5</DistanceMeters>"
        "<MaximumSpeed>5</MaximumSpeed><Calories>300</Calories>"
        "<AverageHeartRateBpm><Value>150</Value></AverageHeartRateBpm>"
        "<MaximumHeartRateBpm><Value>170</Value></MaximumHeartRateBpm><TriggerMethod>Manual</"
        "TriggerMethod>");
    const QString points
        = trackpoint(t0,
              QStringLiteral(
                  "<Position><LatitudeDegrees>60.1</LatitudeDegrees>"
                  "<LongitudeDegrees>24.9</LongitudeDegrees></Position>"
                  "<AltitudeMeters>12.5</AltitudeMeters><DistanceMeters>0</DistanceMeters>"
                  "<HeartRateBpm><Value>140</Value></HeartRateBpm>")
                  + tpx(QStringLiteral("ns3"), QStringLiteral("2.5"), QStringLiteral("85"),
                      QStringLiteral("250")))
        + trackpoint(t1,
            QStringLiteral("<HeartRateBpm><Value></Value></HeartRateBpm><Cadence>90</Cadence>"
                           "<DistanceMeters>3</DistanceMeters>"));
    const TrainingSession s = parseOk(document(lap(t0, figures, points)));

    const DateTime start = DateTime::utc(2024, 5, 1, 6, 30);
    // The start in milliseconds since the epoch serves as the id of the session and of its
    // sub-session, and the lap points back to it.
    const QString id = QString::number(start.millisecondsSinceEpoch());
    EXPECT_EQ(s.id, id);
    EXPECT_EQ(s.type, QStringLiteral("Running"));
    EXPECT_EQ(s.integration, QStringLiteral("garmin"));
    ASSERT_EQ(s.sessions.size(), 1u);
    const TrainingSubSession &sub = s.sessions.front();
    EXPECT_EQ(sub.id, id);
    EXPECT_EQ(sub.sessionId, id);
    ASSERT_EQ(sub.laps.size(), 1u);
    const Lap &l = sub.laps.front();
    EXPECT_EQ(l.subSessionId, id);
    // The fraction of 2730.9 is dropped, not rounded: the lap keeps 2730 whole seconds.
    EXPECT_EQ(l.duration.inSecondsF(), 2730.0);
    // End is the last trackpoint's time, not start plus duration.
    EXPECT_EQ(l.endTime.microsecondsSinceEpoch(),
        DateTime::utc(2024, 5, 1, 6, 30, 1).microsecondsSinceEpoch());
    // The session's duration comes from its span, 06:30:00 to 06:30:01, and not from the lap's
    // stated 2730 seconds.
    EXPECT_EQ(s.duration.inSecondsF(), 1.0);
    // The file gives metres per second and the session holds km/h: 5 * 3.6 = 18.
    EXPECT_DOUBLE_EQ(l.speedMax, 18.0);
    EXPECT_DOUBLE_EQ(s.speedMax, 18.0);
    EXPECT_EQ(s.hrAverage, 150);
    EXPECT_EQ(s.hrMax, 170);
    EXPECT_EQ(s.caloriesTotal, 300);
    EXPECT_DOUBLE_EQ(s.totalDistance, 1000.5);
    EXPECT_EQ(l.triggerMethod, QStringLiteral("Manual"));

    const DateTime a = *DateTime::tryParse(t0);
    const DateTime b = *DateTime::tryParse(t1);
    // The same conversion applies to the extension's speed: 2.5 * 3.6 = 9. Samples are keyed by
    // instant, so the parsed trackpoint time finds them.
    EXPECT_DOUBLE_EQ(*l.speedSamples.at(a), 9.0);
    EXPECT_DOUBLE_EQ(*l.powerSamples.at(a), 250.0);
    // Run cadence is taken as written when the trackpoint has no cadence of its own.
    EXPECT_DOUBLE_EQ(*l.cadenceSamples.at(a), 85.0);
    EXPECT_DOUBLE_EQ(*l.cadenceSamples.at(b), 90.0);
    EXPECT_EQ(*l.hrSamples.at(a), 140);
    // The second trackpoint has a heart rate element with an empty value. That leaves no sample at
    // all, neither a zero nor a failed import.
    EXPECT_FALSE(l.hrSamples.contains(b));
    EXPECT_DOUBLE_EQ(*l.distanceSamples.at(b), 3.0);
    EXPECT_EQ(*l.positionSamples.at(a), (GeoPosition {60.1, 24.9}));
    EXPECT_DOUBLE_EQ(*l.altitudeSamples.at(a), 12.5);
    // The lap element has no altitude figures; its trackpoints give them, up to the session.
    EXPECT_DOUBLE_EQ(l.altitudeMax, 12.5);
    EXPECT_DOUBLE_EQ(s.altitudeMax, 12.5);
    EXPECT_DOUBLE_EQ(s.altitudeMin, 12.5);
    EXPECT_DOUBLE_EQ(s.altitudeAverage, 12.5);

    // The device is built from the Creator element: ProductId becomes the serial number and Name
    // the product.
    ASSERT_TRUE(s.device.has_value());
    EXPECT_EQ(s.device->serialNumber(), QStringLiteral("3113"));
    EXPECT_EQ(s.device->product(), QStringLiteral("Forerunner"));
    EXPECT_EQ(s.device->deviceType(), QStringLiteral("unknown"));
}

TEST(TcxParser, LapsRollUpAndTracklessLapAddsNothing)
{
    // Leaves out TotalTimeSeconds on purpose, so that each lap is weighted by the time from its
    // start to its last trackpoint.
    const auto figures = [](int hrAvg, int hrMax, int calories, int distance) {
        return QStringLiteral("<DistanceMeters>%1</DistanceMeters><Calories>%2</Calories>"
                              "<AverageHeartRateBpm><Value>%3</Value></AverageHeartRateBpm>"
                              "<MaximumHeartRateBpm><Value>%4</Value></MaximumHeartRateBpm>")
            .arg(distance)
            .arg(calories)
            .arg(hrAvg)
            .arg(hrMax);
    };
    // Starts half an hour before the other laps and claims 999 calories, so counting it by mistake
    // would shift the start, the duration and the calorie sum checked below.
    const QString noTrack
        = QStringLiteral("<Lap StartTime=\"2024-05-01T06:00:00Z\"><Calories>999</Calories></Lap>");
    const QString laps = noTrack
        + lap(QStringLiteral("2024-05-01T06:30:00Z"), figures(150, 170, 300, 1000),
            trackpoint(QStringLiteral("2024-05-01T06:35:00Z"), {}))
        + lap(QStringLiteral("2024-05-01T06:35:00Z"), figures(151, 182, 250, 500),
            trackpoint(QStringLiteral("2024-05-01T06:40:00Z"), {}));
    const TrainingSession s = parseOk(document(laps));
    ASSERT_EQ(s.sessions.size(), 1u);
    EXPECT_EQ(s.sessions.front().laps.size(), 2u);
    // Both laps span 300 s, so the weighted mean is (150 * 300 + 151 * 300) / 600 = 150.5, cut to
    // 150.
    EXPECT_EQ(s.hrAverage, 150);
    EXPECT_EQ(s.hrMax, 182);
    EXPECT_EQ(s.caloriesTotal, 550);
    EXPECT_DOUBLE_EQ(s.totalDistance, 1500.0);
    EXPECT_EQ(s.startTime.microsecondsSinceEpoch(),
        DateTime::utc(2024, 5, 1, 6, 30).microsecondsSinceEpoch());
    // From the first tracked lap's start at 06:30 to the last trackpoint at 06:40.
    EXPECT_EQ(s.duration.inSecondsF(), 600.0);
}

TEST(TcxParser, TrackpointsOutOfOrderArePlacedByTimeAndTheLaterOfATimeWins)
{
    const auto hr = [](int bpm) {
        return QStringLiteral("<HeartRateBpm><Value>%1</Value></HeartRateBpm>").arg(bpm);
    };
    // The file order is 20, 0, 10, 0 and 30 seconds. The two points at 0 differ in heart rate, 100
    // then 101, to show which one is kept.
    const QString points = trackpoint(QStringLiteral("2024-05-01T06:30:20Z"), hr(120))
        + trackpoint(QStringLiteral("2024-05-01T06:30:00Z"), hr(100))
        + trackpoint(QStringLiteral("2024-05-01T06:30:10Z"), hr(110))
        + trackpoint(QStringLiteral("2024-05-01T06:30:00Z"), hr(101))
        + trackpoint(QStringLiteral("2024-05-01T06:30:30Z"), hr(130));
    const TrainingSession s = parseOk(document(lap(QStringLiteral("2024-05-01T06:30:00Z"),
        QStringLiteral("<TotalTimeSeconds>30</TotalTimeSeconds>"), points)));
    ASSERT_EQ(s.sessions.size(), 1u);
    ASSERT_EQ(s.sessions.front().laps.size(), 1u);
    // Copied into plain pairs of seconds since the start and heart rate, so a mismatch prints
    // readable numbers. A sample without a value would show as -1.
    std::vector<std::pair<int64_t, int64_t>> samples;
    const int64_t start = DateTime::utc(2024, 5, 1, 6, 30).millisecondsSinceEpoch();
    for (const auto &[t, bpm] : s.sessions.front().laps.front().hrSamples)
        samples.emplace_back((t.millisecondsSinceEpoch() - start) / 1000, bpm.value_or(-1));
    // The repeated second 0 holds 101, the value that comes later in the file, and takes one entry
    // only.
    EXPECT_EQ(samples,
        (std::vector<std::pair<int64_t, int64_t>> {{0, 101}, {10, 110}, {20, 120}, {30, 130}}));
}

TEST(TcxParser, ExtensionsAreMatchedByNamespaceNotPrefix)
{
    const QString t0 = QStringLiteral("2024-05-01T06:30:00Z");
    // The document declares each prefix for the same URI, so all three must read alike. A parser
    // that looked for "ns3:" would pass the first round and fail the others.
    for (const QString &prefix :
        {QStringLiteral("ns3"), QStringLiteral("tpx"), QStringLiteral("x")}) {
        const QString points = trackpoint(
            t0, tpx(prefix, QStringLiteral("1"), QStringLiteral("80"), QStringLiteral("200")));
        const TrainingSession s = parseOk(document(lap(t0, {}, points), prefix));
        ASSERT_EQ(s.sessions.size(), 1u) << prefix.toStdString();
        const Lap &l = s.sessions.front().laps.front();
        EXPECT_DOUBLE_EQ(*l.speedSamples.at(*DateTime::tryParse(t0)), 3.6) << prefix.toStdString();
        EXPECT_DOUBLE_EQ(*l.powerSamples.at(*DateTime::tryParse(t0)), 200.0)
            << prefix.toStdString();
    }
    // The same local names in a foreign namespace are not the activity extension.
    QString foreign = document(lap(t0, {},
        trackpoint(t0,
            tpx(QStringLiteral("ns3"), QStringLiteral("1"), QStringLiteral("80"),
                QStringLiteral("200")))));
    // Swaps the URI but keeps the ns3 prefix and the local names, so the namespace is the only
    // thing left to tell the two documents apart. The main namespace is a different string and
    // stays as it was.
    foreign.replace(kExt, QStringLiteral("urn:example:other"));
    const TrainingSession s = parseOk(foreign);
    ASSERT_EQ(s.sessions.size(), 1u);
    EXPECT_TRUE(s.sessions.front().laps.front().speedSamples.empty());
}

TEST(TcxParser, ManufacturerFromAuthorThenCreator)
{
    // The author is tried first and the creator only when the author tells nothing: "Someone"
    // falls through to "Polar Vantage V2". The match is case-sensitive, so "connect api" is not
    // taken for "Connect Api".
    const struct
    {
        const char *author;
        const char *creator;
        const char *maker;
    } cases[] = {
        {"Connect Api", "Forerunner", "garmin"},
        {"Polar Flow Mobile Viewer", "", "polar"},
        {"Someone", "Polar Vantage V2", "polar"},
        {"connect api", "Edge", "unknown"},
        {"", "", "unknown"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseManufacturer(QString::fromUtf8(c.author), QString::fromUtf8(c.creator)),
            QString::fromUtf8(c.maker))
            << c.author << " / " << c.creator;
}

TEST(TcxParser, OtherDocumentsGiveNoSession)
{
    // Neither text has an Activities element under a TrainingCenterDatabase root. That counts as a
    // success with no session, so a caller can tell "nothing here to import" from a broken file.
    // An Activities element that is present but empty is a failure, as the next test shows.
    for (const QString &text : {QStringLiteral("<gpx><trk/></gpx>"),
             QStringLiteral("<TrainingCenterDatabase><Author/></TrainingCenterDatabase>")}) {
        auto result = parseTcx(text);
        ASSERT_TRUE(result.isSuccess()) << text.toStdString();
        EXPECT_FALSE(result.value().has_value());
    }
}

TEST(TcxParser, MalformedContentFailsTheCall)
{
    const QString t0 = QStringLiteral("2024-05-01T06:30:00Z");
    // Each row breaks one thing and names the failure kind it must give. The numeric rows guard
    // the narrowing steps: -4294967296 is minus 2^32, whose low 32 bits are zero, so a plain cast
    // would turn it into a believable 0. 1e300 is a valid double but too long for a duration,
    // while 1e400 is past what a double can hold. Calories must be whole, unlike TotalTimeSeconds,
    // which may carry a fraction.
    const struct
    {
        const char *what;
        QString text;
        const char *kind;
    } cases[] = {
        {"not xml", QStringLiteral("<TrainingCenterDatabase><Activities>"), "xmlSyntax"},
        {"no activity",
            QStringLiteral("<TrainingCenterDatabase><Activities/></TrainingCenterDatabase>"),
            "missingValue"},
        {"no lap with track", document(QStringLiteral("<Lap StartTime=\"%1\"/>").arg(t0)),
            "indexOutOfRange"},
        {"empty track", document(QStringLiteral("<Lap StartTime=\"%1\"><Track/></Lap>").arg(t0)),
            "noElement"},
        {"calories with a fraction",
            document(lap(t0, QStringLiteral("<Calories>250.5</Calories>"), trackpoint(t0, {}))),
            "numberFormat"},
        {"one coordinate",
            document(lap(t0, {},
                trackpoint(t0,
                    QStringLiteral("<Position><LatitudeDegrees>60</LatitudeDegrees></Position>")))),
            "numberFormat"},
        {"bad time", document(lap(t0, {}, trackpoint(QStringLiteral("yesterday"), {}))), "format"},
        {"no start time",
            document(QStringLiteral("<Lap><Track>%1</Track></Lap>").arg(trackpoint(t0, {}))),
            "format"},
        {"lap time beyond any duration",
            document(lap(t0, QStringLiteral("<TotalTimeSeconds>1e300</TotalTimeSeconds>"),
                trackpoint(t0, {}))),
            "numberFormat"},
        {"negative lap time",
            document(lap(
                t0, QStringLiteral("<TotalTimeSeconds>-5</TotalTimeSeconds>"), trackpoint(t0, {}))),
            "numberFormat"},
        {"infinite lap time",
            document(lap(t0, QStringLiteral("<TotalTimeSeconds>inf</TotalTimeSeconds>"),
                trackpoint(t0, {}))),
            "numberFormat"},
        {"lap time not a number",
            document(lap(t0, QStringLiteral("<TotalTimeSeconds>nan</TotalTimeSeconds>"),
                trackpoint(t0, {}))),
            "numberFormat"},
        {"overflowing real",
            document(lap(
                t0, QStringLiteral("<DistanceMeters>1e400</DistanceMeters>"), trackpoint(t0, {}))),
            "numberFormat"},
        {"calories beyond 32 bits",
            document(lap(t0, QStringLiteral("<Calories>9223372036854775807</Calories>"),
                trackpoint(t0, {}))),
            "numberFormat"},
        {"heart rate beyond 32 bits",
            document(lap(t0, {},
                trackpoint(t0,
                    QStringLiteral("<HeartRateBpm><Value>-4294967296</Value></HeartRateBpm>")))),
            "numberFormat"},
    };
    for (const auto &c : cases) {
        auto result = parseTcx(c.text);
        // One bad value fails the whole call; no session is returned with the bad part left out.
        // The ASSERT ends the test at the first row that parses, since error() is read next.
        ASSERT_TRUE(result.isFailure()) << c.what;
        EXPECT_EQ(failureKindName(result.error().kind), QString::fromLatin1(c.kind)) << c.what;
    }
}

TEST(TcxParser, RefusesDoctypeEntitiesAndOversizedInput)
{
    // The entity points at a local file and is used in an attribute. The document must be refused
    // for its declaration, before that reference means anything.
    const QString external
        = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE TrainingCenterDatabase [<!ENTITY xxe "
                         "SYSTEM \"file:///etc/passwd\">]>"
                         "<TrainingCenterDatabase><Activities><Activity "
                         "Sport=\"&xxe;\"/></Activities></TrainingCenterDatabase>");
    // Entity c expands b eight times, to only 80 characters, so no size limit could be what stops
    // it. The declaration alone is the reason.
    const QString internal = QStringLiteral("<!DOCTYPE a [<!ENTITY b \"bbbbbbbbbb\"><!ENTITY c "
                                            "\"&b;&b;&b;&b;&b;&b;&b;&b;\">]><a>&c;</a>");
    for (const QString &text : {external, internal}) {
        auto result = parseTcx(text);
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.error().kind, FailureKind::xmlRefused);
    }

    // One character over the limit. Blank text is not valid XML either, so xmlTooLarge rather than
    // xmlSyntax shows that the length is what gets reported.
    QString big(kMaxXmlChars + 1, QLatin1Char(' '));
    auto tooBig = parseTcx(big);
    ASSERT_TRUE(tooBig.isFailure());
    EXPECT_EQ(tooBig.error().kind, FailureKind::xmlTooLarge);

    QString deep;
    // Opens one element more than the limit allows, since k runs from 0 up to and including
    // kMaxXmlDepth. None is closed, so the depth must be refused before the missing end tags are
    // noticed.
    for (int k = 0; k <= kMaxXmlDepth; ++k)
        deep += QStringLiteral("<a>");
    auto tooDeep = parseXmlTree(deep);
    ASSERT_TRUE(tooDeep.isFailure());
    EXPECT_EQ(tooDeep.error().kind, FailureKind::xmlTooLarge);
}

// Adds up the text each element stores itself, over the whole tree. If a parent also stored its
// children's text, the same characters would be counted again at each level.
qsizetype heldTextChars(const XmlElement &e)
{
    qsizetype n = e.ownText.size();
    for (const auto &c : e.children)
        n += heldTextChars(*c);
    return n;
}

// Real long rides are written indented, a line per figure: one well past 64 million characters
// but within the file an import reads is read whole, not refused for its length.
TEST(TcxParser, ALongRideUpToTheFileCapIsReadWhole)
{
    const QDateTime start(QDate(2024, 5, 1), QTime(6, 0), QTimeZone::utc());
    // One point a second makes 41 hours 40 minutes, cut into 42 laps: 41 of 3600 points and a last
    // one of 2400.
    constexpr int kPoints = 150'000;
    QByteArray laps;
    // Room for about 520 bytes a point, 78 million in all, so the buffer need not keep growing and
    // copying itself while the laps are added.
    laps.reserve(qsizetype(kPoints) * 520);
    for (int lapStart = 0; lapStart < kPoints; lapStart += 3600) {
        laps += "\n      <Lap StartTime=\""
            + start.addSecs(lapStart).toString(Qt::ISODate).toLatin1()
            + "\">\n        <TotalTimeSeconds>3600</TotalTimeSeconds>\n        <Track>";
        // The upper bound is clipped to kPoints, or the last lap would run on to a full 3600
        // points. Each point has its own second, which matters for the count at the end because
        // points of equal time would merge.
        for (int i = lapStart; i < std::min(kPoints, lapStart + 3600); ++i)
            laps += "\n          <Trackpoint>\n            <Time>"
                + start.addSecs(i).toString(Qt::ISODate).toLatin1()
                + "</Time>\n            <Position>\n              <LatitudeDegrees>60.17"
                + QByteArray::number(i % 997)
                + "</LatitudeDegrees>\n              <LongitudeDegrees>24.94"
                + QByteArray::number(i % 991)
                + "</LongitudeDegrees>\n            </Position>\n            "
                  "<AltitudeMeters>12.5</AltitudeMeters>\n            <DistanceMeters>"
                + QByteArray::number(i * 8)
                + "</DistanceMeters>\n            <HeartRateBpm>\n              <Value>140</Value>"
                  "\n            </HeartRateBpm>\n            <Cadence>85</Cadence>\n"
                  "            <Extensions>\n              <ns3:TPX>\n                "
                  "<ns3:Speed>8.2</ns3:Speed>\n                <ns3:Watts>250</ns3:Watts>\n"
                  "              </ns3:TPX>\n            </Extensions>\n          </Trackpoint>";
        laps += "\n        </Track>\n      </Lap>";
    }
    // The laps are spliced in as bytes after the Id element, so the large text need not be turned
    // into a QString and back. The ns3 prefix they use is the one document() declares by default.
    const QByteArray bytes
        = document(QString()).toUtf8().replace("<Id>x</Id>", "<Id>x</Id>" + laps);
    // Keeps the test meaningful: if the generated text shrank below 64 MiB (67,108,864 bytes), it
    // would no longer cover the long files it is here for. The next check keeps it under the
    // import's own cap.
    ASSERT_GT(bytes.size(), 64LL * 1024 * 1024);
    ASSERT_LT(bytes.size(), kMaxImportFileBytes);
    auto result = parseTcxBytes(bytes);
    ASSERT_TRUE(result.isSuccess()) << result.error().message.toStdString();
    ASSERT_TRUE(result.value().has_value());
    size_t hr = 0;
    for (const auto &sub : result.value()->sessions)
        for (const auto &lap : sub.laps)
            hr += lap.hrSamples.size();
    // Equality shows that no point was lost at a lap boundary or cut off at the end.
    EXPECT_EQ(hr, size_t(kPoints));
}

TEST(XmlTree, EachTextNodeIsHeldOnceByItsOwnElement)
{
    // A long text deep down used to be copied into every enclosing element.
    constexpr int kDepth = 200;
    // With 65,536 characters under 200 levels, a copy in each enclosing element would hold about
    // 13.1 million characters.
    const QString payload(64 * 1024, QLatin1Char('x'));
    QString deep;
    for (int k = 0; k < kDepth; ++k)
        deep += QStringLiteral("<a>");
    deep += payload;
    for (int k = 0; k < kDepth; ++k)
        deep += QStringLiteral("</a>");
    auto tree = parseXmlTree(deep);
    ASSERT_TRUE(tree.isSuccess()) << tree.error().message.toStdString();
    // The source is 65,536 characters of text plus 200 * 7 of tags, 66,936 in all. Text held once
    // can't exceed that, while a second copy of the payload would.
    EXPECT_LE(heldTextChars(*tree.value()), deep.size());
    const XmlElement *leaf = tree.value().get();
    while (!leaf->children.empty())
        leaf = leaf->children.front().get();
    EXPECT_EQ(leaf->ownText, payload);
    // The root stores nothing of its own, yet text() still returns the payload by gathering it
    // from below.
    EXPECT_TRUE(tree.value()->ownText.isEmpty());
    EXPECT_EQ(tree.value()->text(), payload);

    // An element's text is still everything below it, in document order.
    auto mixed = parseXmlTree(QStringLiteral("<a>x<b>y<c>1</c>2</b>z<![CDATA[<q>]]><d/>w</a>"));
    ASSERT_TRUE(mixed.isSuccess());
    // CDATA counts as plain text, so "<q>" appears as characters and not as an element, and the
    // empty d adds nothing. The root's ownText keeps its own pieces in order but skips "y12",
    // which belongs to b and c.
    EXPECT_EQ(mixed.value()->text(), QStringLiteral("xy12z<q>w"));
    EXPECT_EQ(mixed.value()->ownText, QStringLiteral("xz<q>w"));
    EXPECT_EQ(mixed.value()->children.front()->text(), QStringLiteral("y12"));
}

// The fixture folder is a string literal set by the build, joined to the slash at compile time. A
// file that can't be opened is reported here by name, before the caller's own checks run on the
// empty text.
QString fixtureText(const char *name)
{
    QFile file(QStringLiteral(VELMORA_TEST_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// A short lap counts for as long as it lasted: a 2,160 s lap at 144 and a 241 s lap at 131 give
// 142, not their plain mean 137; each lap keeps its own figures.
TEST(TcxParser, TheSessionsHeartRateIsTheLapsMeansWeightedByTheirTime)
{
    const TrainingSession s = parseOk(fixtureText("tcx_uneven_laps.tcx"));
    ASSERT_EQ(s.sessions.size(), 1u);
    const auto &laps = s.sessions.front().laps;
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_EQ(laps[0].hrAverage, 144);
    EXPECT_EQ(laps[1].hrAverage, 131);
    // (144 * 2160 + 131 * 241) / 2401 is about 142.7, and the fraction is cut off. Rounding would
    // give 143.
    EXPECT_EQ(s.sessions.front().hrAverage, 142);
    EXPECT_EQ(s.hrAverage, 142);
    // The maximum is the highest of the laps' maxima and takes no weighting.
    EXPECT_EQ(s.hrMax, 171);

    // Without TotalTimeSeconds each lap weighs its span; a lap without a mean is left out.
    const auto figures = [](int hr) {
        // Zero stands for "no mean": the element is left out altogether instead of being written
        // with a 0.
        return hr
            ? QStringLiteral("<AverageHeartRateBpm><Value>%1</Value></AverageHeartRateBpm>").arg(hr)
            : QString();
    };
    const QString laps3 = lap(QStringLiteral("2024-05-01T06:00:00Z"), figures(150),
                              trackpoint(QStringLiteral("2024-05-01T06:30:00Z"), {}))
        + lap(QStringLiteral("2024-05-01T06:30:00Z"), figures(120),
            trackpoint(QStringLiteral("2024-05-01T06:40:00Z"), {}))
        + lap(QStringLiteral("2024-05-01T06:40:00Z"), figures(0),
            trackpoint(QStringLiteral("2024-05-01T07:40:00Z"), {}));
    // 342,000 / 2400 = 142.5, kept as 142. The third lap lasts 3600 s and must stay out of the
    // divisor too: with it, the result would be 342,000 / 6000 = 57.
    EXPECT_EQ(parseOk(document(laps3)).hrAverage, (150 * 1800 + 120 * 600) / 2400);
}

// A year the program cannot keep is refused at once, with the reason and the text, never read
// into an instant (a year far past 9999 overflowed its arithmetic).
TEST(TcxParser, ATimeOutsideTheHeldYearsIsRefusedAndSaysSo)
{
    auto far = parseTcx(fixtureText("tcx_far_year.tcx"));
    ASSERT_TRUE(far.isFailure());
    EXPECT_EQ(far.error().kind, FailureKind::format);
    EXPECT_TRUE(far.error().message.contains(QStringLiteral("outside the years 1 to 9999")))
        << far.error().message.toStdString();
    EXPECT_TRUE(far.error().message.contains(QStringLiteral("999999-02-10T09:00:00Z")))
        << far.error().message.toStdString();
    // The years just past each end of the range, 10000 and 0. The time is used for both the lap's
    // start and its trackpoint, so the document holds no valid time to fall back on.
    for (const char *time : {"10000-01-01T00:00:00Z", "0000-06-01T00:00:00Z"}) {
        const QString t = QString::fromLatin1(time);
        auto refused = parseTcx(document(lap(t, {}, trackpoint(t, {}))));
        ASSERT_TRUE(refused.isFailure()) << time;
        EXPECT_TRUE(refused.error().message.contains(QStringLiteral("outside the years")))
            << refused.error().message.toStdString();
    }
}

} // namespace
} // namespace velmora
