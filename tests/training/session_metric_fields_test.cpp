// The summary figures that sessions, segments and laps share: each row of the field table must
// reach both map forms, the column map and the stored table, read back from each, and take part
// in equality and hash exactly where the table says. The cases walk the table itself, so a
// figure added to it is checked without a new test.
#include "stores/database/velmora_database.h"
#include "stores/training/model/metric_fields.h"
#include "stores/training/model/training_session.h"
#include "stores/training/model/training_session_rows.h"

#include <QSet>

#include <limits>
#include <type_traits>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace training_fields;

// Base time of the fixture: holder() starts its records here and ends them 60 seconds later, well
// below the kStart + 5000 from which setDistinct counts.
constexpr int64_t kStart = 1767254400; // 2026-01-01 08:00 UTC

DateTime atMetricFields(int64_t s)
{
    return DateTime::fromSecondsSinceEpoch(s, true);
}

// A value of the field's type that no record holds by default; whole seconds so the rows
// (Unix seconds) hold it exactly.
void setDistinct(DateTime &v, int n)
{
    // With n = 1 this is kStart + 5001, or 1767259401. The overloads take a non-const reference,
    // so the member's exact type picks one: an int member would bind to neither the int64_t nor
    // the double overload and would not compile.
    v = atMetricFields(kStart + 5000 + n);
}
void setDistinct(Duration &v, int n)
{
    v = Duration::seconds(7000 + n);
}
void setDistinct(double &v, int n)
{
    // Halves such as 1.5 or 2.5 are exact in binary, so the tests can compare with == after a trip
    // through a map or a row. The fraction also shows up a real that was cut to an integer on the
    // way.
    v = 0.5 + n;
}
void setDistinct(int64_t &v, int n)
{
    v = 9000 + n;
}
void setDistinct(QString &v, int n)
{
    v = QStringLiteral("value %1").arg(n);
}

// The encodings the map forms and the rows promise, spelled out independently of the writers.
Value mapValue(const DateTime &v)
{
    // Milliseconds here, but whole seconds in rowValue: the time 1767259401 is expected as
    // 1767259401000 in a map and as 1767259401 in a row. That difference is why the two sets of
    // overloads stay apart although the other types agree.
    return Value(int64_t(v.millisecondsSinceEpoch()));
}
Value mapValue(const Duration &v)
{
    // A duration is a bare count of seconds in both forms, so 7001 seconds is the integer 7001 in
    // the map and in the row.
    return Value(int64_t(v.inSeconds()));
}
Value mapValue(double v)
{
    return Value(v);
}
Value mapValue(int64_t v)
{
    return Value(v);
}
Value mapValue(const QString &v)
{
    return Value(v);
}

Value rowValue(const DateTime &v)
{
    // setDistinct gives whole seconds, so nothing is lost here and the time read back from the row
    // can be compared with ==.
    return Value(int64_t(v.secondsSinceEpoch()));
}
Value rowValue(const Duration &v)
{
    return Value(int64_t(v.inSeconds()));
}
Value rowValue(double v)
{
    return Value(v);
}
Value rowValue(int64_t v)
{
    return Value(v);
}
Value rowValue(const QString &v)
{
    return Value(v);
}

// The argument serves only to pick the overload by type; its value is ignored. A time has a column
// kind of its own even though its row value is a plain integer.
ColumnKind storedKind(const DateTime &)
{
    return ColumnKind::DateTime;
}
ColumnKind storedKind(const Duration &)
{
    // A duration shares the Integer kind with int64_t, since its row value is a count of seconds.
    return ColumnKind::Integer;
}
ColumnKind storedKind(double)
{
    return ColumnKind::Real;
}
ColumnKind storedKind(int64_t)
{
    return ColumnKind::Integer;
}
ColumnKind storedKind(const QString &)
{
    return ColumnKind::Text;
}

QString text(std::u16string_view s)
{
    return textView(s).toString();
}

