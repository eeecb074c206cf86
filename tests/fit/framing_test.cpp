// File header, CRC and record walk.

#include "raw_fit.h"

#include "models/fit/fit_file.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/activity_messages.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::le;
using test::RawFit;

// Checks the CRC against a second implementation and the decoder against files laid down byte by
// byte with RawFit. A RawFit definition takes a local id, a global message number and triples of
// field number, size in bytes and base type; the data records that follow must supply bytes in
// that order. Most numbers expected here can therefore be worked out by hand from the bytes. The
// builder is tested the other way round, by looking at the bytes it gives. Where a test changes
// bytes in a finished file, it has to make the file CRC again.
constexpr int kUint8 = 0x02;
constexpr int kUint32 = 0x86;

uint16_t crcOf(const QByteArray &bytes)
{
    return crc16(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

// The protocol's reference form, a nibble at a time.
uint16_t nibbleCrc(const QByteArray &bytes)
{
    static const uint16_t table[16] = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800,
        0xE401, 0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400};
    uint16_t crc = 0;
    for (char c : bytes) {
        const auto byte = uint8_t(c);
        // The low half of the byte goes in before the high half. The table entry for the CRC's own
        // low four bits has to be fetched before the shift on the next line drops them.
        uint16_t t = table[crc & 0xF];
        crc = ((crc >> 4) & 0x0FFF) ^ t ^ table[byte & 0xF];
        t = table[crc & 0xF];
        crc = ((crc >> 4) & 0x0FFF) ^ t ^ table[(byte >> 4) & 0xF];
    }
    return crc;
}

TEST(FitCrc, check_value_of_123456789_is_0xBB3D)
{
    EXPECT_EQ(crcOf("123456789"), 0xBB3D);
}

TEST(FitCrc, matches_the_nibble_form_at_every_length_and_continues_across_pieces)
{
    QByteArray bytes;
    // 37 is odd, so the sequence 11, 48, 85 and so on passes through all 256 byte values before it
    // repeats.
    for (int i = 0; i < 300; ++i)
        bytes.append(char((i * 37 + 11) & 0xFF));
    for (int n : {0, 1, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 100, 300}) {
        const QByteArray piece = bytes.left(n);
        EXPECT_EQ(crcOf(piece), nibbleCrc(piece)) << n;
    }
    const auto *d = reinterpret_cast<const uint8_t *>(bytes.constData());
    // The third argument is the CRC so far: 123 bytes and then 177 must give the same as all 300
    // in one call.
    EXPECT_EQ(crc16(d + 123, 177, crc16(d, 123)), crcOf(bytes));
}

// Long runs take the folding path where the processor has it: every length around its block
// sizes, a start value carried in, and starts at odd offsets.
TEST(FitCrc, long_runs_match_the_nibble_form_from_any_start_and_offset)
{
    QByteArray bytes;
    uint32_t seed = 12345;
    for (int i = 0; i < 70000; ++i) {
        // The fixed seed gives the same bytes on every run, and the unsigned product wraps by
        // definition. Bits 16 to 23 are used because the lowest bits of such a generator repeat
        // quickly.
        seed = seed * 1103515245 + 12345;
        bytes.append(char(seed >> 16));
    }
    const auto *d = reinterpret_cast<const uint8_t *>(bytes.constData());
    for (int n :
        {63, 64, 65, 79, 80, 81, 127, 128, 129, 143, 191, 192, 193, 255, 256, 1000, 4103, 69995}) {
        // Length plus offset must stay within the 70000 bytes. The longest case ends at 69995 + 3
        // = 69998; past the end, mid() would shorten the piece while crc16 would read on.
        for (int offset : {0, 1, 3}) {
            const QByteArray piece = bytes.mid(offset, n);
            EXPECT_EQ(crc16(d + offset, size_t(n)), nibbleCrc(piece)) << n << "+" << offset;
            // Split anywhere, the second piece continuing from the first piece's CRC.
            for (int split : {1, 17, n / 2, n - 64}) {
                // For n = 63 the entry n - 64 is -1 and for n = 64 it is 0. Neither leaves a first
                // piece, so both are passed over.
                if (split <= 0 || split >= n)
                    continue;
                EXPECT_EQ(crc16(d + offset + split, size_t(n - split), crc16(d + offset, split)),
                    nibbleCrc(piece))
                    << n << "+" << offset << " split " << split;
            }
        }
    }
}

TEST(FitFraming, empty_builder_gives_a_14_byte_file_with_the_documented_header)
{
    FitFileBuilder builder;
    auto file = builder.build();
    ASSERT_TRUE(file) << file.error().message.toStdString();
    auto bytes = file.value().toBytes();
    ASSERT_TRUE(bytes);
    const QByteArray b = bytes.value();
    ASSERT_EQ(b.size(), 14);
    // Header size 12, protocol 2.3 in the two halves of 0x23, and profile 0x0870 with its low byte
    // first, which is 2160 for 21.60.
    EXPECT_EQ(b.left(4), QByteArray("\x0C\x23\x70\x08", 4));
    EXPECT_EQ(b.mid(4, 4), le(0, 4));
    EXPECT_EQ(b.mid(8, 4), QByteArray(".FIT"));
    // The file CRC covers the header as well, so even a file without records has one taken over
    // its 12 header bytes.
    EXPECT_EQ(b.right(2), le(crcOf(b.left(12)), 2));

    auto decoded = FitFile::fromBytes(b);
    ASSERT_TRUE(decoded) << decoded.error().message.toStdString();
    EXPECT_TRUE(decoded.value().records().empty());
    EXPECT_EQ(decoded.value().header().headerSize(), 12);
    // A 12-byte header has no room for its own CRC, which is told apart from a CRC of zero.
    EXPECT_FALSE(decoded.value().header().crc().has_value());
}

TEST(FitFraming, builder_header_counts_the_records_it_wrote)
{
    FitFileBuilder builder;
    FileIdMessage fileId;
    ASSERT_TRUE(fileId.setType(5));
    ASSERT_TRUE(builder.add(fileId));
    const QByteArray b = builder.build().value().toBytes().value();
    // One definition (header byte + 5 + 3) and one data record (header byte + 1).
    EXPECT_EQ(b.mid(4, 4), le(9 + 2, 4));
    // Byte 12 is the first after the header: the definition bit with local id 0. The definition
    // takes 9 bytes, so the data record's header is at 12 + 9 = 21.
    EXPECT_EQ(uint8_t(b[12]), 0x40);
    EXPECT_EQ(uint8_t(b[21]), 0x00);
    // The length in the header counts just the 11 record bytes; the 12 of the header and the 2 of
    // the file CRC come on top.
    EXPECT_EQ(b.size(), 12 + 11 + 2);
}

TEST(FitFraming, reads_12_and_14_byte_headers_and_a_14_byte_header_with_a_wrong_header_crc)
{
    RawFit raw;
    raw.definition(0, 20, {{3, 1, kUint8}}).data(0, le(150, 1));
    for (int size : {12, 14}) {
        QByteArray bytes = raw.file(size);
        if (size == 14) {
            bytes[12] = char(0x12); // a header CRC that is wrong: it is not checked
            bytes[13] = char(0x34);
            // The file CRC takes in the header bytes just changed, so the old one is cut off and a
            // new one made. Without this the test would have two wrong checksums instead of one.
            bytes.chop(2);
            bytes.append(le(crcOf(bytes), 2));
        }
        auto file = FitFile::fromBytes(bytes);
        ASSERT_TRUE(file) << size << file.error().message.toStdString();
        EXPECT_EQ(file.value().header().headerSize(), size);
        EXPECT_EQ(file.value().header().crc().has_value(), size == 14);
        // The outer parentheses are needed: the preprocessor would otherwise split the macro's
        // arguments at the comma inside the braces.
        EXPECT_EQ(file.value().header().protocolVersion(), (ProtocolVersion {2, 3}));
        EXPECT_EQ(file.value().header().profileVersion().toString(), QStringLiteral("21.60"));
        ASSERT_EQ(file.value().records().size(), 2u);
        auto record = RecordMessage::from(file.value().records()[1].message());
        ASSERT_TRUE(record);
        EXPECT_EQ(record->heartRate(), 150);
    }
}

TEST(FitFraming, records_start_at_the_header_size_whatever_it_is)
{
    RawFit raw;
    raw.definition(0, 20, {{3, 1, kUint8}}).data(0, le(99, 1));
    // With 16 bytes, the first record lies two bytes beyond the longer usual header, so a reader
    // that assumed 12 or 14 would start in the wrong place.
    auto file = FitFile::fromBytes(raw.file(16));
    ASSERT_TRUE(file) << file.error().message.toStdString();
    EXPECT_EQ(file.value().header().headerSize(), 16);
    EXPECT_EQ(RecordMessage::from(file.value().records()[1].message())->heartRate(), 99);
}

TEST(FitFraming, header_bytes_round_trip_and_reject_a_mismatched_size_byte)
{
    const FitFileHeader header(1234, uint16_t(0xBEEF), {1, 0}, {21, 5});
    const QByteArray bytes = header.toBytes();
    ASSERT_EQ(bytes.size(), 14);
    auto back = FitFileHeader::fromBytes(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value().recordsLength(), 1234u);
    EXPECT_EQ(back.value().crc(), 0xBEEF);
    EXPECT_EQ(back.value().profileVersion().toString(), QStringLiteral("21.5"));
    EXPECT_EQ(back.value().protocolVersion(), (ProtocolVersion {1, 0}));

    // The size byte still says 14 while 12 bytes are left, and the error names both numbers.
    auto bad = FitFileHeader::fromBytes(bytes.left(12));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, QStringLiteral("Size 14 does not match bytes length: 12"));
}

