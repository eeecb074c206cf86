/*
 * Builds FIT files in memory, one message per call, and hands them out as bytes. Times go in as
 * Unix milliseconds and fields are set by their number. Errors take two paths: a field that cannot
 * be set throws at once through must(), while a message the builder rejects only sets a flag,
 * which makes bytes() return an empty array at the end.
 */
#pragma once

// Sleep and monitoring files written with the codec's own builder, for the parser tests and
// benchmarks.

#include "core/foundation/types/date_time.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/activity_messages.h"
#include "models/fit/profile/messages/wellness_and_settings_messages.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

namespace velmora::test {

/// Builder steps in the fixtures cannot fail; one that does fails the test that made it.
inline void must(const VoidResult &r)
{
    if (!r)
        throw std::runtime_error(r.error().message.toStdString());
}

/// Milliseconds since 1970 of a local wall-clock time ("2024-03-08T23:00:00").
inline int64_t localMs(const char *text)
{
    // The text must be one that tryParse accepts, since the result is used without a fallback.
    return DateTime::tryParse(QString::fromLatin1(text))->millisecondsSinceEpoch();
}

// Methods return the object itself, so calls chain. A chain started on a temporary must finish
// with bytes() in the same expression, as the reference dies with it.
class WellnessFile
{
public:
    // With false the file has no file id message; otherwise it is added before anything the caller
    // adds.
    explicit WellnessFile(bool withFileId = true)
    {
        if (withFileId) {
            FileIdMessage id;
            must(id.setValue(0, int64_t(49)));
            add(id);
        }
    }

    WellnessFile &add(const DataMessage &m)
    {
        // A rejection does not stop the chain; it shows later in failed() and bytes().
        if (!m_builder.add(m))
            m_failed = true;
        return *this;
    }
    // Without a level the message is still added, holding just its time in field 253.
    WellnessFile &level(int64_t ms, std::optional<int64_t> level)
    {
        SleepLevelMessage m;
        must(m.setValue(253, ms));
        if (level)
            must(m.setValue(0, *level));
        return add(m);
    }
    WellnessFile &monitoring(int64_t ms, std::optional<int64_t> bpm)
    {
        MonitoringMessage m;
        must(m.setValue(253, ms));
        if (bpm)
            must(m.setValue(27, *bpm));
        return add(m);
    }
    WellnessFile &record(int64_t ms, int64_t bpm)
    {
        RecordMessage m;
        must(m.setValue(253, ms));
        must(m.setValue(3, bpm));
        return add(m);
    }
    // The arguments are not in field order: the product goes to field 4 and the serial number to
    // field 3.
    WellnessFile &device(
        std::optional<int64_t> type, int64_t manufacturer, int64_t product, int64_t serial)
    {
        DeviceInfoMessage m;
        if (type)
            must(m.setValue(1, *type));
        must(m.setValue(2, manufacturer));
        must(m.setValue(4, product));
        must(m.setValue(3, serial));
        return add(m);
    }
    WellnessFile &stress(int64_t ms, int64_t value)
    {
        StressLevelMessage m;
        // This message keeps its time in field 1, not in 253 as the others here do.
        must(m.setValue(1, ms));
        must(m.setValue(0, value));
        return add(m);
    }
    WellnessFile &spo2(int64_t ms, int64_t percent)
    {
        Spo2DataMessage m;
        must(m.setValue(253, ms));
        must(m.setValue(0, percent));
        return add(m);
    }
    WellnessFile &hsaSpo2(
        int64_t ms, std::optional<int64_t> interval, const std::vector<int64_t> &readings)
    {
        HsaSpo2DataMessage m;
        must(m.setValue(253, ms));
        if (interval)
            must(m.setValue(0, *interval));
        // Readings go in raw, one array element each: {97, 96} fills indexes 0 and 1. An empty
        // list leaves the field unset.
        for (size_t j = 0; j < readings.size(); ++j)
            must(m.setEncodedValue(1, int(j), readings[j]));
        return add(m);
    }
    WellnessFile &hrvValue(int64_t ms, double valueMs)
    {
        HrvValueMessage m;
        must(m.setValue(253, ms));
        // Given in milliseconds and scaled on setting, unlike the raw beat intervals below.
        must(m.setValue(0, valueMs));
        return add(m);
    }
    /// Beat-to-beat intervals in seconds (the hrv message's field 0).
    WellnessFile &beatIntervals(const std::vector<int64_t> &rawMillis)
    {
        // The values are stored as given, without scaling, and the message has no time.
        HrvMessage m;
        for (size_t j = 0; j < rawMillis.size(); ++j)
            must(m.setEncodedValue(0, int(j), rawMillis[j]));
        return add(m);
    }

    // An empty array stands for a rejected message, a failed build or a failed serialisation;
    // failed() reports just the first of these.
    QByteArray bytes() const
    {
        auto file = m_builder.build();
        if (m_failed || !file)
            return {};
        auto bytes = file.value().toBytes();
        return bytes ? bytes.value() : QByteArray();
    }
    bool failed() const { return m_failed; }

private:
    FitFileBuilder m_builder;
    bool m_failed = false;
};

/// One monitoring interval with the given fields (field number → value in the field's units).
inline MonitoringMessage monitoringInterval(
    int64_t ms, std::initializer_list<std::pair<int, FitValue>> values)
{
    MonitoringMessage m;
    must(m.setValue(253, ms));
    // Set in list order, so put a field that decides another's scale, such as 5 for field 3, ahead
    // of it.
    for (const auto &[id, v] : values)
        must(m.setValue(id, v));
    return m;
}

} // namespace velmora::test
