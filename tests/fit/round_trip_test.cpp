// Every activity-file message written by the builder and read back.

#include "models/fit/fit_file.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/activity_messages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

// A valid value for every field: raw numbers 1..100 (never a type's invalid value), brought into
// the field's units so that encoding must undo the scale and offset.
FitValue sampleValue(const FieldProfile &f)
{
    // A field description's base type must be one the reader knows.
    if (f.globalId == 206 && f.id == 2)
        return int64_t(0x84);
    // Field ids less than 100 apart get different numbers within a message, because 7 and 100
    // share no factor, so mixed-up fields show. Field 3 of message 20 gives 1 + (21 + 20) % 100 =
    // 42.
    const int64_t raw = 1 + (f.id * 7 + f.globalId) % 100;
    if (f.baseType == BaseType::STRING)
        return QStringLiteral("%1 %2").arg(QLatin1String(f.name)).arg(raw);
    // A half is exact in binary, so the value survives even a 32-bit float unchanged.
    if (f.baseType == BaseType::FLOAT32 || f.baseType == BaseType::FLOAT64)
        return double(raw) + 0.5;
    // Whole seconds in milliseconds: FIT stores date-times as seconds, so a fraction would be
    // rounded away and the comparison would fail.
    if (f.isDateTime())
        return int64_t(1700000000000) + raw * 1000;
    // Stays an integer so that expectSameValue takes its exact branch.
    if (f.hasNeutralScaling())
        return raw;
    // The inverse of what encoding does. With scale 5 and offset 500, raw 35 becomes 35 / 5 - 500
    // = -493, and encoding must arrive at 35 again.
    return double(raw) / f.scale - f.offset;
}

// The kind of the expected value picks the comparison, so a value that comes back as another kind
// fails too. A failed ASSERT leaves this helper but not the calling loop, which goes on with the
// next field.
void expectSameValue(
    const FitValue &expected, const std::optional<FitValue> &actual, const FieldProfile &f)
{
    ASSERT_TRUE(actual.has_value()) << f.name;
    if (isText(expected)) {
        EXPECT_EQ(std::get<QString>(*actual), std::get<QString>(expected)) << f.name;
    } else if (isReal(expected)) {
        ASSERT_TRUE(isReal(*actual)) << f.name;
        // The tolerance is relative for large values and 1e-6 for those below 1, which leaves room
        // for scaling and float rounding.
        EXPECT_NEAR(
            toReal(*actual), toReal(expected), 1e-6 * std::max(1.0, std::abs(toReal(expected))))
            << f.name;
    } else {
        ASSERT_TRUE(isWholeNumber(*actual)) << f.name;
        // Comparing as reals is still exact here: a double holds whole numbers up to 2^53, far
        // above the millisecond times of about 1.7e12.
        EXPECT_EQ(toReal(*actual), toReal(expected)) << f.name;
    }
}

class EveryActivityMessage : public ::testing::TestWithParam<int>
{
};

// Fills a whole message from its profile entry, sends it through builder, bytes and reader, and
// compares field by field. sampleValue is deterministic, so calling it again after reading yields
// the value that was written.
TEST_P(EveryActivityMessage, writes_and_reads_back_every_field)
{
    const MessageProfile *profile = ProfileTable::instance().message(GetParam());
    ASSERT_NE(profile, nullptr);
    DataMessage message = DataMessage::forWriting(profile->globalId);
    for (const auto &f : profile->fields)
        ASSERT_TRUE(message.setValue(f.id, sampleValue(f))) << f.name;

    FitFileBuilder builder;
    ASSERT_TRUE(builder.add(message));
    auto bytes = builder.build().value().toBytes();
    ASSERT_TRUE(bytes) << bytes.error().message.toStdString();
    auto file = FitFile::fromBytes(bytes.value());
    ASSERT_TRUE(file) << file.error().message.toStdString();
    // One added message becomes two records, the definition and then the data, which is why the
    // message is read from index 1.
    ASSERT_EQ(file.value().records().size(), 2u);
    const DataMessage &read = file.value().records()[1].message();
    EXPECT_EQ(read.globalId(), profile->globalId);
    EXPECT_EQ(read.name(), QLatin1String(profile->name));
    EXPECT_FALSE(read.isGeneric());
    // The loop below looks up only profile fields; the equal count also rules out extra ones.
    EXPECT_EQ(read.fields().size(), profile->fields.size());
    for (const auto &f : profile->fields) {
        const auto field = read.getField(f.id);
        ASSERT_TRUE(field) << f.name;
        // The sub-field is resolved from the values read back, but the expected value always comes
        // from the main field's scale and offset.
        expectSameValue(sampleValue(f), field->getValue(read.getValidSubField(*field)), f);
    }
}