TEST(FitFraming, a_data_type_tag_other_than_FIT_only_warns)
{
    RawFit raw;
    raw.definition(0, 20, {{3, 1, kUint8}}).data(0, le(70, 1));
    QByteArray bytes = raw.file(12);
    // Bytes 8 to 11 hold the ".FIT" tag. Blanking them changes the file CRC, which is made again
    // below.
    bytes.replace(8, 4, QByteArray(4, '\0'));
    bytes.chop(2);
    bytes.append(le(crcOf(bytes), 2));
    auto file = FitFile::fromBytes(bytes);
    ASSERT_TRUE(file) << file.error().message.toStdString();
    EXPECT_FALSE(file.value().header().hasFitTag());
    EXPECT_EQ(RecordMessage::from(file.value().records()[1].message())->heartRate(), 70);
}

TEST(FitFraming, record_header_bits)
{
    // 0xA5 is 1 01 00101 in binary: the compressed bit, two bits of local id (1) and five bits of
    // time offset (5). This form has room for local ids 0 to 3 only.
    const auto compressed = RecordHeader::fromByte(0xA5);
    EXPECT_TRUE(compressed.isTimeCompressed);
    EXPECT_FALSE(compressed.isDefinition);
    EXPECT_EQ(compressed.localId, 1);
    EXPECT_EQ(compressed.timeOffsetSeconds, 5);
    EXPECT_EQ(compressed.toByte(), 0xA5);

    // 0x53 has the definition bit 0x40, the reserved bit 0x10 and local id 3. The reserved bit is
    // ignored on reading and not written back, hence 0x43.
    const auto reservedBit = RecordHeader::fromByte(0x50 | 0x03);
    EXPECT_TRUE(reservedBit.isDefinition);
    EXPECT_EQ(reservedBit.localId, 3);
    EXPECT_EQ(reservedBit.toByte(), 0x43);

    const auto developer = RecordHeader::fromByte(0x62);
    EXPECT_TRUE(developer.hasDeveloperFields);
    EXPECT_EQ(developer.toByte(), 0x62);
}

