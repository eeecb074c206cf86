// The health-sensor archive (hsa_*) messages, as rows of the profile (profile version 21.60).
//
// Same conventions as the activity rows: date_time fields decode to Unix milliseconds and
// positions to degrees; rows of one message stay together, in profile order.
#include "models/fit/profile/profile_table.h"

namespace velmora::fit_profile_rows {

namespace health_sensor {

using enum BaseType;

// The numbers are the join key to the field rows below. Accelerometer and gyroscope data are far
// apart here (302 and 376) although their field rows share one layout, so an edit to one is easily
// missed in the other.
constexpr MessageRow kMessages[] = {
    {302, "hsa_accelerometer_data"},
    {304, "hsa_step_data"},
    {305, "hsa_spo2_data"},
    {306, "hsa_stress_data"},
    {307, "hsa_respiration_data"},
    {308, "hsa_heart_rate_data"},
    {314, "hsa_body_battery_data"},
    {315, "hsa_event"},
    {376, "hsa_gyroscope_data"},
    {389, "hsa_configuration_data"},
    {409, "hsa_wrist_temperature_data"},
};

// Values decode as raw / scale - offset. A scale need not be a whole number: accel_x of 1024 is
// 1024 / 1.024 = 1000 mG, and gyro_x of 2000 is about 70 deg/s. The date_time rows count whole
// seconds, so timestamp moves in steps of 1000 ms and the finer part is in timestamp_ms.
// sampling_interval is in milliseconds in message 302 but in 1/32768 s in 376, where 328 is about
// 10 ms; the two can't be compared without converting. The wrist temperature is unsigned, so it
// can't go below 0 degC: raw 33500 is 33.5.
constexpr FieldProfile kFields[] = {
    // hsa_accelerometer_data (302)
    {302, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {302, 0, "timestamp_ms", UINT16, 1.0, 0.0, "ms", "uint16"},
    {302, 1, "sampling_interval", UINT16, 1.0, 0.0, "ms", "uint16"},
    {302, 2, "accel_x", SINT16, 1.024, 0.0, "mG", "sint16"},
    {302, 3, "accel_y", SINT16, 1.024, 0.0, "mG", "sint16"},
    {302, 4, "accel_z", SINT16, 1.024, 0.0, "mG", "sint16"},
    {302, 5, "timestamp_32k", UINT32, 1.0, 0.0, "", ""},
    // hsa_step_data (304)
    {304, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {304, 0, "processing_interval", UINT16, 1.0, 0.0, "s", "uint16"},
    {304, 1, "steps", UINT32, 1.0, 0.0, "steps", "uint32"},
    // hsa_spo2_data (305)
    {305, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {305, 0, "processing_interval", UINT16, 1.0, 0.0, "s", "uint16"},
    {305, 1, "reading_spo2", UINT8, 1.0, 0.0, "percent", "uint8"},
    {305, 2, "confidence", UINT8, 1.0, 0.0, "", ""},
    // hsa_stress_data (306)
    {306, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {306, 0, "processing_interval", UINT16, 1.0, 0.0, "s", "uint16"},
    {306, 1, "stress_level", SINT8, 1.0, 0.0, "s", "sint8"},
    // hsa_respiration_data (307)
    {307, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {307, 0, "processing_interval", UINT16, 1.0, 0.0, "s", "uint16"},
    {307, 1, "respiration_rate", SINT16, 100.0, 0.0, "breaths/min", "sint16"},
    // hsa_heart_rate_data (308)
    {308, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {308, 0, "processing_interval", UINT16, 1.0, 0.0, "s", "uint16"},
    {308, 1, "status", UINT8, 1.0, 0.0, "", ""},
    {308, 2, "heart_rate", UINT8, 1.0, 0.0, "bpm", "uint8"},
    // hsa_body_battery_data (314)
    {314, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {314, 0, "processing_interval", UINT16, 1.0, 0.0, "s", "uint16"},
    {314, 1, "level", SINT8, 1.0, 0.0, "percent", "sint8"},
    {314, 2, "charged", SINT16, 1.0, 0.0, "", ""},
    {314, 3, "uncharged", SINT16, 1.0, 0.0, "", ""},
    // hsa_event (315)
    {315, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {315, 0, "event_id", UINT8, 1.0, 0.0, "", ""},
    // hsa_gyroscope_data (376)
    {376, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {376, 0, "timestamp_ms", UINT16, 1.0, 0.0, "ms", "uint16"},
    {376, 1, "sampling_interval", UINT16, 1.0, 0.0, "1/32768 s", "uint16"},
    {376, 2, "gyro_x", SINT16, 28.57143, 0.0, "deg/s", "sint16"},
    {376, 3, "gyro_y", SINT16, 28.57143, 0.0, "deg/s", "sint16"},
    {376, 4, "gyro_z", SINT16, 28.57143, 0.0, "deg/s", "sint16"},
    {376, 5, "timestamp_32k", UINT32, 1.0, 0.0, "1/32768 s", "uint32"},
    // hsa_configuration_data (389)
    {389, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {389, 0, "data", BYTE, 1.0, 0.0, "", ""},
    {389, 1, "data_size", UINT8, 1.0, 0.0, "", ""},
    // hsa_wrist_temperature_data (409)
    {409, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {409, 0, "processing_interval", UINT16, 1.0, 0.0, "s", "uint16"},
    {409, 1, "value", UINT16, 1000.0, 0.0, "degC", "uint16"},
};

} // namespace health_sensor

// Groups the health-sensor tables for the profile; the arrays are constant and static, so the
// group can be kept for the whole run.
RowGroup healthSensorRows()
{
    // No field here is read differently according to another field, hence the empty sub-field
    // member. A table of sub-fields added to this namespace would have no effect until it is
    // passed in this place.
    return {health_sensor::kMessages, health_sensor::kFields, {}};
}

} // namespace velmora::fit_profile_rows
