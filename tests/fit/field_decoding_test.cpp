// Field values as decoding gives them: invalid values, scale and offset, texts, arrays, sub-fields
// and fields whose declaration differs from the profile.

#include "raw_fit.h"

#include "models/fit/fit_file.h"
#include "models/fit/profile/messages/activity_messages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using test::le;
using test::RawFit;

// Builds a file of one definition and one data record of local id 0, decodes it and returns the
// last record's message. The body must hold the fields' bytes in the order of the triples. The
// endian argument sets only the byte order the definition declares; the caller has to lay out the
// body to match.
DataMessage decodeOne(int globalId, const std::vector<RawFit::Triple> &fields,
    const QByteArray &body, Endian endian = Endian::Little)
{
    RawFit raw;
    raw.definition(0, globalId, fields, {}, endian == Endian::Big).data(0, body);
    auto file = FitFile::fromBytes(raw.file());
    EXPECT_TRUE(file) << file.error().message.toStdString();
    return file ? file.value().records().back().message() : DataMessage();
}

TEST(FitFieldDecoding, invalid_raw_values_read_as_no_value)
{
    struct Case
    {
        int globalId, field, size, type;
        QByteArray bytes;
        bool present;
    };
    // The invalid value depends on the base type: all bits set for the plain unsigned types and
    // enum, the highest positive number for signed ones, and 0 for the types with a z. So the same
    // byte 0 is a value for a uint8 and none for a uint8z.
    const std::vector<Case> cases = {
        {20, 3, 1, 0x02, le(255, 1), false}, // uint8
        {20, 3, 1, 0x02, le(0, 1), true}, {20, 7, 2, 0x84, le(65535, 2), false}, // uint16
        {0, 3, 4, 0x8C, le(0, 4), false}, // uint32z
        {21, 10, 1, 0x0A, le(0, 1), false}, // uint8z
        {20, 13, 1, 0x01, le(0x7F, 1), false}, // sint8
        {20, 0, 4, 0x85, le(0x7FFFFFFF, 4), false}, // sint32
        {20, 253, 4, 0x86, le(0xFFFFFFFF, 4), false}, // uint32
        {285, 0, 4, 0x88, le(0xFFFFFFFF, 4), false}, // float32
        {18, 5, 1, 0x00, le(255, 1), false}, // enum
    };
    for (const auto &c : cases) {
        const DataMessage m = decodeOne(c.globalId, {{c.field, c.size, c.type}}, c.bytes);
        EXPECT_EQ(m.getValue(c.field).has_value(), c.present) << c.globalId << ":" << c.field;
    }
    EXPECT_EQ(std::get<int64_t>(*decodeOne(20, {{13, 1, 0x01}}, le(0x80, 1)).getValue(13)), -128);
}

TEST(FitFieldDecoding, scale_offset_and_byte_order)
{
    // 2600 / 5 - 500 = 20: divide by the scale, then subtract the offset. A raw 0 is a value like
    // another and gives -500.
    EXPECT_DOUBLE_EQ(*decodeOne(20, {{2, 2, 0x84}}, le(2600, 2)).realValue(2), 20.0);
    EXPECT_DOUBLE_EQ(*decodeOne(20, {{2, 2, 0x84}}, le(0, 2)).realValue(2), -500.0);
    // Positions count 2^31 to 180 degrees, so 2^30 is 90 and -2^29, stored as its two's
    // complement, is -45.
    EXPECT_DOUBLE_EQ(*decodeOne(20, {{0, 4, 0x85}}, le(uint32_t(1) << 30, 4)).realValue(0), 90.0);
    EXPECT_DOUBLE_EQ(
        *decodeOne(20, {{0, 4, 0x85}}, le(uint32_t(-536870912), 4)).realValue(0), -45.0);
    // Raw seconds read as milliseconds with the field's offset put in: 0 gives the offset itself.
    EXPECT_EQ(
        std::get<int64_t>(*decodeOne(20, {{253, 4, 0x86}}, le(0, 4)).getValue(253)), 631065600000);
    // The same two bytes are 0x0201 = 513 with the low byte first and 0x0102 = 258 with the high
    // byte first.
    EXPECT_EQ(
        std::get<int64_t>(*decodeOne(20, {{7, 2, 0x84}}, QByteArray("\x01\x02", 2)).getValue(7)),
        513);
    EXPECT_EQ(
        std::get<int64_t>(
            *decodeOne(20, {{7, 2, 0x84}}, QByteArray("\x01\x02", 2), Endian::Big).getValue(7)),
        258);
    // Scale 0.7111111 exactly, as the profile has it.
    EXPECT_DOUBLE_EQ(
        *decodeOne(20, {{69, 2, 0x02}}, le(64, 1) + le(1, 1)).realValue(69), 64 / 0.7111111);
    EXPECT_DOUBLE_EQ(
        *decodeOne(18, {{168, 4, 0x85}}, le(uint32_t(-65536), 4)).realValue(168), -1.0);
}

