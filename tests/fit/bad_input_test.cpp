// Damaged and hostile files: each gives a clear failure (or is read soundly), never a read past
// the bytes given.

#include "raw_fit.h"

#include "models/fit/fit_file.h"
#include "models/fit/profile/messages/activity_messages.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmora {
namespace {

using test::le;
using test::RawFit;

// The records are one definition of 12 bytes (a header byte, five fixed bytes and two field
// triples) and two data records of 6 bytes, a header byte and 5 of body. Tests below rest on these
// three records and their 24 bytes.
QByteArray sampleFile()
{
    RawFit raw;
    raw.definition(0, 20, {{253, 4, 0x86}, {3, 1, 0x02}})
        .data(0, le(1000, 4) + le(100, 1))
        .data(0, le(1001, 4) + le(101, 1));
    return raw.file();
}

// Works on its own copy: drops the last two bytes and appends the crc16 of all that remains, low
// byte first. The input must therefore already end in a two-byte slot.
QByteArray withFixedCrc(QByteArray bytes)
{
    bytes.chop(2);
    bytes.append(
        le(crc16(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())), 2));
    return bytes;
}

TEST(FitBadInput, every_truncation_of_a_file_fails_cleanly)
{
    const QByteArray full = sampleFile();
    for (int n = 0; n < full.size(); ++n) {
        // A detached copy of exactly n bytes, so that a read past them is caught by the sanitizers.
        const QByteArray cut(full.constData(), n);
        auto file = FitFile::fromBytes(cut);
        ASSERT_FALSE(file) << n;
        EXPECT_FALSE(file.error().message.isEmpty());
    }
    // Shows that the cuts alone made the loop fail, since the uncut sample reads.
    EXPECT_TRUE(FitFile::fromBytes(full));
}

TEST(FitBadInput, truncation_failures_say_so)
{
    const QByteArray full = sampleFile();
    auto file = FitFile::fromBytes(full.left(full.size() - 1));
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().kind, FailureKind::fitTruncated);
    EXPECT_TRUE(file.error().message.startsWith(QStringLiteral("Truncated FIT file")));
    EXPECT_EQ(FitFile::fromBytes(QByteArray()).error().kind, FailureKind::fitTruncated);
    // The length is passed because the bytes hold NULs: without it the array would stop after two
    // bytes. The first byte is the header's own size, the 5 that the message reports.
    auto small = FitFile::fromBytes(QByteArray("\x05\x10\x00\x00\x00", 5));
    ASSERT_FALSE(small);
    EXPECT_EQ(small.error().message, QStringLiteral("FIT header size 5 is below 12"));
}

TEST(FitBadInput, a_wrong_crc_names_both_values)
{
    QByteArray bytes = sampleFile();
    const auto *d = reinterpret_cast<const uint8_t *>(bytes.constData());
    const uint16_t good = crc16(d, size_t(bytes.size() - 2));
    // The CRC is stored low byte first, so this flips bit 0 of the stored value: the computed one
    // stays good and the stored one becomes good ^ 1.
    bytes[bytes.size() - 2] = char(bytes[bytes.size() - 2] ^ 0x01);
    auto file = FitFile::fromBytes(bytes);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().kind, FailureKind::fitCrc);
    EXPECT_EQ(file.error().message,
        QStringLiteral("FIT file CRC mismatch: computed 0x%1, stored 0x%2")
            .arg(QString::number(good, 16), QString::number(good ^ 0x01, 16)));
    // The lenient walk takes the records all the same.
    auto records = FitFile::recordsFromBytesLenient(bytes);
    ASSERT_TRUE(records);
    EXPECT_EQ(records.value().size(), 3u);
}

// A data record of a local id never defined is read with the definition of the local id defined
// earliest (its latest form): a damaged header byte costs one message, not the file. Only a data
// record before any definition fails.
TEST(FitBadInput, an_undefined_local_type_reads_with_the_earliest_definition)
{
    RawFit raw;
    // Local id 0 is defined first and later redefined with field 7 added, so the record of local
    // id 5 has to be read as fields 3 and 7: its three bytes give 101 and 600. The first form
    // would take one byte and leave the next record starting in the wrong place.
    raw.definition(0, 20, {{3, 1, 0x02}})
        .definition(1, 20, {{4, 1, 0x02}})
        .definition(2, 21, {{0, 1, 0x00}})
        .definition(0, 20, {{3, 1, 0x02}, {7, 2, 0x84}})
        .data(0, le(100, 1) + le(500, 2))
        .data(5, le(101, 1) + le(600, 2))
        .data(1, le(90, 1));
    auto file = FitFile::fromBytes(raw.file());
    ASSERT_TRUE(file) << file.error().message.toStdString();
    std::vector<const DataMessage *> data;
    for (const auto &record : file.value().records())
        if (!record.isDefinition())
            data.push_back(&record.message());
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[1]->globalId(), 20);
    EXPECT_EQ(data[1]->integerValue(3), std::optional<int64_t>(101));
    EXPECT_EQ(data[1]->integerValue(7), std::optional<int64_t>(600));
    EXPECT_EQ(data[2]->integerValue(4), std::optional<int64_t>(90));

    RawFit none;
    none.data(0, QByteArray());
    auto empty = FitFile::fromBytes(none.file());
    ASSERT_FALSE(empty);
    EXPECT_EQ(
        empty.error().message, QStringLiteral("DefinitionMessage not defined for localId: 0"));
    EXPECT_EQ(empty.error().kind, FailureKind::fitUndefinedLocalType);
}

