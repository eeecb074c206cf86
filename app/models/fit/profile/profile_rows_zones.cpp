// Zones, goals, maximum-MET data and body measurements, as rows of the profile (profile
// version 21.60).
//
// Same conventions as the activity rows: date_time fields decode to Unix milliseconds and
// positions to degrees; rows of one message stay together, in profile order.
#include "models/fit/profile/profile_table.h"

namespace velmora::fit_profile_rows {

namespace zone {

using enum BaseType;

// Each number here makes buildMessage() collect the kFields rows that carry it, so a block of
// field rows whose number is missing from this list is never reached. A number listed without
// field rows gives a message with an empty field span. The order is free, because ProfileTable
// sorts the messages of all groups by number, but a number must be unique across the groups, since
// message() returns a single entry for it.
constexpr MessageRow kMessages[] = {
    {8, "hr_zone"},
    {9, "power_zone"},
    {10, "met_zone"},
    {15, "goal"},
    {30, "weight_scale"},
    {51, "blood_pressure"},
    {53, "speed_zone"},
    {131, "cadence_zone"},
    {229, "max_met_data"},
};

// Columns are message number, field number, name, base type, scale, offset, units and type name. A
// value is the raw number divided by the scale, minus the offset: a raw percent_fat of 1850 is
// 18.5 %, and a raw date_time of 1000000000 is 1000000000000 + 631065600000 = 1631065600000 ms.
// buildMessage() stops at the first row with another message number, so an hr_zone row placed
// after the power_zone rows would be dropped. Field numbers need not ascend (254 stands before 1),
// as they are found through an index. isDateTime() compares the type name as text, so its spelling
// matters.
constexpr FieldProfile kFields[] = {
    // hr_zone (8)
    {8, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {8, 1, "high_bpm", UINT8, 1.0, 0.0, "bpm", "uint8"},
    {8, 2, "name", STRING, 1.0, 0.0, "", ""},
    // power_zone (9)
    {9, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {9, 1, "high_value", UINT16, 1.0, 0.0, "watts", "uint16"},
    {9, 2, "name", STRING, 1.0, 0.0, "", ""},
    // met_zone (10)
    {10, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {10, 1, "high_bpm", UINT8, 1.0, 0.0, "", ""},
    {10, 2, "calories", UINT16, 10.0, 0.0, "kcal / min", "uint16"},
    {10, 3, "fat_calories", UINT8, 10.0, 0.0, "kcal / min", "uint8"},
    // goal (15)
    {15, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {15, 0, "sport", ENUM, 1.0, 0.0, "", ""},
    {15, 1, "sub_sport", ENUM, 1.0, 0.0, "", ""},
    {15, 2, "start_date", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {15, 3, "end_date", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {15, 4, "type", ENUM, 1.0, 0.0, "", ""},
    {15, 5, "value", UINT32, 1.0, 0.0, "", ""},
    {15, 6, "repeat", UINT8, 1.0, 0.0, "", ""},
    {15, 7, "target_value", UINT32, 1.0, 0.0, "", ""},
    {15, 8, "recurrence", ENUM, 1.0, 0.0, "", ""},
    {15, 9, "recurrence_value", UINT16, 1.0, 0.0, "", ""},
    {15, 10, "enabled", UINT8, 1.0, 0.0, "", ""},
    {15, 11, "source", ENUM, 1.0, 0.0, "", ""},
    // weight_scale (30)
    {30, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {30, 0, "weight", UINT16, 100.0, 0.0, "kg", "weight"},
    {30, 1, "percent_fat", UINT16, 100.0, 0.0, "%", "uint16"},
    {30, 2, "percent_hydration", UINT16, 100.0, 0.0, "%", "uint16"},
    {30, 3, "visceral_fat_mass", UINT16, 100.0, 0.0, "kg", "uint16"},
    {30, 4, "bone_mass", UINT16, 100.0, 0.0, "kg", "uint16"},
    {30, 5, "muscle_mass", UINT16, 100.0, 0.0, "kg", "uint16"},
    {30, 7, "basal_met", UINT16, 4.0, 0.0, "kcal/day", "uint16"},
    {30, 8, "physique_rating", UINT8, 1.0, 0.0, "", ""},
    {30, 9, "active_met", UINT16, 4.0, 0.0, "kcal/day", "uint16"},
    {30, 10, "metabolic_age", UINT8, 1.0, 0.0, "years", "uint8"},
    {30, 11, "visceral_fat_rating", UINT8, 1.0, 0.0, "", ""},
    {30, 12, "user_profile_index", UINT16, 1.0, 0.0, "", ""},
    {30, 13, "bmi", UINT16, 10.0, 0.0, "kg/m^2", "uint16"},
    // blood_pressure (51)
    {51, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {51, 0, "systolic_pressure", UINT16, 1.0, 0.0, "mmHg", "uint16"},
    {51, 1, "diastolic_pressure", UINT16, 1.0, 0.0, "mmHg", "uint16"},
    {51, 2, "mean_arterial_pressure", UINT16, 1.0, 0.0, "mmHg", "uint16"},
    {51, 3, "map_3_sample_mean", UINT16, 1.0, 0.0, "mmHg", "uint16"},
    {51, 4, "map_morning_values", UINT16, 1.0, 0.0, "mmHg", "uint16"},
    {51, 5, "map_evening_values", UINT16, 1.0, 0.0, "mmHg", "uint16"},
    {51, 6, "heart_rate", UINT8, 1.0, 0.0, "bpm", "uint8"},
    {51, 7, "heart_rate_type", ENUM, 1.0, 0.0, "", ""},
    {51, 8, "status", ENUM, 1.0, 0.0, "", ""},
    {51, 9, "user_profile_index", UINT16, 1.0, 0.0, "", ""},
    // speed_zone (53)
    {53, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {53, 0, "high_value", UINT16, 1000.0, 0.0, "m/s", "uint16"},
    {53, 1, "name", STRING, 1.0, 0.0, "", ""},
    // cadence_zone (131)
    {131, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {131, 0, "high_value", UINT8, 1.0, 0.0, "rpm", "uint8"},
    {131, 1, "name", STRING, 1.0, 0.0, "", ""},
    // max_met_data (229)
    {229, 0, "update_time", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {229, 2, "vo2_max", UINT16, 10.0, 0.0, "mL/kg/min", "uint16"},
    {229, 5, "sport", ENUM, 1.0, 0.0, "", ""},
    {229, 6, "sub_sport", ENUM, 1.0, 0.0, "", ""},
    {229, 8, "max_met_category", ENUM, 1.0, 0.0, "", ""},
    {229, 9, "calibrated_data", UINT8, 1.0, 0.0, "", ""},
    {229, 12, "hr_source", ENUM, 1.0, 0.0, "", ""},
    {229, 13, "speed_source", ENUM, 1.0, 0.0, "", ""},
};

} // namespace zone

// The group holds views of the two arrays, not copies. Both arrays have static storage, so the row
// pointers that MessageProfile::field() gives out stay valid for the whole run; a table local to
// this function would leave them dangling.
RowGroup zoneRows()
{
    // The empty third member means that no message of this group has sub-fields: every
    // subFieldCount stays 0 and subFields() returns an empty span.
    return {zone::kMessages, zone::kFields, {}};
}

} // namespace velmora::fit_profile_rows
