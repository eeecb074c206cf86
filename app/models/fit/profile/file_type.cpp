/*
 * Turns FIT file type numbers into FileType constants, and constants into text, through one sorted
 * table; the table and the enum have to be changed together.
 */
#include "models/fit/profile/file_type.h"

#include "models/fit/profile/profile_type_table.h"

namespace velmora {

namespace {

// Sorted by number.
constexpr ProfileTypeRow kFileTypeRows[] = {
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

const ProfileTypeRow *findFileType(int64_t number)
{
    return findProfileTypeRow(kFileTypeRows, number);
}

} // namespace

// A number without a row gives none: 8, for example, falls between "schedules" and "weight".
std::optional<FileType> fileTypeFromValue(int64_t number)
{
    const ProfileTypeRow *row = findFileType(number);
    return row ? std::optional<FileType>(static_cast<FileType>(row->number)) : std::nullopt;
}

QString toText(FileType value)
{
    const ProfileTypeRow *row = findFileType(static_cast<int64_t>(value));
    // A value cast from a number outside the table yields just the prefix "FileType.".
    return QStringLiteral("FileType.") + QLatin1String(row ? row->name : "");
}

} // namespace velmora