// One session with one segment holding one lap; each record kind below picks its record in it.
TrainingSession holder()
{
    TrainingSession s("s1", "running", "fit", DateTime::fromLocalDate(QDate(2026, 1, 1)),
        atMetricFields(kStart), atMetricFields(kStart + 60), Duration::seconds(60));
    TrainingSubSession segment(
        "g1", atMetricFields(kStart), atMetricFields(kStart + 60), Duration::seconds(60));
    segment.sessionId = s.id;
    Lap lap("l1", atMetricFields(kStart), atMetricFields(kStart + 60), Duration::seconds(60));
    lap.sessionId = s.id;
    lap.subSessionId = segment.id;
    segment.laps = {lap};
    s.sessions = {segment};
    return s;
}

// The three kind structs give the typed tests one interface to different records. Their functions
// take the whole session, even for a segment or a lap, so a test changes one figure through pick()
// and then writes the map or row from that same session.
struct SessionKind
{
    using Record = TrainingSession;
    // Bit that the equality test checks against a row's comparedIn mask to learn whether this kind
    // compares the figure.
    static constexpr RecordKind kKind = kSessionRecord;
    // Passed to mapKey(), which gives the figure's key in the plain map; the prefixed map uses the
    // row's key with prefix() in front for all three kinds.
    static constexpr bool kSessionKeys = true;
    // S is deduced with its constness, so a const session yields a const reference and a mutable
    // one yields a reference that setDistinct can write through. The result points into the
    // session and must not outlive it.
    template<typename S> static auto &pick(S &s) { return s; }
    static ValueMap plainMap(const TrainingSession &s) { return s.toMap(); }
    static ValueMap prefixedMap(const TrainingSession &s) { return s.toMapDomainPrefixed(); }
    static QString prefix() { return QStringLiteral("fit.training."); }
    static Result<Record> fromMap(const ValueMap &map) { return TrainingSession::fromMap(map); }
    static ValueMap columns(const TrainingSession &s) { return sessionColumns(s); }
    static Record fromColumns(const ValueMap &row) { return sessionFromColumns(row); }
    static const TableDescriptor &table() { return VelmoraDatabase::trainingSessions(); }
    // Columns no model field fills.
    static QSet<QString> unwritten() { return {QStringLiteral("polar_rpe")}; }
};

struct SubSessionKind
{
    using Record = TrainingSubSession;
    static constexpr RecordKind kKind = kSubSessionRecord;
    static constexpr bool kSessionKeys = false;
    template<typename S> static auto &pick(S &s) { return s.sessions[0]; }
    static ValueMap plainMap(const TrainingSession &s) { return s.sessions[0].toMap(); }
    static ValueMap prefixedMap(const TrainingSession &s)
    {
        // Taken out of the session's prefixed map and not from a call on the segment itself, so
        // the nesting under the session is checked too. Index 0 is the one segment that holder()
        // puts there.
        return s.toMapDomainPrefixed().value(u"fit.training.sessions").toList().at(0).toMap();
    }
    static QString prefix() { return QStringLiteral("training."); }
    static Result<Record> fromMap(const ValueMap &map) { return TrainingSubSession::fromMap(map); }
    static ValueMap columns(const TrainingSession &s)
    {
        // The session id is handed over separately, as lapColumns also requires; holder() has set
        // the segment's own sessionId to the same value.
        return subSessionColumns(s.sessions[0], s.id);
    }
    static Record fromColumns(const ValueMap &row) { return subSessionFromColumns(row); }
    static const TableDescriptor &table() { return VelmoraDatabase::trainingSessionSessions(); }
    static QSet<QString> unwritten() { return {}; }
};

