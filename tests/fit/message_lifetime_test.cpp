// Decoded messages and the file they came from: every way of keeping a message keeps what it
// reads, after the file and its bytes are gone.

#include "models/fit/fit_file.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/activity_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace velmora {
namespace {

QByteArray rideBytes()
{
    FitFileBuilder builder;
    for (int i = 0; i < 3; ++i) {
        RecordMessage r;
        (void)r.setValue(253, int64_t(1700000000000) + i * 1000);
        (void)r.setValue(3, int64_t(140 + i));
        (void)r.setValue(5, 100.5 * (i + 1));
        (void)builder.add(r);
    }
    return builder.build().value().toBytes().value();
}

// Fills freed memory of the sizes a decoded file used, so a read of freed memory shows.
void scribbleOverFreedMemory()
{
    // The blocks are held until the function returns. Freed one by one, the same block could be
    // handed out again and again, leaving other freed memory untouched.
    std::vector<std::unique_ptr<char[]>> blocks;
    // Every small size class the allocator keeps freed blocks in, several times over.
    for (int size = 8; size <= 8192; size += 8) {
        for (int i = 0; i < 8; ++i) {
            blocks.emplace_back(new char[size]);
            std::memset(blocks.back().get(), 0xA5, size_t(size));
        }
    }
}

TEST(FitMessageLifetime, a_message_kept_from_a_decoded_file_outlives_the_file_and_its_bytes)
{
    using Keep = std::function<DataMessage(const FitFile &)>;
    // The written return type keeps this a reference into the file; without it the lambda would
    // return a copy and not convert to this pointer type. Each way below thus makes its own copy.
    const DataMessage &(*last)(const FitFile &)
        = [](const FitFile &f) -> const DataMessage & { return f.records().back().message(); };
    const std::vector<std::pair<const char *, Keep>> ways = {
        {"copied", [&](const FitFile &f) { return DataMessage(last(f)); }},
        {"copy-assigned",
            [&](const FitFile &f) {
                DataMessage m;
                m = last(f);
                return m;
            }},
        {"typed", [&](const FitFile &f) { return DataMessage(*RecordMessage::from(last(f))); }},
        {"a copy of a borrowed typed view",
            [&](const FitFile &f) {
                const auto view = RecordMessage::borrowedFrom(last(f));
                // The copy is made while the file is still alive, and it is the copy, not the
                // view, that is kept.
                const RecordMessage copy = *view;
                return DataMessage(copy);
            }},
        {"listed",
            [](const FitFile &f) { return DataMessage(f.messages<RecordMessage>().back()); }},
        {"a copied record",
            [](const FitFile &f) { return FitRecord(f.records().back()).message(); }},
        {"from a copied file", [&](const FitFile &f) { return DataMessage(last(FitFile(f))); }},
    };
    for (const auto &[name, keep] : ways) {
        std::optional<DataMessage> kept;
        {
            auto bytes = std::make_unique<QByteArray>(rideBytes());
            // QByteArray shares its data between copies. Detaching makes this the sole owner, so
            // that the reset below really frees the bytes.
            bytes->detach();
            auto file = std::make_unique<FitFile>(FitFile::fromBytes(*bytes).value());
            kept = keep(*file);
            file.reset();
            bytes.reset();
        }
        scribbleOverFreedMemory();
        const auto record = RecordMessage::from(*kept);
        ASSERT_TRUE(record) << name;
        EXPECT_EQ(record->heartRate(), 142) << name;
        EXPECT_EQ(record->distance(), 301.5) << name;
        EXPECT_EQ(record->timestamp()->millisecondsSinceEpoch(), 1700000002000) << name;
        // The definition is reached through the kept message, so it too has to outlive the file.
        EXPECT_EQ(kept->definitionMessage()->globalId(), 20) << name;
    }
}

TEST(FitMessageLifetime, records_read_leniently_own_what_they_read)
{
    // Declared outside the block, so the records remain when the bytes they were read from are
    // gone.
    std::vector<FitRecord> records;
    {
        const QByteArray bytes = rideBytes();
        records = FitFile::recordsFromBytesLenient(bytes).value();
    }
    scribbleOverFreedMemory();
    const auto record = RecordMessage::from(records.back().message());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->heartRate(), 142);
    EXPECT_EQ(record->distance(), 301.5);
}

} // namespace
} // namespace velmora