TEST(FitFraming, a_redefined_local_type_uses_its_new_definition)
{
    RawFit raw;
    // Local id 0 is defined twice before its data. Read by the old one-byte definition, the record
    // would give heart rate 100 and leave the walk four bytes short of the next record header.
    raw.definition(0, 20, {{3, 1, kUint8}})
        .definition(1, 20, {{7, 2, 0x84}})
        .definition(0, 20, {{253, 4, kUint32}, {3, 1, kUint8}})
        .data(0, le(100, 4) + le(61, 1))
        .data(1, le(250, 2));
    auto file = FitFile::fromBytes(raw.file());
    ASSERT_TRUE(file) << file.error().message.toStdString();
    const auto records = file.value().messages<RecordMessage>();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].heartRate(), 61);
    // 631065600000 is FIT time zero in Unix milliseconds; the record's 100 seconds add 100000.
    EXPECT_EQ(records[0].timestamp()->millisecondsSinceEpoch(), 631065600000 + 100000);
    EXPECT_EQ(records[1].power(), 250);
}

TEST(FitFraming, compressed_timestamps_add_their_offset_to_the_last_full_time_with_roll_over)
{
    // Full time with low five bits 28, then offsets 30 (same window), 3 (rolled over) and 3 again.
    const uint32_t t0 = 1000000000u - (1000000000u % 32) + 28;
    RawFit raw;
    raw.definition(0, 20, {{253, 4, kUint32}, {3, 1, kUint8}})
        .definition(1, 20, {{3, 1, kUint8}})
        .data(0, le(t0, 4) + le(120, 1))
        .compressed(1, 30, le(121, 1))
        .compressed(1, 3, le(122, 1))
        .compressed(1, 3, le(123, 1));
    auto file = FitFile::fromBytes(raw.file());
    ASSERT_TRUE(file) << file.error().message.toStdString();
    const auto records = file.value().messages<RecordMessage>();
    ASSERT_EQ(records.size(), 4u);
    const auto fitSeconds = [](const RecordMessage &r) {
        return (r.timestamp()->millisecondsSinceEpoch() - 631065600000) / 1000;
    };
    EXPECT_EQ(fitSeconds(records[0]), t0);
    EXPECT_EQ(fitSeconds(records[1]), t0 + 2);
    // t0 is 1000000028. Offset 3 is below its low five bits, 28, so the time moves into the next
    // window of 32 seconds: 1000000000 + 32 + 3.
    EXPECT_EQ(fitSeconds(records[2]), t0 - 28 + 32 + 3);
    // The same offset again means that no time has passed. A roll-over happens only when the
    // offset is smaller than the last one, not when it is equal.
    EXPECT_EQ(fitSeconds(records[3]), t0 - 28 + 32 + 3);
    EXPECT_EQ(records[2].heartRate(), 122);
    // records() lists definitions too: two definitions, the full record and offset 30 come before
    // index 4.
    EXPECT_EQ(file.value().records()[4].header().timeOffsetSeconds, 3);
}