// The last data record needs 6 bytes and finds 5 within the announced length. The byte that
// follows is in the buffer, but a record may not reach it.
TEST(FitBadInput, a_record_that_crosses_the_records_length_fails)
{
    QByteArray bytes = sampleFile();
    // Announce one byte less of records: the last data record now runs past them.
    const uint32_t length = uint32_t(uint8_t(bytes[4])) - 1;
    // The length is stored from byte 4, low byte first. The sample's 24 fits that one byte, so
    // changing it to 23 is enough.
    bytes[4] = char(length);
    bytes.insert(14 + int(length), '\0'); // keep a CRC slot after the announced records
    auto file = FitFile::fromBytes(withFixedCrc(bytes));
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().kind, FailureKind::fitTruncated);
}

TEST(FitBadInput, trailing_garbage_inside_the_records_fails_and_after_the_crc_is_ignored)
{
    RawFit raw;
    raw.definition(0, 20, {{3, 1, 0x02}}).data(0, le(100, 1));
    // Local type 7 falls back to the definition of local id 0, whose body is one byte: the first
    // two bytes make a whole record, and the third is a header with no body left. Two such bytes
    // would have read as a record.
    raw.records.append(QByteArray("\x07\x07\x07", 3)); // a data header of undefined local type 7
    EXPECT_FALSE(FitFile::fromBytes(raw.file()));

    const QByteArray good = sampleFile();
    // The header's length, not the buffer's size, says where the CRC is, so more bytes behind it
    // change nothing.
    EXPECT_TRUE(FitFile::fromBytes(good + QByteArray(100, '\xFF')));
}

TEST(FitBadInput, an_unknown_base_type_byte_fails)
{
    RawFit raw;
    raw.definition(0, 20, {{3, 1, 0x03}}).data(0, le(100, 1));
    auto file = FitFile::fromBytes(raw.file());
    ASSERT_FALSE(file);
    EXPECT_TRUE(file.error().message.endsWith(QStringLiteral("Not a valid base type: 3")));
    EXPECT_EQ(file.error().kind, FailureKind::fitBaseType);
}

TEST(FitBadInput, a_developer_field_without_its_description_is_skipped)
{
    RawFit raw;
    raw.definition(0, 20, {{3, 1, 0x02}}, {{1, 2, 0}})
        .data(0, le(100, 1) + le(7, 2))
        .data(0, le(101, 1) + le(8, 2));
    auto file = FitFile::fromBytes(raw.file());
    ASSERT_TRUE(file) << file.error().message.toStdString();
    const auto records = file.value().messages<RecordMessage>();
    ASSERT_EQ(records.size(), 2u);
    // The second record is in place only if the first one's two developer bytes were stepped over
    // by their declared size.
    EXPECT_EQ(records[1].heartRate(), 101);
    EXPECT_TRUE(records[1].developerFields().empty());
}

TEST(FitBadInput, a_description_that_arrives_later_applies_to_the_records_after_it)
{
    RawFit raw;
    // Message 206 describes a developer field: its three bytes give developer index 0, field
    // number 1 and base type 0x84, a two-byte unsigned integer. That matches the triple {1, 2, 0}
    // of a definition read before it, which need not be repeated.
    raw.definition(0, 20, {{3, 1, 0x02}}, {{1, 2, 0}})
        .data(0, le(100, 1) + le(7, 2))
        .definition(1, 206, {{0, 1, 0x02}, {1, 1, 0x02}, {2, 1, 0x02}})
        .data(1, le(0, 1) + le(1, 1) + le(0x84, 1))
        .data(0, le(101, 1) + le(8, 2));
    auto file = FitFile::fromBytes(raw.file());
    ASSERT_TRUE(file) << file.error().message.toStdString();
    const auto records = file.value().messages<RecordMessage>();
    EXPECT_TRUE(records[0].developerFields().empty());
    ASSERT_EQ(records[1].developerFields().size(), 1u);
    EXPECT_EQ(std::get<int64_t>(*records[1].developerFields()[0].getValue()), 8);
    // The description carries no name, and this is the name such a field then has.
    EXPECT_EQ(records[1].developerFields()[0].name(), QStringLiteral("field_description"));
}

