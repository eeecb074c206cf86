// The file builder: definitions in force, their reuse, and what it refuses to write.

#include "models/fit/fit_file.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/activity_messages.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Tells reuse from a fresh definition: records() lists each definition the builder wrote ahead of
// the data that needed it.
int definitionCount(const FitFileBuilder &builder)
{
    int n = 0;
    for (const auto &r : builder.records())
        n += r.isDefinition() ? 1 : 0;
    return n;
}

DataMessage softwareWith(const QString &partNumber)
{
    SoftwareMessage m;
    EXPECT_TRUE(m.setValue(3, 3.5));
    EXPECT_TRUE(m.setValue(5, partNumber));
    return m;
}

TEST(FitBuilder, a_message_the_definition_in_force_supports_shares_it_and_is_padded)
{
    FitFileBuilder builder;
    // The first text needs 8 bytes with its NUL, so the definition declares 8 and the later "abc"
    // fits in it.
    ASSERT_TRUE(builder.add(softwareWith(QStringLiteral("longest"))));
    ASSERT_TRUE(builder.add(softwareWith(QStringLiteral("abc"))));
    EXPECT_EQ(definitionCount(builder), 1);
    const auto second = builder.records()[2].message().toBytes();
    ASSERT_TRUE(second);
    // Two bytes of field 3 come first, then the text, filled with NULs up to the declared 8 bytes.
    EXPECT_EQ(second.value().mid(2), QByteArray("abc\0\0\0\0\0", 8));

    FitFileBuilder reversed;
    ASSERT_TRUE(reversed.add(softwareWith(QStringLiteral("abc"))));
    ASSERT_TRUE(reversed.add(softwareWith(QStringLiteral("longest"))));
    // A definition made for "abc" declares 4 bytes and cannot hold the 8 of the longer text, so
    // the order of adding matters.
    EXPECT_EQ(definitionCount(reversed), 2);

    auto file = FitFile::fromBytes(builder.build().value().toBytes().value());
    ASSERT_TRUE(file);
    const auto read = file.value().messages<SoftwareMessage>();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].textValue(5), QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(*read[1].realValue(3), 3.5);
}

TEST(FitBuilder, another_message_type_or_field_set_starts_a_new_definition)
{
    FitFileBuilder builder;
    FileIdMessage fileId;
    ASSERT_TRUE(fileId.setType(4));
    ASSERT_TRUE(builder.add(fileId));
    RecordMessage a;
    ASSERT_TRUE(a.setValue(3, int64_t(100)));
    RecordMessage b;
    ASSERT_TRUE(b.setValue(7, int64_t(200)));
    ASSERT_TRUE(builder.add(a));
    ASSERT_TRUE(builder.add(a));
    ASSERT_TRUE(builder.add(b));
    // One for the file id, one shared by both adds of a, and one for b: it is the same message
    // type, but field 7 is not in the definition in force.
    EXPECT_EQ(definitionCount(builder), 3);
    // Each definition takes local id 0 and so displaces the one before it, which is why only the
    // latest can be reused.
    for (const auto &r : builder.records())
        EXPECT_EQ(r.header().localId, 0);
}

TEST(FitBuilder, an_empty_message_has_an_empty_definition_and_body)
{
    FitFileBuilder builder;
    ASSERT_TRUE(builder.add(LapMessage()));
    ASSERT_EQ(builder.records().size(), 2u);
    // A header byte, a reserved byte, the byte order, two bytes of message number and a field
    // count of 0. The data record is its header byte alone.
    EXPECT_EQ(builder.records()[0].size(), 6);
    EXPECT_EQ(builder.records()[1].size(), 1);
    EXPECT_TRUE(FitFile::fromBytes(builder.build().value().toBytes().value()));
}

TEST(FitBuilder, rounding_is_half_away_from_zero)
{
    // Altitude: (value + 500) × 5.
    RecordMessage record;
    ASSERT_TRUE(record.setValue(2, -499.5));
    // (-499.5 + 500) × 5 is 2.5, which goes to 3; rounding half to even would give 2.
    EXPECT_EQ(std::get<int64_t>(*record.getField(2)->encodedValue(0)), 3);
    EXPECT_FALSE(record.setValue(2, -500.5)); // raw −3 does not fit a uint16
    // Vertical speed: sint16, scale 1000.
    ASSERT_TRUE(record.setValue(32, -0.0025));
    // -0.0025 × 1000 is -2.5: away from zero gives -3, where rounding half up would give -2.
    EXPECT_EQ(std::get<int64_t>(*record.getField(32)->encodedValue(0)), -3);
    ASSERT_TRUE(record.setValue(253, int64_t(1700000000000)));
    // Milliseconds become whole seconds less the field's offset: 1700000000 - 631065600.
    EXPECT_EQ(std::get<int64_t>(*record.getField(253)->encodedValue(0)), 1068934400);
}