TEST(FitFieldDecoding, arrays_hold_one_value_per_element_and_getters_read_the_first)
{
    // Ten bytes of a two-byte type make five elements. Each is scaled by 1000 on its own, so 1000
    // reads as 1.0.
    const DataMessage m = decodeOne(
        78, {{0, 10, 0x84}}, le(1000, 2) + le(800, 2) + le(65535, 2) + le(1200, 2) + le(900, 2));
    const auto field = m.getField(0);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->length(), 5);
    const auto values = field->getValues();
    ASSERT_EQ(values.size(), 5u);
    EXPECT_DOUBLE_EQ(toReal(*values[0]), 1.0);
    EXPECT_DOUBLE_EQ(toReal(*values[2]), 65.535); // no invalid-value test over the list
    EXPECT_DOUBLE_EQ(toReal(*field->getValue()), 1.0);
}

TEST(FitFieldDecoding, texts_split_at_NUL_and_a_leading_NUL_is_no_value)
{
    struct Case
    {
        QByteArray bytes;
        std::optional<QString> value;
    };
    // A text counts only if a NUL closes it: "abcde" fills all five bytes and reads as no value.
    // In the last case five bytes hold three characters and a NUL, since the first character takes
    // two bytes in UTF-8.
    const std::vector<Case> cases = {
        {QByteArray("abc\0\0", 5), QStringLiteral("abc")},
        {QByteArray("\0abcd", 5), std::nullopt},
        {QByteArray("abcde", 5), std::nullopt},
        {QByteArray("\xC3\xA4ij\0", 5), QString::fromUtf8("\xC3\xA4ij")},
    };
    for (const auto &c : cases) {
        const auto m = FileIdMessage::from(decodeOne(0, {{8, 5, 0x07}}, c.bytes));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->productName(), c.value) << c.bytes.toHex().toStdString();
    }
    const auto message = decodeOne(0, {{8, 5, 0x07}}, QByteArray("abc\0\0", 5));
    // Length counts the parts and not the bytes: "abc" ends at the first NUL and an empty part at
    // the second.
    EXPECT_EQ(message.getField(8)->length(), 2);
}