TEST(FitFraming, compressed_record_before_any_full_time_has_no_time)
{
    RawFit raw;
    raw.definition(2, 20, {{3, 1, kUint8}}).compressed(2, 7, le(80, 1));
    auto file = FitFile::fromBytes(raw.file());
    ASSERT_TRUE(file) << file.error().message.toStdString();
    const auto records = file.value().messages<RecordMessage>();
    ASSERT_EQ(records.size(), 1u);
    // With no full time to add the offset to, the record is kept without a time and its heart rate
    // is still read.
    EXPECT_FALSE(records[0].timestamp());
    EXPECT_EQ(records[0].heartRate(), 80);
}

TEST(FitFraming, bytes_after_the_file_crc_are_not_read)
{
    RawFit raw;
    raw.definition(0, 20, {{3, 1, kUint8}}).data(0, le(77, 1));
    const QByteArray one = raw.file();
    // The second copy is a whole file of its own, yet only the two records of the first are given.
    auto file = FitFile::fromBytes(one + one + QByteArray("garbage"));
    ASSERT_TRUE(file) << file.error().message.toStdString();
    EXPECT_EQ(file.value().records().size(), 2u);
}

TEST(FitFraming, decoded_file_writes_back_the_same_bytes)
{
    RawFit raw;
    const uint32_t t0 = 1000000000u;
    raw.definition(0, 20, {{253, 4, kUint32}, {3, 1, kUint8}})
        .definition(1, 20, {{3, 1, kUint8}})
        .data(0, le(t0, 4) + le(120, 1))
        .compressed(1, 30, le(121, 1));
    const QByteArray bytes = raw.file(14);
    auto file = FitFile::fromBytes(bytes);
    ASSERT_TRUE(file);
    auto back = file.value().toBytes();
    ASSERT_TRUE(back) << back.error().message.toStdString();
    // Equal bytes require the compressed record to keep its one-byte header on writing, rather
    // than being turned into a record with a full timestamp.
    EXPECT_EQ(back.value(), bytes);
}

} // namespace
} // namespace velmora