TEST(FitBuilder, refuses_values_a_field_cannot_hold)
{
    RecordMessage record;
    const auto tooBig = record.setValue(3, int64_t(300));
    ASSERT_FALSE(tooBig);
    EXPECT_EQ(tooBig.error().message, QStringLiteral("Value 300 does not fit BaseType.UINT8"));
    EXPECT_FALSE(record.setValue(3, 1.5)); // a real for an integer type
    EXPECT_FALSE(record.setValue(3, QStringLiteral("x")));
    EXPECT_FALSE(record.getField(3)->getValue()); // nothing was stored

    SessionMessage session;
    // The closing NUL counts in the size: 255 characters need 256 bytes, one more than a one-byte
    // size can state, and 254 need 255.
    const auto longText = session.setValue(110, QString(255, u'x'));
    ASSERT_FALSE(longText);
    EXPECT_TRUE(longText.error().message.contains(QStringLiteral("at most 255")));
    EXPECT_TRUE(session.setValue(110, QString(254, u'x')));
    EXPECT_EQ(session.getField(110)->size(), 255);
}

TEST(FitBuilder, refuses_a_definition_with_more_than_255_developer_fields)
{
    RecordMessage record;
    for (int i = 0; i < 256; ++i) {
        DeveloperFieldDescription d;
        // Gives 256 distinct pairs: i = 130 is index 1, id 2. The message itself takes them all;
        // the builder's add refuses, as a definition counts its developer fields in one byte.
        d.developerDataIndex = i / 128;
        d.id = i % 128;
        d.baseType = BaseType::UINT8;
        ASSERT_TRUE(record.addDeveloperField(d));
        ASSERT_TRUE(record.setDeveloperValue(d.developerDataIndex, d.id, int64_t(1)));
    }
    FitFileBuilder builder;
    const auto added = builder.add(record);
    ASSERT_FALSE(added);
    EXPECT_TRUE(added.error().message.contains(QStringLiteral("at most 255")));
}

TEST(FitBuilder, a_text_set_again_keeps_the_larger_size)
{
    SoftwareMessage m;
    ASSERT_TRUE(m.setValue(5, QStringLiteral("abcdef")));
    ASSERT_TRUE(m.setValue(5, QStringLiteral("ab")));
    // Six letters and a NUL make 7, and the shorter text does not shrink it.
    EXPECT_EQ(m.getField(5)->size(), 7);
    EXPECT_EQ(m.textValue(5), QStringLiteral("ab"));
}

TEST(FitBuilder, built_files_are_snapshots_and_write_the_same_bytes_twice)
{
    FitFileBuilder builder;
    FileIdMessage fileId;
    ASSERT_TRUE(fileId.setType(5));
    ASSERT_TRUE(builder.add(fileId));
    const FitFile file = builder.build().value();
    ASSERT_TRUE(builder.add(fileId));
    EXPECT_EQ(file.records().size(), 2u);
    EXPECT_EQ(file.toBytes().value(), file.toBytes().value());

    const FitFile wrongCrc(file.header(), file.records(), uint16_t(file.crc() ^ 1));
    EXPECT_TRUE(wrongCrc.toBytes().error().message.startsWith(QStringLiteral("Calculated crc (")));
    // A CRC of 0 stands for none: it is written as it is, while another value that differs from
    // the computed one is refused.
    const FitFile noCrc(file.header(), file.records(), 0);
    EXPECT_TRUE(noCrc.toBytes().value().endsWith(QByteArray(2, '\0')));
}

TEST(FitBuilder, decoded_messages_are_read_only)
{
    FitFileBuilder builder;
    FileIdMessage fileId;
    ASSERT_TRUE(fileId.setType(5));
    ASSERT_TRUE(builder.add(fileId));
    auto file = FitFile::fromBytes(builder.build().value().toBytes().value());
    auto read = file.value().messages<FileIdMessage>().at(0);
    // Read-only holds for this copy too, both for setting a value and for adding it to a builder.
    EXPECT_FALSE(read.setType(4));
    EXPECT_FALSE(FitFileBuilder().add(read));
}

} // namespace
} // namespace velmora