TEST(FitBadInput, a_developer_field_size_that_does_not_fit_its_type_reads_no_value)
{
    RawFit raw;
    // Base type 0x86 takes 4 bytes and the definition declares 3. The field is kept, as its
    // description is known, but it has no value.
    raw.definition(1, 206, {{0, 1, 0x02}, {1, 1, 0x02}, {2, 1, 0x02}})
        .data(1, le(0, 1) + le(1, 1) + le(0x86, 1))
        .definition(0, 20, {{3, 1, 0x02}}, {{1, 3, 0}})
        .data(0, le(100, 1) + le(7, 3));
    auto file = FitFile::fromBytes(raw.file());
    ASSERT_TRUE(file) << file.error().message.toStdString();
    const auto record = file.value().messages<RecordMessage>().at(0);
    ASSERT_EQ(record.developerFields().size(), 1u);
    EXPECT_FALSE(record.developerFields()[0].getValue());
    EXPECT_EQ(record.heartRate(), 100);
}

TEST(FitBadInput, a_description_with_an_unknown_base_type_fails)
{
    RawFit raw;
    raw.definition(1, 206, {{0, 1, 0x02}, {1, 1, 0x02}, {2, 1, 0x02}})
        .data(1, le(0, 1) + le(1, 1) + le(3, 1));
    // No record uses the description, so the failure comes from reading the description itself.
    auto file = FitFile::fromBytes(raw.file());
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().message, QStringLiteral("Not a valid base type: 3"));
}

TEST(FitBadInput, a_definition_cut_short_by_the_records_length_fails)
{
    RawFit raw;
    raw.definition(0, 20, {{3, 1, 0x02}, {4, 1, 0x02}});
    // Leaves 10 of 12 bytes: the second field triple has its number but not its size and type.
    raw.records.chop(2);
    auto file = FitFile::fromBytes(raw.file());
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().kind, FailureKind::fitTruncated);
}

// Files past the decoder's counts are refused where the walk passes the bound, so that a file of
// millions of tiny records costs no more than the records up to it.
TEST(FitBadInput, a_file_past_a_count_bound_is_refused_where_it_passes_it)
{
    struct Case
    {
        const char *what;
        // A function, so that each large file is built only when the loop reaches its case.
        std::function<QByteArray()> bytes;
        int64_t visitedAtMost;
    };
    const Case cases[] = {
        {"records without fields",
            [] {
                RawFit raw;
                raw.definition(0, 20, {});
                // With no fields a data record is its header byte alone, and a zero byte is a data
                // header of local type 0: each byte is one record.
                raw.records.append(QByteArray(kMaxFitRecords + 10, '\0'));
                return raw.file();
            },
            kMaxFitRecords},
        {"definitions of 255 fields",
            [] {
                std::vector<RawFit::Triple> wide;
                for (int n = 0; n < 255; ++n)
                    wide.push_back({n, 1, 0x02});
                RawFit raw;
                // The division rounds down, so the extra rounds carry the total over the bound:
                // for a bound of 1000 it would be 3 + 10 definitions, 3315 fields. A local id has
                // four bits, hence the 16 ids used in turn.
                for (int i = 0; i < kMaxFitFieldDefinitions / 255 + 10; ++i)
                    raw.definition(i % 16, 20, wide);
                return raw.file();
            },
            0},
        {"developer fields read with a registry changed before every record",
            [] {
                std::vector<RawFit::Triple> developer;
                for (int n = 0; n < 255; ++n)
                    developer.push_back({n, 1, 0});
                RawFit raw;
                raw.definition(1, 206, {{0, 1, 0x02}, {1, 1, 0x02}, {2, 1, 0x02}});
                raw.definition(0, 20, {}, developer);
                // Each round describes one developer field again, then sends a record of 255 of
                // them. At two messages a round the bound is passed by round bound / 255 + 1: for
                // a bound of 1000, in round 4 with 1020 fields, after at most 8 messages.
                for (int i = 0; i < kMaxFitFieldDefinitions / 255 + 10; ++i)
                    raw.data(1, le(0, 1) + le(i % 255, 1) + le(2, 1)).data(0, QByteArray(255, 'x'));
                return raw.file();
            },
            2 * (kMaxFitFieldDefinitions / 255 + 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = c.bytes();
        int64_t visited = 0;
        const auto walked = FitFile::walk(bytes, [&](const RecordHeader &, const DataMessage &) {
            ++visited;
            return VoidResult {};
        });
        ASSERT_TRUE(walked.isFailure());
        EXPECT_TRUE(walked.error().is(FailureKind::fitTooLarge))
            << walked.error().message.toStdString();
        EXPECT_LE(visited, c.visitedAtMost);
        // A walk that decodes no record keeps the same bounds: the skipped ones count too.
        int64_t chosen = 0;
        const auto skipped = FitFile::walk(
            bytes,
            [&](const RecordHeader &, const DataMessage &) {
                ++visited;
                return VoidResult {};
            },
            true,
            [&](const FitRecordHead &) {
                // Counts the heads offered; each is then skipped, so nothing is decoded.
                ++chosen;
                return FitHeadChoice::skip;
            });
        ASSERT_TRUE(skipped.isFailure());
        EXPECT_TRUE(skipped.error().is(FailureKind::fitTooLarge))
            << skipped.error().message.toStdString();
        // The same text from both walks shows that the same bound stopped them.
        EXPECT_EQ(skipped.error().message, walked.error().message);
        EXPECT_LE(chosen, c.visitedAtMost);
    }
}

} // namespace
} // namespace velmora