struct LapKind
{
    using Record = Lap;
    static constexpr RecordKind kKind = kLapRecord;
    static constexpr bool kSessionKeys = false;
    template<typename S> static auto &pick(S &s) { return s.sessions[0].laps[0]; }
    static ValueMap plainMap(const TrainingSession &s) { return s.sessions[0].laps[0].toMap(); }
    static ValueMap prefixedMap(const TrainingSession &s)
    {
        // Goes two levels down: the session's prefixed map gives the segment, whose own list gives
        // the lap. The list key has the "training." prefix here, while the segments sit under
        // "fit.training." in the session.
        return SubSessionKind::prefixedMap(s).value(u"training.laps").toList().at(0).toMap();
    }
    static QString prefix() { return QStringLiteral("training."); }
    static Result<Record> fromMap(const ValueMap &map) { return Lap::fromMap(map); }
    static ValueMap columns(const TrainingSession &s)
    {
        return lapColumns(s.sessions[0].laps[0], s.id);
    }
    static Record fromColumns(const ValueMap &row) { return lapFromColumns(row); }
    static const TableDescriptor &table() { return VelmoraDatabase::trainingSessionLaps(); }
    static QSet<QString> unwritten() { return {}; }
};

// Empty fixture, needed as a template so that gtest can run each TYPED_TEST once per record kind.
// The plain TEST cases further down use the same suite name without a type and run once.
template<typename K> class MetricFieldTableTest : public ::testing::Test
{
};

using RecordKinds = ::testing::Types<SessionKind, SubSessionKind, LapKind>;
TYPED_TEST_SUITE(MetricFieldTableTest, RecordKinds);

TYPED_TEST(MetricFieldTableTest, EveryFigureIsWrittenInBothMapFormsAndReadBackFromThePlainOne)
{
    using K = TypeParam;
    using R = typename K::Record;
    const TrainingSession base = holder();
    // Key lists of the unchanged record, in map order. Comparing against them later shows a key
    // that appears, vanishes or moves because of a figure's value.
    const QStringList plainKeys = K::plainMap(base).keys();
    const QStringList prefixedKeys = K::prefixedMap(base).keys();
    int n = 0;
    forEachMetric<R>([&](const auto &f) {
        const QString key = text(f.mapKey(K::kSessionKeys));
        TrainingSession changed = base;
        // A reference into `changed`, not a copy: setDistinct and the later reset to 0 act on the
        // session that the maps are written from.
        auto &value = K::pick(changed).*f.member;
        // The counter goes up with each row, so two figures of one type never get the same value.
        // Were the first two rows reals, they would hold 1.5 and 2.5, and a figure written under
        // the other's key would be noticed.
        setDistinct(value, ++n);

        // Every key always written, at the same place whatever the value.
        const ValueMap plain = K::plainMap(changed);
        EXPECT_EQ(plain.keys(), plainKeys) << key.toStdString();
        EXPECT_TRUE(plain.contains(key)) << key.toStdString();
        EXPECT_EQ(plain.value(key), mapValue(value)) << key.toStdString();
        const ValueMap prefixed = K::prefixedMap(changed);
        EXPECT_EQ(prefixed.keys(), prefixedKeys) << key.toStdString();
        EXPECT_EQ(prefixed.value(K::prefix() + text(f.key)), mapValue(value)) << key.toStdString();

        auto back = K::fromMap(plain);
        // ASSERT returns from the lambda, not from the test, so a failure skips the rest of this
        // figure and the walk goes on with the next one.
        ASSERT_TRUE(back.isSuccess())
            << key.toStdString() << ": " << back.error().message.toStdString();
        EXPECT_TRUE(back.value().*f.member == value) << key.toStdString();
        // Writing the record again and comparing whole maps shows whether reading this figure
        // disturbed another one, which the single comparison above cannot tell.
        EXPECT_EQ(back.value().toMap(), plain) << key.toStdString();

        // A figure the file did not give: none where it is read, 0 where the record is kept.
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(value)>>)
            if (f.options.zeroIsNone) {
                // Reached for double and int64_t members alone. The prefixed map must then hold a
                // null under the key, while the plain map keeps a real 0.
                value = 0;
                EXPECT_TRUE(K::prefixedMap(changed).value(K::prefix() + text(f.key)).isNull())
                    << key.toStdString();
                EXPECT_EQ(K::plainMap(changed).value(key), mapValue(value)) << key.toStdString();
            }
    });
    // The checks above sit inside the walk, so an empty or shortened table would pass without
    // testing anything. This lower bound makes that fail, and it holds for each record kind.
    EXPECT_GE(n, 27);
}

