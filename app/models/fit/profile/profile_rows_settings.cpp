// Device settings, the user profile, sensor profiles and connectivity, as rows of the profile
// (profile version 21.60).
//
// Same conventions as the activity rows: date_time fields decode to Unix milliseconds and
// positions to degrees; rows of one message stay together, in profile order.
#include "models/fit/profile/profile_table.h"

namespace velmora::fit_profile_rows {

namespace settings {

using enum BaseType;

// Supplies constant lookup data for decoding settings messages and has no logic of its own. A
// message number leads to its name here. The pair of message and field number then leads to a
// field row with type, scale and offset, and a sub-field row can replace that reading when another
// field of the same message holds a listed value. The message number is repeated in all three
// tables, so a new or renumbered message must be changed in each of them. The numbers ascend, and
// the field groups below follow the same order.
constexpr MessageRow kMessages[] = {
    {1, "capabilities"},
    {2, "device_settings"},
    {3, "user_profile"},
    {4, "hrm_profile"},
    {5, "sdm_profile"},
    {6, "bike_profile"},
    {127, "connectivity"},
    {159, "watchface_settings"},
    {188, "ohr_settings"},
};

// A decoded value is raw / scale - offset, so a negative offset adds. For crank_length, raw 125
// gives 125 / 2 + 110 = 172.5 mm. For clock_time, dividing by 0.001 turns seconds into
// milliseconds and the offset moves the 1989-12-31 FIT epoch to the Unix one: raw 1000000000 gives
// 1631065600000. Field numbers repeat between messages (field 0 is languages in 1 but
// friendly_name in 3), so only message and field together identify a row. The Z base types treat
// zero as "no value", which suits the ANT ids, while a plain UINT8 zero is real data.
constexpr FieldProfile kFields[] = {
    // capabilities (1)
    {1, 0, "languages", UINT8Z, 1.0, 0.0, "", ""},
    {1, 1, "sports", UINT8Z, 1.0, 0.0, "", ""},
    {1, 21, "workouts_supported", UINT32Z, 1.0, 0.0, "", ""},
    {1, 23, "connectivity_supported", UINT32Z, 1.0, 0.0, "", ""},
    // device_settings (2)
    {2, 0, "active_time_zone", UINT8, 1.0, 0.0, "", ""},
    {2, 1, "utc_offset", UINT32, 1.0, 0.0, "", ""},
    {2, 2, "time_offset", UINT32, 1.0, 0.0, "s", "uint32"},
    {2, 4, "time_mode", ENUM, 1.0, 0.0, "", ""},
    {2, 5, "time_zone_offset", SINT8, 4.0, 0.0, "hr", "sint8"},
    {2, 12, "backlight_mode", ENUM, 1.0, 0.0, "", ""},
    {2, 36, "activity_tracker_enabled", UINT8, 1.0, 0.0, "", ""},
    {2, 39, "clock_time", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {2, 40, "pages_enabled", UINT16, 1.0, 0.0, "", ""},
    {2, 46, "move_alert_enabled", UINT8, 1.0, 0.0, "", ""},
    {2, 47, "date_mode", ENUM, 1.0, 0.0, "", ""},
    {2, 55, "display_orientation", ENUM, 1.0, 0.0, "", ""},
    {2, 56, "mounting_side", ENUM, 1.0, 0.0, "", ""},
    {2, 57, "default_page", UINT16, 1.0, 0.0, "", ""},
    {2, 58, "autosync_min_steps", UINT16, 1.0, 0.0, "steps", "uint16"},
    {2, 59, "autosync_min_time", UINT16, 1.0, 0.0, "minutes", "uint16"},
    {2, 80, "lactate_threshold_autodetect_enabled", UINT8, 1.0, 0.0, "", ""},
    {2, 86, "ble_auto_upload_enabled", UINT8, 1.0, 0.0, "", ""},
    {2, 89, "auto_sync_frequency", ENUM, 1.0, 0.0, "", ""},
    {2, 90, "auto_activity_detect", UINT32, 1.0, 0.0, "", ""},
    {2, 94, "number_of_screens", UINT8, 1.0, 0.0, "", ""},
    {2, 95, "smart_notification_display_orientation", ENUM, 1.0, 0.0, "", ""},
    {2, 134, "tap_interface", ENUM, 1.0, 0.0, "", ""},
    {2, 174, "tap_sensitivity", ENUM, 1.0, 0.0, "", ""},
    // user_profile (3)
    {3, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {3, 0, "friendly_name", STRING, 1.0, 0.0, "", ""},
    {3, 1, "gender", ENUM, 1.0, 0.0, "", ""},
    {3, 2, "age", UINT8, 1.0, 0.0, "years", "uint8"},
    {3, 3, "height", UINT8, 100.0, 0.0, "m", "uint8"},
    {3, 4, "weight", UINT16, 10.0, 0.0, "kg", "uint16"},
    {3, 5, "language", ENUM, 1.0, 0.0, "", ""},
    {3, 6, "elev_setting", ENUM, 1.0, 0.0, "", ""},
    {3, 7, "weight_setting", ENUM, 1.0, 0.0, "", ""},
    {3, 8, "resting_heart_rate", UINT8, 1.0, 0.0, "bpm", "uint8"},
    {3, 9, "default_max_running_heart_rate", UINT8, 1.0, 0.0, "bpm", "uint8"},
    {3, 10, "default_max_biking_heart_rate", UINT8, 1.0, 0.0, "bpm", "uint8"},
    {3, 11, "default_max_heart_rate", UINT8, 1.0, 0.0, "bpm", "uint8"},
    {3, 12, "hr_setting", ENUM, 1.0, 0.0, "", ""},
    {3, 13, "speed_setting", ENUM, 1.0, 0.0, "", ""},
    {3, 14, "dist_setting", ENUM, 1.0, 0.0, "", ""},
    {3, 16, "power_setting", ENUM, 1.0, 0.0, "", ""},
    {3, 17, "activity_class", ENUM, 1.0, 0.0, "", ""},
    {3, 18, "position_setting", ENUM, 1.0, 0.0, "", ""},
    {3, 21, "temperature_setting", ENUM, 1.0, 0.0, "", ""},
    {3, 22, "local_id", UINT16, 1.0, 0.0, "", ""},
    {3, 23, "global_id", BYTE, 1.0, 0.0, "", ""},
    {3, 28, "wake_time", UINT32, 1.0, 0.0, "", ""},
    {3, 29, "sleep_time", UINT32, 1.0, 0.0, "", ""},
    {3, 30, "height_setting", ENUM, 1.0, 0.0, "", ""},
    {3, 31, "user_running_step_length", UINT16, 1000.0, 0.0, "m", "uint16"},
    {3, 32, "user_walking_step_length", UINT16, 1000.0, 0.0, "m", "uint16"},
    {3, 47, "depth_setting", ENUM, 1.0, 0.0, "", ""},
    {3, 49, "dive_count", UINT32, 1.0, 0.0, "", ""},
    // hrm_profile (4)
    {4, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {4, 0, "enabled", UINT8, 1.0, 0.0, "", ""},
    {4, 1, "hrm_ant_id", UINT16Z, 1.0, 0.0, "", ""},
    {4, 2, "log_hrv", UINT8, 1.0, 0.0, "", ""},
    {4, 3, "hrm_ant_id_trans_type", UINT8Z, 1.0, 0.0, "", ""},
    // sdm_profile (5)
    {5, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {5, 0, "enabled", UINT8, 1.0, 0.0, "", ""},
    {5, 1, "sdm_ant_id", UINT16Z, 1.0, 0.0, "", ""},
    {5, 2, "sdm_cal_factor", UINT16, 10.0, 0.0, "%", "uint16"},
    {5, 3, "odometer", UINT32, 100.0, 0.0, "m", "uint32"},
    {5, 4, "speed_source", UINT8, 1.0, 0.0, "", ""},
    {5, 5, "sdm_ant_id_trans_type", UINT8Z, 1.0, 0.0, "", ""},
    {5, 7, "odometer_rollover", UINT8, 1.0, 0.0, "", ""},
    // bike_profile (6)
    {6, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {6, 0, "name", STRING, 1.0, 0.0, "", ""},
    {6, 1, "sport", ENUM, 1.0, 0.0, "", ""},
    {6, 2, "sub_sport", ENUM, 1.0, 0.0, "", ""},
    {6, 3, "odometer", UINT32, 100.0, 0.0, "m", "uint32"},
    {6, 4, "bike_spd_ant_id", UINT16Z, 1.0, 0.0, "", ""},
    {6, 5, "bike_cad_ant_id", UINT16Z, 1.0, 0.0, "", ""},
    {6, 6, "bike_spdcad_ant_id", UINT16Z, 1.0, 0.0, "", ""},
    {6, 7, "bike_power_ant_id", UINT16Z, 1.0, 0.0, "", ""},
    {6, 8, "custom_wheelsize", UINT16, 1000.0, 0.0, "m", "uint16"},
    {6, 9, "auto_wheelsize", UINT16, 1000.0, 0.0, "m", "uint16"},
    {6, 10, "bike_weight", UINT16, 10.0, 0.0, "kg", "uint16"},
    {6, 11, "power_cal_factor", UINT16, 10.0, 0.0, "%", "uint16"},
    {6, 12, "auto_wheel_cal", UINT8, 1.0, 0.0, "", ""},
    {6, 13, "auto_power_zero", UINT8, 1.0, 0.0, "", ""},
    {6, 14, "id", UINT8, 1.0, 0.0, "", ""},
    {6, 15, "spd_enabled", UINT8, 1.0, 0.0, "", ""},
    {6, 16, "cad_enabled", UINT8, 1.0, 0.0, "", ""},
    {6, 17, "spdcad_enabled", UINT8, 1.0, 0.0, "", ""},
    {6, 18, "power_enabled", UINT8, 1.0, 0.0, "", ""},
    {6, 19, "crank_length", UINT8, 2.0, -110.0, "mm", "uint8"},
    {6, 20, "enabled", UINT8, 1.0, 0.0, "", ""},
    {6, 21, "bike_spd_ant_id_trans_type", UINT8Z, 1.0, 0.0, "", ""},
    {6, 22, "bike_cad_ant_id_trans_type", UINT8Z, 1.0, 0.0, "", ""},
    {6, 23, "bike_spdcad_ant_id_trans_type", UINT8Z, 1.0, 0.0, "", ""},
    {6, 24, "bike_power_ant_id_trans_type", UINT8Z, 1.0, 0.0, "", ""},
    {6, 37, "odometer_rollover", UINT8, 1.0, 0.0, "", ""},
    {6, 38, "front_gear_num", UINT8Z, 1.0, 0.0, "", ""},
    {6, 39, "front_gear", UINT8Z, 1.0, 0.0, "", ""},
    {6, 40, "rear_gear_num", UINT8Z, 1.0, 0.0, "", ""},
    {6, 41, "rear_gear", UINT8Z, 1.0, 0.0, "", ""},
    {6, 44, "shimano_di2_enabled", UINT8, 1.0, 0.0, "", ""},
    // connectivity (127)
    {127, 0, "bluetooth_enabled", UINT8, 1.0, 0.0, "", ""},
    {127, 1, "bluetooth_le_enabled", UINT8, 1.0, 0.0, "", ""},
    {127, 2, "ant_enabled", UINT8, 1.0, 0.0, "", ""},
    {127, 3, "name", STRING, 1.0, 0.0, "", ""},
    {127, 4, "live_tracking_enabled", UINT8, 1.0, 0.0, "", ""},
    {127, 5, "weather_conditions_enabled", UINT8, 1.0, 0.0, "", ""},
    {127, 6, "weather_alerts_enabled", UINT8, 1.0, 0.0, "", ""},
    {127, 7, "auto_activity_upload_enabled", UINT8, 1.0, 0.0, "", ""},
    {127, 8, "course_download_enabled", UINT8, 1.0, 0.0, "", ""},
    {127, 9, "workout_download_enabled", UINT8, 1.0, 0.0, "", ""},
    {127, 10, "gps_ephemeris_download_enabled", UINT8, 1.0, 0.0, "", ""},
    {127, 11, "incident_detection_enabled", UINT8, 1.0, 0.0, "", ""},
    {127, 12, "grouptrack_enabled", UINT8, 1.0, 0.0, "", ""},
    // watchface_settings (159)
    {159, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {159, 0, "mode", ENUM, 1.0, 0.0, "", ""},
    {159, 1, "layout", BYTE, 1.0, 0.0, "", ""},
    // ohr_settings (188)
    {188, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {188, 0, "enabled", ENUM, 1.0, 0.0, "", ""},
};

// Columns are message, parent field, name, type, scale, offset, then the field to look at and its
// raw values that select the row. Here layout (field 1) is read through mode (field 0): mode 0
// makes it digital_layout and mode 1 analog_layout. With another mode, or none in the message,
// neither row applies and only the plain BYTE row describes the value. The sub-field brings its
// own base type, ENUM instead of BYTE, so the type has to be taken from the selected row as well
// as the name.
constexpr SubField kSubFields[] = {
    {159, 1, "digital_layout", ENUM, 1.0, 0.0, 0, {0}},
    {159, 1, "analog_layout", ENUM, 1.0, 0.0, 0, {1}},
};

} // namespace settings

// The tables have internal linkage because they are constexpr at namespace scope, so this function
// is how other source files reach them. The inner namespace keeps the table names, which the
// sibling groups reuse, and the enumerators pulled in by the using declaration out of the shared
// outer namespace.
RowGroup settingsRows()
{
    // The order is positional: messages, fields, sub-fields. The arrays have static storage
    // duration, so a pointer or view into them stays valid for the whole run, and nothing has to
    // be freed or initialised before the first call.
    return {settings::kMessages, settings::kFields, settings::kSubFields};
}

} // namespace velmora::fit_profile_rows
