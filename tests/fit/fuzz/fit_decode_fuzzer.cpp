// Feeds arbitrary bytes to the FIT decoder and reads every value of what it accepts, then to the
// sleep and monitoring parsers.

#include "models/fit/fit_file.h"
#include "models/fit/parsers/daily_activity_parser.h"
#include "models/fit/parsers/sleep_parser.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

using namespace velmora;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The lenient walk warns on the console for every file without a ".FIT" tag.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A detached copy of exactly `size` bytes, so that any read past them is caught.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const bool lenient : {false, true}) {
        std::vector<FitRecord> records;
        if (lenient) {
            auto r = FitFile::recordsFromBytesLenient(bytes);
            if (!r)
                continue;
            records = std::move(r).value();
        } else {
            auto file = FitFile::fromBytes(bytes);
            if (!file)
                continue;
            (void)file.value().toBytes();
            records = file.value().records();
        }
        for (const auto &record : records) {
            const DataMessage &m = record.message();
            for (const auto &field : m.fields()) {
                (void)field.getValue(m.getValidSubField(field));
                (void)field.getValues();
            }
            for (const auto &field : m.developerFields())
                (void)field.getValues();
            (void)m.integerValue(253);
            (void)m.realValue(0);
        }
    }
    // The walk the import reads activity files with, every value read in place.
    (void)FitFile::walk(bytes, [](const RecordHeader &, const DataMessage &m) {
        for (const auto &field : m.fields())
            (void)field.getValues();
        (void)m.integerValue(253);
        return VoidResult {};
    });
    // The import's walk over record heads: every other definition's records decoded, and a copy
    // of each decoded message outliving its visit, as a kept message does.
    std::vector<DataMessage> kept;
    (void)FitFile::walk(
        bytes,
        [&](const RecordHeader &, const DataMessage &m) {
            if (kept.size() < 64)
                kept.push_back(m);
            return VoidResult {};
        },
        true,
        [](const FitRecordHead &head) {
            (void)head.definition->fieldDefinitions().size();
            return head.definitionNumber % 2 ? FitHeadChoice::decode : FitHeadChoice::skip;
        });
    for (const DataMessage &m : kept)
        (void)m.integerValue(253);
    if (const auto sleep = parseSleep(bytes))
        (void)sleep->toJson();
    if (const auto day = parseDailyActivity(bytes))
        (void)day->toJson();
    return 0;
}