TYPED_TEST(MetricFieldTableTest, PlainMapReadingNamesTheFigureThatIsMissingOrMistyped)
{
    using K = TypeParam;
    using R = typename K::Record;
    const ValueMap plain = K::plainMap(holder());
    forEachMetric<R>([&](const auto &f) {
        const QString key = text(f.mapKey(K::kSessionKeys));
        ValueMap mistyped = plain;
        // A list is the wrong type for all five member types, so one bad value serves the whole
        // table. The rest of the map stays valid, which ties the failure to this key.
        mistyped.insert(key, Value(ValueList {Value(1)}));
        auto wrong = K::fromMap(mistyped);
        ASSERT_TRUE(wrong.isFailure()) << key.toStdString();
        // The quotes are part of the match; without them a key that is the beginning of a longer
        // one would also be found in a message about the longer one.
        EXPECT_TRUE(wrong.error().message.contains(QLatin1Char('"') + key + QLatin1Char('"')))
            << wrong.error().message.toStdString();

        ValueMap without = plain;
        without.remove(key);
        auto missing = K::fromMap(without);
        if (f.options.required) {
            ASSERT_TRUE(missing.isFailure()) << key.toStdString();
            EXPECT_EQ(
                missing.error().message, QStringLiteral("Type error: \"%1\" is required").arg(key));
        } else {
            // An absent figure keeps the record's default.
            ASSERT_TRUE(missing.isSuccess()) << key.toStdString();
            // R() is a freshly made record, so the expected default comes from the type itself and
            // need not be repeated here.
            EXPECT_TRUE(missing.value().*f.member == R().*f.member) << key.toStdString();
        }
    });
}

TYPED_TEST(MetricFieldTableTest, EveryStoredFigureIsAColumnOfItsTableAndReadsBackFromTheRow)
{
    using K = TypeParam;
    using R = typename K::Record;
    const TableDescriptor &table = K::table();
    int n = 0;
    forEachMetric<R>([&](const auto &f) {
        const QString column = text(f.column);
        TrainingSession changed = holder();
        auto &value = K::pick(changed).*f.member;
        setDistinct(value, ++n);
        const ValueMap row = K::columns(changed);
        // An empty column name marks a figure that is kept out of the table. The return ends this
        // call of the lambda only, and the walk continues.
        if (column.isEmpty()) {
            // Not stored: no column of the table carries the figure's name.
            EXPECT_EQ(table.indexOfColumn(text(f.key)), -1) << text(f.key).toStdString();
            return;
        }
        const int index = table.indexOfColumn(column);
        ASSERT_GE(index, 0) << column.toStdString() << " is not a column of "
                            << table.sqlName().toStdString();
        // Kind and value are checked separately because they can differ in form: a time needs a
        // DateTime column while its row value is an integer of seconds.
        EXPECT_EQ(table.column(index).kind, storedKind(value)) << column.toStdString();
        EXPECT_EQ(row.value(column), rowValue(value)) << column.toStdString();
        EXPECT_TRUE(K::fromColumns(row).*f.member == value) << column.toStdString();
    });
}

TYPED_TEST(MetricFieldTableTest, TheColumnMapFillsEveryColumnOfTheTableWithItsKind)
{
    using K = TypeParam;
    const TableDescriptor &table = K::table();
    const ValueMap row = K::columns(holder());
    // Kept in a variable because the set is built from begin() and end(), which must belong to the
    // same list; two calls of row.keys() would give iterators into two temporaries.
    const QStringList keys = row.keys();
    const QSet<QString> written(keys.begin(), keys.end());
    QSet<QString> stored;
    for (const Column &c : table.columns())
        stored.insert(c.name);
    // Equality of sets works both ways: a column the writer forgets and a key that is no column of
    // the table both fail.
    EXPECT_EQ(written, stored - K::unwritten()) << table.sqlName().toStdString();
    // A stored row of the map passes the table's own reading.
    EXPECT_TRUE(table.mapRowValues(row).isSuccess()) << table.sqlName().toStdString();
}