TEST(FitFieldDecoding, sub_fields_follow_their_reference_field)
{
    // device_info: device_type (1) reads through source_type (25); product (4) through manufacturer
    // (2).
    const auto withSource = [](int sourceType) {
        // The body gives field 1 = 12, field 25 = the source type, field 2 = 263 and field 4 = 7.
        // The source type stands after the field it decides, so the meaning of field 1 cannot be
        // settled when its bytes are reached.
        return DeviceInfoMessage::from(
            decodeOne(23, {{1, 1, 0x02}, {25, 1, 0x00}, {2, 2, 0x84}, {4, 2, 0x84}},
                le(12, 1) + le(sourceType, 1) + le(263, 2) + le(7, 2)));
    };
    const auto ble = withSource(3);
    EXPECT_STREQ(ble->getValidSubField(*ble->getField(1))->name, "ble_device_type");
    EXPECT_EQ(ble->deviceType(), 12);
    EXPECT_STREQ(ble->getValidSubField(*ble->getField(4))->name, "favero_product");
    // No sub-field goes with source type 2, and the field then reads through its own declaration,
    // still 12.
    EXPECT_EQ(withSource(2)->getValidSubField(*withSource(2)->getField(1)), nullptr);
    EXPECT_EQ(withSource(2)->deviceType(), 12);

    // event data: battery level with scale 1000 when event is 11, the raw number otherwise.
    const auto data = [](int event, uint32_t raw) {
        return decodeOne(21, {{0, 1, 0x00}, {3, 4, 0x86}}, le(event, 1) + le(raw, 4)).getValue(3);
    };
    // 3700 / 1000 = 3.7 for event 11; event 24 has a scale of 100 instead.
    EXPECT_DOUBLE_EQ(toReal(*data(11, 3700)), 3.7);
    EXPECT_DOUBLE_EQ(toReal(*data(24, 2500)), 25.0);
    EXPECT_EQ(std::get<int64_t>(*data(0, 4)), 4);
    EXPECT_EQ(std::get<int64_t>(*data(200, 4)), 4);
    // The invalid value is tested on the raw number, not after scaling; otherwise this would read
    // as 4294967.295.
    EXPECT_FALSE(data(11, 0xFFFFFFFF));
}

TEST(FitFieldDecoding, a_field_declared_otherwise_than_the_profile_reads_as_declared_or_not_at_all)
{
    // heart_rate is uint8 in the profile: declared uint16 it reads as a uint16.
    const auto wide
        = RecordMessage::from(decodeOne(20, {{3, 2, 0x84}, {7, 2, 0x84}}, le(300, 2) + le(250, 2)));
    // 300 is beyond a uint8, so it can come only from the declared two bytes.
    EXPECT_EQ(wide->heartRate(), 300);
    EXPECT_EQ(wide->power(), 250);
    // speed is uint16: three bytes fit neither type, so the field has no value and the next
    // field still reads at its place.
    const auto odd
        = RecordMessage::from(decodeOne(20, {{6, 3, 0x84}, {3, 1, 0x02}}, le(1, 3) + le(66, 1)));
    EXPECT_FALSE(odd->speed());
    EXPECT_EQ(odd->getField(6)->size(), 0);
    EXPECT_EQ(odd->heartRate(), 66);
    // A size of 0 is skipped like any empty field.
    const auto empty = RecordMessage::from(decodeOne(20, {{3, 0, 0x02}, {7, 2, 0x84}}, le(90, 2)));
    EXPECT_FALSE(empty->heartRate());
    EXPECT_EQ(empty->power(), 90);
}

TEST(FitFieldDecoding, unknown_field_numbers_are_skipped_and_unknown_messages_are_generic)
{
    const auto session = SessionMessage::from(
        decodeOne(18, {{12, 2, 0x84}, {16, 1, 0x02}}, le(999, 2) + le(150, 1)));
    // The two bytes of field 12 are stepped over, or 150 would not be found.
    EXPECT_EQ(session->avgHeartRate(), 150);
    EXPECT_FALSE(session->getField(12));

    const DataMessage generic
        = decodeOne(65280, {{1, 2, 0x84}, {2, 1, 0x02}}, le(513, 2) + le(9, 1));
    EXPECT_TRUE(generic.isGeneric());
    EXPECT_EQ(generic.name(), QStringLiteral("generic"));
    EXPECT_EQ(generic.globalId(), 65280);
    ASSERT_EQ(generic.fields().size(), 2u);
    EXPECT_EQ(generic.fields()[0].name(), QStringLiteral("field"));
    EXPECT_EQ(std::get<int64_t>(*generic.getValue(1)), 513);
    EXPECT_FALSE(RecordMessage::from(generic));
}