// These ids must have a profile entry, or the null check at the start of the test fails. The same
// 27 ids stand in the counts table below, so a new activity message belongs in both lists.
INSTANTIATE_TEST_SUITE_P(Profile, EveryActivityMessage,
    ::testing::Values(0, 7, 12, 18, 19, 20, 21, 23, 33, 34, 35, 49, 72, 78, 101, 132, 142, 162, 206,
        207, 216, 225, 285, 312, 313, 317, 375));

TEST(FitRoundTrip, the_profile_holds_the_27_activity_messages_with_their_field_counts)
{
    const std::vector<std::pair<int, size_t>> counts = {{0, 7}, {7, 5}, {12, 3}, {18, 156},
        {19, 123}, {20, 84}, {21, 19}, {23, 19}, {33, 10}, {34, 8}, {35, 3}, {49, 2}, {72, 6},
        {78, 1}, {101, 22}, {132, 6}, {142, 95}, {162, 7}, {206, 14}, {207, 5}, {216, 17},
        {225, 11}, {285, 10}, {312, 19}, {313, 14}, {317, 7}, {375, 5}};
    for (const auto &[id, n] : counts) {
        const auto *m = ProfileTable::instance().message(id);
        ASSERT_NE(m, nullptr) << id;
        EXPECT_EQ(m->fields.size(), n) << m->name;
    }
    // A number without a profile entry gives a null pointer, not an empty profile.
    EXPECT_EQ(ProfileTable::instance().message(13), nullptr);
}

TEST(FitRoundTrip, typed_getters_answer_in_the_units_of_their_fields)
{
    // Values are set by field number and read through named getters, so the test ties the two
    // together as well as checking units.
    SessionMessage session;
    ASSERT_TRUE(session.setValue(2, int64_t(1700000000000)));
    ASSERT_TRUE(session.setValue(5, int64_t(1)));
    ASSERT_TRUE(session.setValue(7, 3600.5));
    ASSERT_TRUE(session.setValue(9, 12345.67));
    ASSERT_TRUE(session.setValue(18, int64_t(85)));
    ASSERT_TRUE(session.setValue(24, 3.5));
    ASSERT_TRUE(session.setValue(110, QStringLiteral("Trail run")));
    ASSERT_TRUE(session.setValue(168, -1.0));
    RecordMessage record;
    ASSERT_TRUE(record.setValue(253, int64_t(1700000000000)));
    // FIT stores positions in semicircles, 2^31 to 180 degrees, so 45 degrees is exactly 2^29. One
    // step is about 8.4e-8 degrees, just inside the 1e-7 tolerance used below.
    ASSERT_TRUE(record.setValue(0, 45.0));
    ASSERT_TRUE(record.setValue(2, -12.4));
    // Zero is a real reading and must come back as 0, not as a missing value.
    ASSERT_TRUE(record.setValue(3, int64_t(0)));

    FitFileBuilder builder;
    ASSERT_TRUE(builder.add(session));
    ASSERT_TRUE(builder.add(record));
    auto file = FitFile::fromBytes(builder.build().value().toBytes().value());
    ASSERT_TRUE(file) << file.error().message.toStdString();
    const auto s = file.value().messages<SessionMessage>().at(0);
    EXPECT_EQ(s.startTime(), DateTime::fromMillisecondsSinceEpoch(1700000000000, true));
    EXPECT_EQ(s.sport(), 1);
    EXPECT_DOUBLE_EQ(*s.totalElapsedTime(), 3600.5);
    EXPECT_DOUBLE_EQ(*s.totalDistance(), 12345.67);
    EXPECT_EQ(s.avgCadence(), 85);
    EXPECT_DOUBLE_EQ(*s.totalTrainingEffect(), 3.5);
    EXPECT_EQ(s.sportProfileName(), QStringLiteral("Trail run"));
    EXPECT_DOUBLE_EQ(*s.trainingLoadPeak(), -1.0);
    // Fields that were never set come back empty instead of as a number.
    EXPECT_FALSE(s.avgSpeed());
    EXPECT_FALSE(s.enhancedAvgSpeed());
    // The meaning of field 18 depends on the sport in field 5; with sport 1 it resolves to the
    // running cadence.
    const SubField *sub = s.getValidSubField(*s.getField(18));
    ASSERT_NE(sub, nullptr);
    EXPECT_STREQ(sub->name, "avg_running_cadence");
    // Field 10 got no value, yet getField has to return a field for it, since the result is
    // dereferenced.
    EXPECT_STREQ(s.getValidSubField(*s.getField(10))->name, "total_strides");

    const auto r = file.value().messages<RecordMessage>().at(0);
    EXPECT_EQ(r.timestamp()->millisecondsSinceEpoch(), 1700000000000);
    EXPECT_NEAR(*r.positionLat(), 45.0, 1e-7);
    EXPECT_NEAR(*r.altitude(), -12.4, 1e-9);
    EXPECT_EQ(r.heartRate(), 0);
    EXPECT_FALSE(r.positionLong());
}