TYPED_TEST(MetricFieldTableTest, EqualityAndHashCompareExactlyTheFiguresTheTableNames)
{
    using K = TypeParam;
    using R = typename K::Record;
    const TrainingSession base = holder();
    // Refers into `base`, which is const and outlives the walk. Each round changes a fresh copy,
    // so the differences do not add up from one figure to the next.
    const R &original = K::pick(base);
    int n = 0;
    forEachMetric<R>([&](const auto &f) {
        const std::string key = text(f.key).toStdString();
        TrainingSession changed = base;
        setDistinct(K::pick(changed).*f.member, ++n);
        const R &record = K::pick(changed);
        // A bit test, since one row may be compared in several record kinds. With the bit set, a
        // change must break equality; without it, the record must still equal the original and so
        // must also hash the same.
        if (f.options.comparedIn & K::kKind) {
            EXPECT_FALSE(record == original) << key;
            EXPECT_NE(record.hash(), original.hash()) << key;
            EXPECT_FALSE(changed == base) << key; // the session compares what it holds
        } else {
            EXPECT_TRUE(record == original) << key;
            EXPECT_EQ(record.hash(), original.hash()) << key;
        }
    });
}

TEST(MetricFieldTableTest, EachRowHasItsOwnMemberKeyAndColumn)
{
    // With as many rows as SummaryMetrics has members (checked where the table is), distinct
    // rows reach every member: a row copied over another would leave one figure unstored.
    QSet<QString> keys, columns;
    // `clashes` counts ordered pairs of rows that share a member under different keys, so one such
    // pair adds 2. A row repeated with its key is no clash, but it leaves fewer distinct keys than
    // rows. Rows without a column are left out of `stored`, so their empty names do not count as
    // duplicates.
    int rows = 0, stored = 0, clashes = 0;
    forEachMetric<SummaryMetrics>([&](const auto &a) {
        ++rows;
        keys.insert(text(a.key));
        if (!a.column.empty()) {
            ++stored;
            columns.insert(text(a.column));
        }
        forEachMetric<SummaryMetrics>([&](const auto &b) {
            // Pointers to members of different types cannot be compared with ==, so the branch is
            // compiled only for pairs of the same type. Members of different types cannot be the
            // same member anyway.
            if constexpr (std::is_same_v<decltype(a.member), decltype(b.member)>)
                clashes += (a.member == b.member && a.key != b.key) ? 1 : 0;
        });
    });
    EXPECT_EQ(clashes, 0);
    EXPECT_EQ(keys.size(), rows);
    EXPECT_EQ(columns.size(), stored);
}

TEST(MetricFieldTableTest, ARealThatIsNotANumberEqualsNoCopy)
{
    TrainingSession s = holder();
    // NaN is unequal to itself, so the lap differs from its exact copy, and the session that holds
    // the lap differs as well.
    s.sessions[0].laps[0].cadenceAverage = std::numeric_limits<double>::quiet_NaN();
    const TrainingSession copy = s;
    EXPECT_FALSE(copy.sessions[0].laps[0] == s.sessions[0].laps[0]);
    EXPECT_FALSE(copy == s);
    TrainingSession zero = holder(), negativeZero = holder();
    // -0.0 == 0.0 is true although the sign bit differs. Equal records must hash alike, so a hash
    // over the raw bytes of the real would fail here.
    negativeZero.speedMax = -0.0;
    EXPECT_TRUE(zero == negativeZero);
    EXPECT_EQ(zero.hash(), negativeZero.hash());
}

} // namespace
} // namespace velmora