TEST(FitFieldDecoding, a_profile_message_has_every_field_even_those_its_definition_lacks)
{
    const auto record
        = RecordMessage::from(decodeOne(20, {{253, 4, 0x86}, {3, 1, 0x02}}, le(5, 4) + le(60, 1)));
    // The count is that of the profile, not of the two fields sent; it changes when the profile's
    // record message gains or loses a field.
    EXPECT_EQ(record->fields().size(), 84u);
    EXPECT_EQ(record->getField(5)->size(), 0);
    EXPECT_FALSE(record->distance());
    EXPECT_EQ(record->heartRate(), 60);
    const auto set
        = SetMessage::from(decodeOne(225, {{254, 4, 0x86}, {0, 4, 0x86}}, le(0, 4) + le(45000, 4)));
    EXPECT_EQ(set->timestamp()->millisecondsSinceEpoch(), 631065600000);
    EXPECT_DOUBLE_EQ(*set->realValue(0), 45.0);
}

// The getters' fast path against the general one that Field::getValue takes, for every integer
// base type, in both byte orders, at the edges of each type's range and at its invalid value.
TEST(FitFieldDecoding, every_integer_type_reads_alike_through_the_getters_and_its_field)
{
    struct Case
    {
        BaseType type;
        // Raw bit patterns, not values: the low bytes are written as they stand, so 0xFF is -1 for
        // a sint8.
        std::vector<uint64_t> raws;
    };
    // Patterns such as 0x0102 differ from byte to byte, so a wrong byte order shows; 0 or 0xFFFF
    // could not tell.
    const std::vector<Case> cases = {
        {BaseType::ENUM, {0, 1, 0x7F, 0xFE, 0xFF}},
        {BaseType::UINT8, {0, 1, 0x80, 0xFE, 0xFF}},
        {BaseType::SINT8, {0, 1, 0x7E, 0x7F, 0x80, 0xFF}},
        {BaseType::BYTE, {0, 0x12, 0xFF}},
        {BaseType::UINT8Z, {0, 1, 0xFF}},
        {BaseType::UINT16, {0, 0x0102, 0x8000, 0xFFFE, 0xFFFF}},
        {BaseType::SINT16, {0, 0x0102, 0x7FFE, 0x7FFF, 0x8000, 0xFFFF}},
        {BaseType::UINT16Z, {0, 0x0102, 0xFFFF}},
        {BaseType::UINT32, {0, 0x01020304, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF}},
        {BaseType::SINT32, {0, 0x01020304, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF}},
        {BaseType::UINT32Z, {0, 0x01020304, 0xFFFFFFFF}},
        {BaseType::SINT64,
            {0, 0x0102030405060708, 0x7FFFFFFFFFFFFFFF, 0x8000000000000000, ~uint64_t(0)}},
        {BaseType::UINT64, {0, 0x0102030405060708, 0x8000000000000000, ~uint64_t(0)}},
        {BaseType::UINT64Z, {0, 0x0102030405060708, ~uint64_t(0)}},
    };
    for (const auto &c : cases) {
        const int width = baseTypeSize(c.type);
        for (const Endian endian : {Endian::Little, Endian::Big}) {
            for (const uint64_t raw : c.raws) {
                const QByteArray body
                    = endian == Endian::Little ? test::le(raw, width) : test::be(raw, width);
                // A number without a profile message: the field reads as declared.
                const DataMessage m
                    = decodeOne(65280, {{1, width, baseTypeByte(c.type)}}, body, endian);
                const auto general = m.getField(1)->getValue();
                const auto integer = m.integerValue(1);
                const auto real = m.realValue(1);
                const std::string where = std::string(baseTypeInfo(c.type).name) + " "
                    + (endian == Endian::Little ? "LE " : "BE ") + std::to_string(raw);
                // Either getter is enough: a uint64 above the int64 range has no integer reading
                // but still has a real one. With no value from the field, both must be empty.
                ASSERT_EQ(integer.has_value() || real.has_value(), general.has_value()) << where;
                if (!general)
                    continue;
                if (const auto *u = std::get_if<uint64_t>(&*general)) {
                    // 0x8000000000000000 is one above INT64_MAX: integerValue gives nothing
                    // instead of a wrapped negative number, and realValue gives 2^63.
                    EXPECT_EQ(integer.has_value(), *u <= uint64_t(INT64_MAX)) << where;
                    if (integer) {
                        EXPECT_EQ(uint64_t(*integer), *u) << where;
                    }
                    EXPECT_EQ(real, double(*u)) << where;
                } else {
                    // What is not a uint64_t here must be an int64_t, or std::get throws and the
                    // test fails.
                    EXPECT_EQ(integer, std::get<int64_t>(*general)) << where;
                    EXPECT_EQ(real, double(std::get<int64_t>(*general))) << where;
                }
            }
        }
    }
}