TEST(FitRoundTrip, file_id_setters_as_the_workout_export_uses_them)
{
    FileIdMessage fileId;
    EXPECT_FALSE(fileId.type());
    ASSERT_TRUE(fileId.setType(5));
    ASSERT_TRUE(fileId.setManufacturer(1));
    EXPECT_EQ(fileId.type(), 5);
    EXPECT_EQ(fileId.manufacturer(), 1);
    EXPECT_FALSE(fileId.product());
    ASSERT_TRUE(fileId.setProduct(65534));
    // Above the signed 32-bit maximum of 2147483647, so a signed conversion on the way would show.
    ASSERT_TRUE(fileId.setSerialNumber(3999999999));
    // Half a second past a whole second rounds away from zero.
    ASSERT_TRUE(fileId.setTimeCreated(DateTime::fromMillisecondsSinceEpoch(1700000000500, true)));
    // The rounding happens in the setter: the getter already shows it before anything is built.
    EXPECT_EQ(fileId.timeCreated()->millisecondsSinceEpoch(), 1700000001000);
    // FIT counts seconds from the end of 1989, 631065600 s after the Unix epoch: 1700000001 -
    // 631065600 = 1068934401.
    EXPECT_EQ(std::get<int64_t>(*fileId.getField(4)->encodedValue(0)), 1068934401);

    FitFileBuilder builder;
    ASSERT_TRUE(builder.add(fileId));
    auto built = builder.build();
    ASSERT_TRUE(built);
    const auto *definition = built.value().records()[0].definitionMessage();
    ASSERT_NE(definition, nullptr);
    std::vector<int> ids;
    for (const auto &fd : definition->fieldDefinitions())
        ids.push_back(fd.id);
    // The definition lists just the five fields that were set; unset ones such as the product name
    // take no space in the file.
    EXPECT_EQ(ids, (std::vector<int> {0, 1, 2, 3, 4}));

    auto file = FitFile::fromBytes(built.value().toBytes().value());
    ASSERT_TRUE(file);
    const auto read = file.value().messages<FileIdMessage>().at(0);
    EXPECT_EQ(read.type(), 5);
    EXPECT_EQ(read.product(), 65534);
    // Manufacturer 1 selects this sub-field, so the manufacturer has to be in the message for the
    // product to resolve.
    EXPECT_STREQ(read.getValidSubField(*read.getField(2))->name, "garmin_product");
    EXPECT_EQ(read.serialNumber(), 3999999999);
    EXPECT_EQ(read.timeCreated()->millisecondsSinceEpoch(), 1700000001000);
    EXPECT_FALSE(read.productName());
}

