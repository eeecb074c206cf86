// All-day monitoring, sleep, stress, SpO2, respiration and heart-rate variability, as rows of the
// profile (profile version 21.60).
//
// Same conventions as the activity rows: date_time fields decode to Unix milliseconds and
// positions to degrees; rows of one message stay together, in profile order.
#include "models/fit/profile/profile_table.h"

namespace velmora::fit_profile_rows {

namespace wellness {

using enum BaseType;

// Each number listed here has at least one row in kFields, grouped in the same ascending order.
// Not all of these messages carry the common timestamp field 253: stress_level keeps its time in
// field 1, and sleep_assessment has no time field at all, so code that walks this group cannot
// rely on 253 being present.
constexpr MessageRow kMessages[] = {
    {55, "monitoring"},
    {103, "monitoring_info"},
    {211, "monitoring_hr_data"},
    {227, "stress_level"},
    {269, "spo2_data"},
    {275, "sleep_level"},
    {290, "beat_intervals"},
    {297, "respiration_rate"},
    {346, "sleep_assessment"},
    {370, "hrv_status_summary"},
    {371, "hrv_value"},
    {372, "raw_bbi"},
    {398, "skin_temp_overnight"},
};

// Some fields need care beyond their scale. The timestamp holds whole seconds, so its decoded
// milliseconds are multiples of 1000, and beat_intervals and raw_bbi keep the sub-second part in
// timestamp_ms. The local_timestamp rows have scale 1 and offset 0, so they stay raw seconds and
// cannot be compared directly with a decoded timestamp. The _16 fields are compact counters:
// distance_16 of 12 means 12 * 100 m, because the factor sits in the unit text and not in the
// scale. The heart-rate variability averages are in 1/128 ms steps, so raw 6400 gives 50 ms.
constexpr FieldProfile kFields[] = {
    // monitoring (55)
    {55, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {55, 0, "device_index", UINT8, 1.0, 0.0, "", ""},
    {55, 1, "calories", UINT16, 1.0, 0.0, "kcal", "uint16"},
    {55, 2, "distance", UINT32, 100.0, 0.0, "m", "uint32"},
    {55, 3, "cycles", UINT32, 2.0, 0.0, "cycles", "uint32"},
    {55, 4, "active_time", UINT32, 1000.0, 0.0, "s", "uint32"},
    {55, 5, "activity_type", ENUM, 1.0, 0.0, "", ""},
    {55, 6, "activity_subtype", ENUM, 1.0, 0.0, "", ""},
    {55, 7, "activity_level", ENUM, 1.0, 0.0, "", ""},
    {55, 8, "distance_16", UINT16, 1.0, 0.0, "100 * m", "uint16"},
    {55, 9, "cycles_16", UINT16, 1.0, 0.0, "2 * cycles (steps)", "uint16"},
    {55, 10, "active_time_16", UINT16, 1.0, 0.0, "s", "uint16"},
    {55, 11, "local_timestamp", UINT32, 1.0, 0.0, "", ""},
    {55, 12, "temperature", SINT16, 100.0, 0.0, "C", "sint16"},
    {55, 14, "temperature_min", SINT16, 100.0, 0.0, "C", "sint16"},
    {55, 15, "temperature_max", SINT16, 100.0, 0.0, "C", "sint16"},
    {55, 16, "activity_time", UINT16, 1.0, 0.0, "minutes", "uint16"},
    {55, 19, "active_calories", UINT16, 1.0, 0.0, "kcal", "uint16"},
    {55, 24, "current_activity_type_intensity", BYTE, 1.0, 0.0, "", ""},
    {55, 25, "timestamp_min_8", UINT8, 1.0, 0.0, "min", "uint8"},
    {55, 26, "timestamp_16", UINT16, 1.0, 0.0, "s", "uint16"},
    {55, 27, "heart_rate", UINT8, 1.0, 0.0, "bpm", "uint8"},
    {55, 28, "intensity", UINT8, 10.0, 0.0, "", ""},
    {55, 29, "duration_min", UINT16, 1.0, 0.0, "min", "uint16"},
    {55, 30, "duration", UINT32, 1.0, 0.0, "s", "uint32"},
    {55, 31, "ascent", UINT32, 1000.0, 0.0, "m", "uint32"},
    {55, 32, "descent", UINT32, 1000.0, 0.0, "m", "uint32"},
    {55, 33, "moderate_activity_minutes", UINT16, 1.0, 0.0, "minutes", "uint16"},
    {55, 34, "vigorous_activity_minutes", UINT16, 1.0, 0.0, "minutes", "uint16"},
    // monitoring_info (103)
    {103, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {103, 0, "local_timestamp", UINT32, 1.0, 0.0, "s", "local_date_time"},
    {103, 1, "activity_type", ENUM, 1.0, 0.0, "", ""},
    {103, 3, "cycles_to_distance", UINT16, 5000.0, 0.0, "m/cycle", "uint16"},
    {103, 4, "cycles_to_calories", UINT16, 5000.0, 0.0, "kcal/cycle", "uint16"},
    {103, 5, "resting_metabolic_rate", UINT16, 1.0, 0.0, "kcal / day", "uint16"},
    // monitoring_hr_data (211)
    {211, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {211, 0, "resting_heart_rate", UINT8, 1.0, 0.0, "bpm", "uint8"},
    {211, 1, "current_day_resting_heart_rate", UINT8, 1.0, 0.0, "bpm", "uint8"},
    // stress_level (227)
    {227, 0, "stress_level_value", SINT16, 1.0, 0.0, "", ""},
    {227, 1, "stress_level_time", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    // spo2_data (269)
    {269, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {269, 0, "reading_spo2", UINT8, 1.0, 0.0, "percent", "uint8"},
    {269, 1, "reading_confidence", UINT8, 1.0, 0.0, "", ""},
    {269, 2, "mode", ENUM, 1.0, 0.0, "", ""},
    // sleep_level (275)
    {275, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {275, 0, "sleep_level", ENUM, 1.0, 0.0, "", ""},
    // beat_intervals (290)
    {290, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {290, 0, "timestamp_ms", UINT16, 1.0, 0.0, "ms", "uint16"},
    {290, 1, "time", UINT16, 1.0, 0.0, "ms", "uint16"},
    // respiration_rate (297)
    {297, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {297, 0, "respiration_rate", SINT16, 100.0, 0.0, "breaths/min", "sint16"},
    // sleep_assessment (346)
    {346, 0, "combined_awake_score", UINT8, 1.0, 0.0, "", ""},
    {346, 1, "awake_time_score", UINT8, 1.0, 0.0, "", ""},
    {346, 2, "awakenings_count_score", UINT8, 1.0, 0.0, "", ""},
    {346, 3, "deep_sleep_score", UINT8, 1.0, 0.0, "", ""},
    {346, 4, "sleep_duration_score", UINT8, 1.0, 0.0, "", ""},
    {346, 5, "light_sleep_score", UINT8, 1.0, 0.0, "", ""},
    {346, 6, "overall_sleep_score", UINT8, 1.0, 0.0, "", ""},
    {346, 7, "sleep_quality_score", UINT8, 1.0, 0.0, "", ""},
    {346, 8, "sleep_recovery_score", UINT8, 1.0, 0.0, "", ""},
    {346, 9, "rem_sleep_score", UINT8, 1.0, 0.0, "", ""},
    {346, 10, "sleep_restlessness_score", UINT8, 1.0, 0.0, "", ""},
    {346, 11, "awakenings_count", UINT8, 1.0, 0.0, "", ""},
    {346, 14, "interruptions_score", UINT8, 1.0, 0.0, "", ""},
    {346, 15, "average_stress_during_sleep", UINT16, 100.0, 0.0, "", ""},
    // hrv_status_summary (370)
    {370, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {370, 0, "weekly_average", UINT16, 128.0, 0.0, "ms", "uint16"},
    {370, 1, "last_night_average", UINT16, 128.0, 0.0, "ms", "uint16"},
    {370, 2, "last_night_5_min_high", UINT16, 128.0, 0.0, "ms", "uint16"},
    {370, 3, "baseline_low_upper", UINT16, 128.0, 0.0, "ms", "uint16"},
    {370, 4, "baseline_balanced_lower", UINT16, 128.0, 0.0, "ms", "uint16"},
    {370, 5, "baseline_balanced_upper", UINT16, 128.0, 0.0, "ms", "uint16"},
    {370, 6, "status", ENUM, 1.0, 0.0, "", ""},
    // hrv_value (371)
    {371, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {371, 0, "value", UINT16, 128.0, 0.0, "ms", "uint16"},
    // raw_bbi (372)
    {372, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {372, 0, "timestamp_ms", UINT16, 1.0, 0.0, "ms", "uint16"},
    {372, 1, "data", UINT16, 1.0, 0.0, "", ""},
    {372, 2, "time", UINT16, 1.0, 0.0, "ms", "uint16"},
    {372, 3, "quality", UINT8, 1.0, 0.0, "", ""},
    {372, 4, "gap", UINT8, 1.0, 0.0, "", ""},
    // skin_temp_overnight (398)
    {398, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {398, 0, "local_timestamp", UINT32, 1.0, 0.0, "", ""},
    {398, 1, "average_deviation", FLOAT32, 1.0, 0.0, "", ""},
    {398, 2, "average_7_day_deviation", FLOAT32, 1.0, 0.0, "", ""},
    {398, 4, "nightly_value", FLOAT32, 1.0, 0.0, "", ""},
};

// The cycles value (field 3) is renamed and rescaled by activity_type (field 5). Raw 7000 with
// activity_type 6 or 1 is 7000 steps, because that row has scale 1, while the plain cycles row
// would give 7000 / 2 = 3500. With activity_type 2 or 5 the same raw value becomes 3500 strokes.
// The sub-field scale therefore has to be applied to the raw number in place of the parent's;
// applying it to an already decoded value would halve strokes twice and report half the steps.
// Other activity types stay plain cycles.
constexpr SubField kSubFields[] = {
    {55, 3, "steps", UINT32, 1.0, 0.0, 5, {6, 1}},
    {55, 3, "strokes", UINT32, 2.0, 0.0, 5, {2, 5}},
};

} // namespace wellness

// Returns the same constant data on each call and touches no mutable state, so the number of calls
// and their order relative to the other groups make no difference to the result.
RowGroup wellnessRows()
{
    // The third table belongs in the group because without it a step count would be decoded by the
    // cycles row and come out at half its size. A row added to one of these arrays is picked up
    // here without a change, as no length is written out.
    return {wellness::kMessages, wellness::kFields, wellness::kSubFields};
}

} // namespace velmora::fit_profile_rows
