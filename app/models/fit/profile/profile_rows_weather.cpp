// Weather conditions and alerts, chronograph shots, as rows of the profile (profile version 21.60).
//
// Same conventions as the activity rows: date_time fields decode to Unix milliseconds and
// positions to degrees; rows of one message stay together, in profile order.
#include "models/fit/profile/profile_table.h"

namespace velmora::fit_profile_rows {

namespace weather {

using enum BaseType;

// Message numbers need not be contiguous: the chronograph messages jump to 387 and 388, so a
// number cannot serve as an index into this array and does not fit in eight bits.
constexpr MessageRow kMessages[] = {
    {128, "weather_conditions"},
    {129, "weather_alert"},
    {387, "chrono_shot_session"},
    {388, "chrono_shot_data"},
};

constexpr FieldProfile kFields[] = {
    // weather_conditions (128)
    {128, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {128, 0, "weather_report", ENUM, 1.0, 0.0, "", ""},
    {128, 1, "temperature", SINT8, 1.0, 0.0, "C", "sint8"},
    {128, 2, "condition", ENUM, 1.0, 0.0, "", ""},
    {128, 3, "wind_direction", UINT16, 1.0, 0.0, "degrees", "uint16"},
    {128, 4, "wind_speed", UINT16, 1000.0, 0.0, "m/s", "uint16"},
    {128, 5, "precipitation_probability", UINT8, 1.0, 0.0, "", ""},
    {128, 6, "temperature_feels_like", SINT8, 1.0, 0.0, "C", "sint8"},
    {128, 7, "relative_humidity", UINT8, 1.0, 0.0, "", ""},
    {128, 8, "location", STRING, 1.0, 0.0, "", ""},
    {128, 9, "observed_at_time", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {128, 10, "observed_location_lat", SINT32, 11930464.711111112, 0.0, "degrees", "sint32"},
    {128, 11, "observed_location_long", SINT32, 11930464.711111112, 0.0, "degrees", "sint32"},
    {128, 12, "day_of_week", ENUM, 1.0, 0.0, "", ""},
    {128, 13, "high_temperature", SINT8, 1.0, 0.0, "C", "sint8"},
    {128, 14, "low_temperature", SINT8, 1.0, 0.0, "C", "sint8"},
    // weather_alert (129)
    {129, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {129, 0, "report_id", STRING, 1.0, 0.0, "", ""},
    {129, 1, "issue_time", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {129, 2, "expire_time", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {129, 3, "severity", ENUM, 1.0, 0.0, "", ""},
    {129, 4, "type", ENUM, 1.0, 0.0, "", ""},
    // chrono_shot_session (387)
    {387, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {387, 0, "min_speed", UINT32, 1000.0, 0.0, "m/s", "uint32"},
    {387, 1, "max_speed", UINT32, 1000.0, 0.0, "m/s", "uint32"},
    {387, 2, "avg_speed", UINT32, 1000.0, 0.0, "m/s", "uint32"},
    {387, 3, "shot_count", UINT16, 1.0, 0.0, "", ""},
    {387, 4, "projectile_type", ENUM, 1.0, 0.0, "", ""},
    {387, 5, "grain_weight", UINT32, 10.0, 0.0, "gr", "uint32"},
    {387, 6, "standard_deviation", UINT32, 1000.0, 0.0, "m/s", "uint32"},
    // chrono_shot_data (388)
    {388, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {388, 0, "shot_speed", UINT32, 1000.0, 0.0, "m/s", "uint32"},
    {388, 1, "shot_num", UINT16, 1.0, 0.0, "", ""},
};

} // namespace weather

// Hands out the message and field tables together, so the names and the decoding rules for the
// same numbers travel as one group.
RowGroup weatherRows()
{
    // No field here changes meaning with another one, so the sub-field part is empty. It is
    // written as {} because C++ does not allow an array of zero length.
    return {weather::kMessages, weather::kFields, {}};
}

} // namespace velmora::fit_profile_rows