TEST(FitRoundTrip, big_endian_messages_write_their_numbers_most_significant_byte_first)
{
    RecordMessage record;
    record.setEndian(Endian::Big);
    // The two bytes differ, so a swapped order would read as 0x0201.
    ASSERT_TRUE(record.setValue(7, int64_t(0x0102)));
    FitFileBuilder builder;
    ASSERT_TRUE(builder.add(record));
    const QByteArray bytes = builder.build().value().toBytes().value();
    // Definition: header byte, reserved, architecture 1, global number 20 big-endian.
    EXPECT_EQ(uint8_t(bytes[14]), 1);
    EXPECT_EQ(uint8_t(bytes[15]), 0);
    EXPECT_EQ(uint8_t(bytes[16]), 20);
    // File header of 12, the definition's header byte, its 8 content bytes (reserved,
    // architecture, two for the global number, field count, three for the single field) and the
    // data header byte: the value starts at 22.
    const int data = 12 + 1 + 8 + 1;
    EXPECT_EQ(uint8_t(bytes[data]), 0x01);
    EXPECT_EQ(uint8_t(bytes[data + 1]), 0x02);
    auto file = FitFile::fromBytes(bytes);
    ASSERT_TRUE(file);
    EXPECT_EQ(file.value().messages<RecordMessage>().at(0).power(), 0x0102);
}

TEST(FitRoundTrip, developer_fields_travel_with_their_description)
{
    DeveloperDataIdMessage developerId;
    ASSERT_TRUE(developerId.setValue(3, int64_t(0)));
    FieldDescriptionMessage description;
    ASSERT_TRUE(description.setValue(0, int64_t(0)));
    ASSERT_TRUE(description.setValue(1, int64_t(4)));
    // Index 0, field 4, base type 0x84 and scale 10 must agree with the DeveloperFieldDescription
    // below: the writer encodes by that struct, the reader decodes by this message.
    ASSERT_TRUE(description.setValue(2, int64_t(0x84)));
    ASSERT_TRUE(description.setValue(3, QStringLiteral("doughnuts")));
    ASSERT_TRUE(description.setValue(6, int64_t(10)));
    ASSERT_TRUE(description.setValue(8, QStringLiteral("count")));

    DeveloperFieldDescription d;
    d.developerDataIndex = 0;
    d.id = 4;
    d.baseType = BaseType::UINT16;
    d.scale = 10;
    RecordMessage record;
    ASSERT_TRUE(record.setValue(3, int64_t(140)));
    ASSERT_TRUE(record.addDeveloperField(d));
    ASSERT_TRUE(record.setDeveloperValue(0, 4, 12.5));

    FitFileBuilder builder;
    // The descriptions go in before the record, so the reader knows the developer field by the
    // time it meets one.
    ASSERT_TRUE(builder.add(developerId));
    ASSERT_TRUE(builder.add(description));
    ASSERT_TRUE(builder.add(record));
    const auto built = builder.build().value();
    // Records 0 to 3 are the definition and data pairs of the first two messages, so 4 is the
    // record's definition. 0x60 is 0x40 for a definition plus 0x20 for developer fields, with
    // local type 0.
    EXPECT_EQ(built.records()[4].header().toByte(), 0x60);
    auto file = FitFile::fromBytes(built.toBytes().value());
    ASSERT_TRUE(file) << file.error().message.toStdString();
    const auto read = file.value().messages<RecordMessage>().at(0);
    EXPECT_EQ(read.heartRate(), 140);
    const auto fields = read.developerFields();
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].developerDataIndex(), 0);
    EXPECT_EQ(fields[0].id(), 4);
    EXPECT_EQ(fields[0].baseType(), BaseType::UINT16);
    // The struct used for writing had no units set, so this text can only come from the
    // description message in the file.
    EXPECT_EQ(fields[0].units(), QStringLiteral("count"));
    // The stored number is 12.5 * 10 = 125; getValue divides by the scale again.
    EXPECT_EQ(std::get<int64_t>(*fields[0].encodedValue(0)), 125);
    EXPECT_DOUBLE_EQ(toReal(*fields[0].getValue()), 12.5);
}

} // namespace
} // namespace velmora
