/*
 * Translates file type numbers to enum values and enum values to text, both through a binary
 * search of one table sorted by number. A number without a row yields no enum value, and an enum
 * value without a row yields the bare "FileType." prefix.
 */
#include "features/training/fit/codec/profile/file_type.h"

#include <algorithm>
#include <iterator>

namespace velmora {

namespace {

struct Row
{
    int32_t number;
    const char *name;
};

// Sorted by number.
constexpr Row kRows[] = {
    {1, "device"},
    {2, "settings"},
    {3, "sport"},
    {4, "activity"},
    {5, "workout"},
    {6, "course"},
    {7, "schedules"},
    {9, "weight"},
    {10, "totals"},
    {11, "goals"},
    {14, "bloodPressure"},
    {15, "monitoringA"},
    {20, "activitySummary"},
    {28, "monitoringDaily"},
    {32, "monitoringB"},
    {34, "segment"},
    {35, "segmentList"},
    {40, "exdConfiguration"},
    {247, "mfgRangeMin"},
    {254, "mfgRangeMax"},
};

const Row *find(int64_t number)
{
    // The search stops at the first row not below the number, so a gap needs the equality test: 8
    // lands on row 9 and gives null, while 300 runs to the end.
    const auto it = std::lower_bound(std::begin(kRows), std::end(kRows), number,
        [](const Row &r, int64_t n) { return r.number < n; });
    return it != std::end(kRows) && it->number == number ? it : nullptr;
}

} // namespace

std::optional<FileType> fileTypeFromValue(int64_t number)
{
    const Row *row = find(number);
    return row ? std::optional<FileType>(static_cast<FileType>(row->number)) : std::nullopt;
}

QString toText(FileType value)
{
    const Row *row = find(static_cast<int64_t>(value));
    return QStringLiteral("FileType.") + QLatin1String(row ? row->name : "");
}

} // namespace velmora
