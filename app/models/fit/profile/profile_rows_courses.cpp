// Courses, course points and segments, as rows of the profile (profile version 21.60).
//
// Same conventions as the activity rows: date_time fields decode to Unix milliseconds and
// positions to degrees; rows of one message stay together, in profile order.
#include "models/fit/profile/profile_table.h"

namespace velmora::fit_profile_rows {

namespace course {

using enum BaseType;

// These numbers are the keys that the field rows below repeat in their first column. A message
// added here needs its own block of field rows there, under the same number.
constexpr MessageRow kMessages[] = {
    {31, "course"},
    {32, "course_point"},
    {148, "segment_id"},
    {149, "segment_leaderboard_entry"},
    {150, "segment_point"},
    {151, "segment_file"},
};

// Stored numbers decode as raw / scale - offset. Positions divide by 2^31 / 180, so raw 1073741824
// (2^30) is 90 degrees. Altitude uses scale 5 and offset 500: raw 2750 gives 2750 / 5 - 500 = 50
// m, and anything below raw 2500 lies under zero. enhanced_altitude keeps the same scale and
// offset in 32 bits, so it reaches heights the 16-bit field can't hold. The time of a course_point
// is field 1, not the 253 that other messages use for their timestamp.
constexpr FieldProfile kFields[] = {
    // course (31)
    {31, 4, "sport", ENUM, 1.0, 0.0, "", ""},
    {31, 5, "name", STRING, 1.0, 0.0, "", ""},
    {31, 6, "capabilities", UINT32Z, 1.0, 0.0, "", ""},
    {31, 7, "sub_sport", ENUM, 1.0, 0.0, "", ""},
    // course_point (32)
    {32, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {32, 1, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {32, 2, "position_lat", SINT32, 11930464.711111112, 0.0, "degrees", "sint32"},
    {32, 3, "position_long", SINT32, 11930464.711111112, 0.0, "degrees", "sint32"},
    {32, 4, "distance", UINT32, 100.0, 0.0, "m", "uint32"},
    {32, 5, "type", ENUM, 1.0, 0.0, "", ""},
    {32, 6, "name", STRING, 1.0, 0.0, "", ""},
    {32, 8, "favorite", UINT8, 1.0, 0.0, "", ""},
    // segment_id (148)
    {148, 0, "name", STRING, 1.0, 0.0, "", ""},
    {148, 1, "uuid", STRING, 1.0, 0.0, "", ""},
    {148, 2, "sport", ENUM, 1.0, 0.0, "", ""},
    {148, 3, "enabled", UINT8, 1.0, 0.0, "", ""},
    {148, 4, "user_profile_primary_key", UINT32, 1.0, 0.0, "", ""},
    {148, 5, "device_id", UINT32, 1.0, 0.0, "", ""},
    {148, 6, "default_race_leader", UINT8, 1.0, 0.0, "", ""},
    {148, 7, "delete_status", ENUM, 1.0, 0.0, "", ""},
    {148, 8, "selection_type", ENUM, 1.0, 0.0, "", ""},
    // segment_leaderboard_entry (149)
    {149, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {149, 0, "name", STRING, 1.0, 0.0, "", ""},
    {149, 1, "type", ENUM, 1.0, 0.0, "", ""},
    {149, 2, "group_primary_key", UINT32, 1.0, 0.0, "", ""},
    {149, 3, "activity_id", UINT32, 1.0, 0.0, "", ""},
    {149, 4, "segment_time", UINT32, 1000.0, 0.0, "s", "uint32"},
    {149, 5, "activity_id_string", STRING, 1.0, 0.0, "", ""},
    // segment_point (150)
    {150, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {150, 1, "position_lat", SINT32, 11930464.711111112, 0.0, "degrees", "sint32"},
    {150, 2, "position_long", SINT32, 11930464.711111112, 0.0, "degrees", "sint32"},
    {150, 3, "distance", UINT32, 100.0, 0.0, "m", "uint32"},
    {150, 4, "altitude", UINT16, 5.0, 500.0, "m", "uint16"},
    {150, 5, "leader_time", UINT32, 1000.0, 0.0, "s", "uint32"},
    {150, 6, "enhanced_altitude", UINT32, 5.0, 500.0, "m", "uint32"},
    // segment_file (151)
    {151, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {151, 1, "file_uuid", STRING, 1.0, 0.0, "", ""},
    {151, 3, "enabled", UINT8, 1.0, 0.0, "", ""},
    {151, 4, "user_profile_primary_key", UINT32, 1.0, 0.0, "", ""},
    {151, 7, "leader_type", ENUM, 1.0, 0.0, "", ""},
    {151, 8, "leader_group_primary_key", UINT32, 1.0, 0.0, "", ""},
    {151, 9, "leader_activity_id", UINT32, 1.0, 0.0, "", ""},
    {151, 10, "leader_activity_id_string", STRING, 1.0, 0.0, "", ""},
    {151, 11, "default_race_leader", UINT8, 1.0, 0.0, "", ""},
};

} // namespace course

// Hands the course tables over as one group, valid for the whole run because the arrays have
// static storage.
RowGroup courseRows()
{
    // The empty third member stands for the sub-fields: no field in these messages changes its
    // meaning with another field's value.
    return {course::kMessages, course::kFields, {}};
}

} // namespace velmora::fit_profile_rows