// Every scaled integer field of the profile reads raw / scale - offset, rounded where a whole
// number is asked for or the field is a date_time, at the edges of its raw range too (the whole
// seconds of a date_time read without division).
TEST(FitFieldDecoding, scaled_integer_fields_of_the_profile_read_raw_over_scale_minus_offset)
{
    int dateTimes = 0;
    int others = 0;
    for (const MessageProfile &message : ProfileTable::instance().messages()) {
        for (const FieldProfile &field : message.fields) {
            const BaseTypeInfo &info = baseTypeInfo(field.baseType);
            // Left out are fields with nothing to scale, fields whose sub-fields may bring another
            // scale, and types of 8 bytes, whose raw numbers a double cannot all hold exactly.
            if (!isIntegerType(field.baseType) || info.size > 4 || field.hasNeutralScaling()
                || !message.subFields(field.id).empty())
                continue;
            // Bits that carry the magnitude: 8 for a uint8, so top is 254; 7 for a sint8, so top
            // is 126.
            const int64_t bits = int64_t(8 * info.size - (info.isSigned ? 1 : 0));
            const int64_t top = (int64_t(1) << bits) - 2; // the invalid value is above it
            // 0 is not in the list: the types with a z read it as no value.
            std::vector<int64_t> raws = {1, 2, 999, 1001, top / 3, top - 1, top};
            if (info.isSigned)
                raws.insert(raws.end(), {-1, -999, -top});
            for (const int64_t raw : raws) {
                // Drops what the type cannot hold, such as 999 for a uint8, which would be cut to
                // its low byte and read as another number.
                if (raw > top || raw < -top)
                    continue;
                const DataMessage m = decodeOne(message.globalId,
                    {{field.id, info.size, info.byte}}, test::le(uint64_t(raw), info.size));
                // Altitude with raw 1 gives 1 / 5 - 500 = -499.8, which integerValue rounds to
                // -500.
                const double exact = double(raw) / field.scale - field.offset;
                const std::string where
                    = std::string(message.name) + "." + field.name + " " + std::to_string(raw);
                EXPECT_EQ(m.integerValue(field.id), std::llround(exact)) << where;
                // Compared without tolerance, so the getter has to divide and subtract in this
                // order and in double; multiplying by a reciprocal could differ in the last bit.
                EXPECT_EQ(
                    m.realValue(field.id), field.isDateTime() ? double(std::llround(exact)) : exact)
                    << where;
                if (field.isDateTime()) {
                    EXPECT_EQ(
                        m.dateTimeValue(field.id)->millisecondsSinceEpoch(), std::llround(exact))
                        << where;
                }
            }
            ++(field.isDateTime() ? dateTimes : others);
        }
    }
    // Both kinds were met, so neither reading went untested.
    EXPECT_GT(dateTimes, 0);
    EXPECT_GT(others, 0);
}

} // namespace
} // namespace velmora
