// Dive settings, gases, alarms, summaries and tanks, as rows of the profile (profile
// version 21.60).
//
// Same conventions as the activity rows: date_time fields decode to Unix milliseconds and
// positions to degrees; rows of one message stay together, in profile order.
#include "models/fit/profile/profile_table.h"

namespace velmora::fit_profile_rows {

namespace diving {

using enum BaseType;

// The numbers join each message to its field rows below, and 258 also to the sub-field rows. They
// rise through the table but leave gaps, such as 259 to 262, so a message is identified by its
// number and never by its position here.
constexpr MessageRow kMessages[] = {
    {258, "dive_settings"},
    {259, "dive_gas"},
    {262, "dive_alarm"},
    {268, "dive_summary"},
    {319, "tank_update"},
    {323, "tank_summary"},
    {393, "dive_apnea_alarm"},
};

// Values decode as raw / scale - offset: a depth of 18500 is 18.5 m and a tank pressure of 20050
// is 200.5 bar. The same name can carry another scale in another message: bottom_time is unscaled
// in dive_settings but in thousandths of a second in dive_summary, where 2400000 means 2400 s.
// avg_ascent_rate is signed and can go below zero; the three rates after it are unsigned. The tank
// sensor is UINT32Z, so zero means no value. The dive_apnea_alarm rows match the dive_alarm rows
// field for field, and a change to one block does not reach the other.
constexpr FieldProfile kFields[] = {
    // dive_settings (258)
    {258, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {258, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {258, 0, "name", STRING, 1.0, 0.0, "", ""},
    {258, 1, "model", ENUM, 1.0, 0.0, "", ""},
    {258, 2, "gf_low", UINT8, 1.0, 0.0, "percent", "uint8"},
    {258, 3, "gf_high", UINT8, 1.0, 0.0, "percent", "uint8"},
    {258, 4, "water_type", ENUM, 1.0, 0.0, "", ""},
    {258, 5, "water_density", FLOAT32, 1.0, 0.0, "kg/m^3", "float32"},
    {258, 6, "po2_warn", UINT8, 100.0, 0.0, "percent", "uint8"},
    {258, 7, "po2_critical", UINT8, 100.0, 0.0, "percent", "uint8"},
    {258, 8, "po2_deco", UINT8, 100.0, 0.0, "percent", "uint8"},
    {258, 9, "safety_stop_enabled", UINT8, 1.0, 0.0, "", ""},
    {258, 10, "bottom_depth", FLOAT32, 1.0, 0.0, "", ""},
    {258, 11, "bottom_time", UINT32, 1.0, 0.0, "", ""},
    {258, 12, "apnea_countdown_enabled", UINT8, 1.0, 0.0, "", ""},
    {258, 13, "apnea_countdown_time", UINT32, 1.0, 0.0, "", ""},
    {258, 14, "backlight_mode", ENUM, 1.0, 0.0, "", ""},
    {258, 15, "backlight_brightness", UINT8, 1.0, 0.0, "", ""},
    {258, 16, "backlight_timeout", UINT8, 1.0, 0.0, "", ""},
    {258, 17, "repeat_dive_interval", UINT16, 1.0, 0.0, "s", "uint16"},
    {258, 18, "safety_stop_time", UINT16, 1.0, 0.0, "s", "uint16"},
    {258, 19, "heart_rate_source_type", ENUM, 1.0, 0.0, "", ""},
    {258, 20, "heart_rate_source", UINT8, 1.0, 0.0, "", ""},
    {258, 21, "travel_gas", UINT16, 1.0, 0.0, "", ""},
    {258, 22, "ccr_low_setpoint_switch_mode", ENUM, 1.0, 0.0, "", ""},
    {258, 23, "ccr_low_setpoint", UINT8, 100.0, 0.0, "percent", "uint8"},
    {258, 24, "ccr_low_setpoint_depth", UINT32, 1000.0, 0.0, "m", "uint32"},
    {258, 25, "ccr_high_setpoint_switch_mode", ENUM, 1.0, 0.0, "", ""},
    {258, 26, "ccr_high_setpoint", UINT8, 100.0, 0.0, "percent", "uint8"},
    {258, 27, "ccr_high_setpoint_depth", UINT32, 1000.0, 0.0, "m", "uint32"},
    {258, 29, "gas_consumption_display", ENUM, 1.0, 0.0, "", ""},
    {258, 30, "up_key_enabled", UINT8, 1.0, 0.0, "", ""},
    {258, 35, "dive_sounds", ENUM, 1.0, 0.0, "", ""},
    {258, 36, "last_stop_multiple", UINT8, 10.0, 0.0, "", ""},
    {258, 37, "no_fly_time_mode", ENUM, 1.0, 0.0, "", ""},
    // dive_gas (259)
    {259, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {259, 0, "helium_content", UINT8, 1.0, 0.0, "percent", "uint8"},
    {259, 1, "oxygen_content", UINT8, 1.0, 0.0, "percent", "uint8"},
    {259, 2, "status", ENUM, 1.0, 0.0, "", ""},
    {259, 3, "mode", ENUM, 1.0, 0.0, "", ""},
    // dive_alarm (262)
    {262, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {262, 0, "depth", UINT32, 1000.0, 0.0, "m", "uint32"},
    {262, 1, "time", SINT32, 1.0, 0.0, "s", "sint32"},
    {262, 2, "enabled", UINT8, 1.0, 0.0, "", ""},
    {262, 3, "alarm_type", ENUM, 1.0, 0.0, "", ""},
    {262, 4, "sound", ENUM, 1.0, 0.0, "", ""},
    {262, 5, "dive_types", ENUM, 1.0, 0.0, "", ""},
    {262, 6, "id", UINT32, 1.0, 0.0, "", ""},
    {262, 7, "popup_enabled", UINT8, 1.0, 0.0, "", ""},
    {262, 8, "trigger_on_descent", UINT8, 1.0, 0.0, "", ""},
    {262, 9, "trigger_on_ascent", UINT8, 1.0, 0.0, "", ""},
    {262, 10, "repeating", UINT8, 1.0, 0.0, "", ""},
    {262, 11, "speed", SINT32, 1000.0, 0.0, "mps", "sint32"},
    // dive_summary (268)
    {268, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {268, 0, "reference_mesg", UINT16, 1.0, 0.0, "", ""},
    {268, 1, "reference_index", UINT16, 1.0, 0.0, "", ""},
    {268, 2, "avg_depth", UINT32, 1000.0, 0.0, "m", "uint32"},
    {268, 3, "max_depth", UINT32, 1000.0, 0.0, "m", "uint32"},
    {268, 4, "surface_interval", UINT32, 1.0, 0.0, "s", "uint32"},
    {268, 5, "start_cns", UINT8, 1.0, 0.0, "percent", "uint8"},
    {268, 6, "end_cns", UINT8, 1.0, 0.0, "percent", "uint8"},
    {268, 7, "start_n2", UINT16, 1.0, 0.0, "percent", "uint16"},
    {268, 8, "end_n2", UINT16, 1.0, 0.0, "percent", "uint16"},
    {268, 9, "o2_toxicity", UINT16, 1.0, 0.0, "OTUs", "uint16"},
    {268, 10, "dive_number", UINT32, 1.0, 0.0, "", ""},
    {268, 11, "bottom_time", UINT32, 1000.0, 0.0, "s", "uint32"},
    {268, 12, "avg_pressure_sac", UINT16, 100.0, 0.0, "bar/min", "uint16"},
    {268, 13, "avg_volume_sac", UINT16, 100.0, 0.0, "L/min", "uint16"},
    {268, 14, "avg_rmv", UINT16, 100.0, 0.0, "L/min", "uint16"},
    {268, 15, "descent_time", UINT32, 1000.0, 0.0, "s", "uint32"},
    {268, 16, "ascent_time", UINT32, 1000.0, 0.0, "s", "uint32"},
    {268, 17, "avg_ascent_rate", SINT32, 1000.0, 0.0, "m/s", "sint32"},
    {268, 22, "avg_descent_rate", UINT32, 1000.0, 0.0, "m/s", "uint32"},
    {268, 23, "max_ascent_rate", UINT32, 1000.0, 0.0, "m/s", "uint32"},
    {268, 24, "max_descent_rate", UINT32, 1000.0, 0.0, "m/s", "uint32"},
    {268, 25, "hang_time", UINT32, 1000.0, 0.0, "s", "uint32"},
    // tank_update (319)
    {319, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {319, 0, "sensor", UINT32Z, 1.0, 0.0, "", ""},
    {319, 1, "pressure", UINT16, 100.0, 0.0, "bar", "uint16"},
    // tank_summary (323)
    {323, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {323, 0, "sensor", UINT32Z, 1.0, 0.0, "", ""},
    {323, 1, "start_pressure", UINT16, 100.0, 0.0, "bar", "uint16"},
    {323, 2, "end_pressure", UINT16, 100.0, 0.0, "bar", "uint16"},
    {323, 3, "volume_used", UINT32, 100.0, 0.0, "L", "uint32"},
    // dive_apnea_alarm (393)
    {393, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {393, 0, "depth", UINT32, 1000.0, 0.0, "m", "uint32"},
    {393, 1, "time", SINT32, 1.0, 0.0, "s", "sint32"},
    {393, 2, "enabled", UINT8, 1.0, 0.0, "", ""},
    {393, 3, "alarm_type", ENUM, 1.0, 0.0, "", ""},
    {393, 4, "sound", ENUM, 1.0, 0.0, "", ""},
    {393, 5, "dive_types", ENUM, 1.0, 0.0, "", ""},
    {393, 6, "id", UINT32, 1.0, 0.0, "", ""},
    {393, 7, "popup_enabled", UINT8, 1.0, 0.0, "", ""},
    {393, 8, "trigger_on_descent", UINT8, 1.0, 0.0, "", ""},
    {393, 9, "trigger_on_ascent", UINT8, 1.0, 0.0, "", ""},
    {393, 10, "repeating", UINT8, 1.0, 0.0, "", ""},
    {393, 11, "speed", SINT32, 1000.0, 0.0, "mps", "sint32"},
};

// Both rows rename heart_rate_source (field 20) and depend on heart_rate_source_type (field 19).
// Type 1 selects the first name and type 5 the second, so a source of 120 is read as an ANT+
// device type or as a local one depending on field 19 alone. For other types neither row applies.
// Base type, scale and offset repeat those of field 20, so the number itself comes out the same
// whichever row is chosen.
constexpr SubField kSubFields[] = {
    {258, 20, "heart_rate_antplus_device_type", UINT8, 1.0, 0.0, 19, {1}},
    {258, 20, "heart_rate_local_device_type", UINT8, 1.0, 0.0, 19, {5}},
};

} // namespace diving

// Gives the profile the dive messages together with their fields and sub-fields. It computes
// nothing and takes no input, so each call describes the same rows, and the static arrays behind
// them stay valid until the program ends.
RowGroup divingRows()
{
    // The sub-field table has to be passed along here: its rows are not reachable from the field
    // table, and with an empty third member heart_rate_source would keep its general name for
    // types 1 and 5 as well.
    return {diving::kMessages, diving::kFields, diving::kSubFields};
}

} // namespace velmora::fit_profile_rows
