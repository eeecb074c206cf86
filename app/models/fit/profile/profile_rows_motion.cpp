// Raw motion sensors, calibration, position metadata and vehicle data, as rows of the profile
// (profile version 21.60).
//
// Same conventions as the activity rows: date_time fields decode to Unix milliseconds and
// positions to degrees; rows of one message stay together, in profile order.
#include "models/fit/profile/profile_table.h"

namespace velmora::fit_profile_rows {

namespace motion {

using enum BaseType;

// Each number links a message to its field rows below, and 167 and 210 also to sub-field rows. The
// number 167 is also the template argument of ThreeDSensorCalibrationMessage, so the table and
// that class have to agree on it; its timestamp() likewise relies on field 253 of that message
// being a date_time row.
constexpr MessageRow kMessages[] = {
    {160, "gps_metadata"},
    {164, "gyroscope_data"},
    {165, "accelerometer_data"},
    {167, "three_d_sensor_calibration"},
    {174, "obdii_data"},
    {177, "nmea_sentence"},
    {178, "aviation_attitude"},
    {208, "magnetometer_data"},
    {209, "barometer_data"},
    {210, "one_d_sensor_calibration"},
    {289, "aad_accel_features"},
};

// Values decode as raw / scale - offset. Angles in aviation_attitude use 32768 / pi: a pitch of
// 16384 is about 1.571 radians, a quarter turn, while the unsigned track covers nearly a full
// turn. orientation_matrix has a scale but no units, since its entries are plain ratios: 65535
// decodes to 1.0. Raw sensor axes are unsigned counts and the calibrated ones are floats; the
// compressed accelerometer axes are in mG, so 1000 there equals 1.0 in calibrated_accel_x. Dates
// are not limited to field 253: utc_timestamp and start_timestamp carry the same date_time scale
// and offset.
constexpr FieldProfile kFields[] = {
    // gps_metadata (160)
    {160, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {160, 0, "timestamp_ms", UINT16, 1.0, 0.0, "ms", "uint16"},
    {160, 1, "position_lat", SINT32, 11930464.711111112, 0.0, "degrees", "sint32"},
    {160, 2, "position_long", SINT32, 11930464.711111112, 0.0, "degrees", "sint32"},
    {160, 3, "enhanced_altitude", UINT32, 5.0, 500.0, "m", "uint32"},
    {160, 4, "enhanced_speed", UINT32, 1000.0, 0.0, "m/s", "uint32"},
    {160, 5, "heading", UINT16, 100.0, 0.0, "degrees", "uint16"},
    {160, 6, "utc_timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {160, 7, "velocity", SINT16, 100.0, 0.0, "m/s", "sint16"},
    // gyroscope_data (164)
    {164, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {164, 0, "timestamp_ms", UINT16, 1.0, 0.0, "ms", "uint16"},
    {164, 1, "sample_time_offset", UINT16, 1.0, 0.0, "ms", "uint16"},
    {164, 2, "gyro_x", UINT16, 1.0, 0.0, "counts", "uint16"},
    {164, 3, "gyro_y", UINT16, 1.0, 0.0, "counts", "uint16"},
    {164, 4, "gyro_z", UINT16, 1.0, 0.0, "counts", "uint16"},
    {164, 5, "calibrated_gyro_x", FLOAT32, 1.0, 0.0, "deg/s", "float32"},
    {164, 6, "calibrated_gyro_y", FLOAT32, 1.0, 0.0, "deg/s", "float32"},
    {164, 7, "calibrated_gyro_z", FLOAT32, 1.0, 0.0, "deg/s", "float32"},
    // accelerometer_data (165)
    {165, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {165, 0, "timestamp_ms", UINT16, 1.0, 0.0, "ms", "uint16"},
    {165, 1, "sample_time_offset", UINT16, 1.0, 0.0, "ms", "uint16"},
    {165, 2, "accel_x", UINT16, 1.0, 0.0, "counts", "uint16"},
    {165, 3, "accel_y", UINT16, 1.0, 0.0, "counts", "uint16"},
    {165, 4, "accel_z", UINT16, 1.0, 0.0, "counts", "uint16"},
    {165, 5, "calibrated_accel_x", FLOAT32, 1.0, 0.0, "g", "float32"},
    {165, 6, "calibrated_accel_y", FLOAT32, 1.0, 0.0, "g", "float32"},
    {165, 7, "calibrated_accel_z", FLOAT32, 1.0, 0.0, "g", "float32"},
    {165, 8, "compressed_calibrated_accel_x", SINT16, 1.0, 0.0, "mG", "sint16"},
    {165, 9, "compressed_calibrated_accel_y", SINT16, 1.0, 0.0, "mG", "sint16"},
    {165, 10, "compressed_calibrated_accel_z", SINT16, 1.0, 0.0, "mG", "sint16"},
    // three_d_sensor_calibration (167)
    {167, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {167, 0, "sensor_type", ENUM, 1.0, 0.0, "", ""},
    {167, 1, "calibration_factor", UINT32, 1.0, 0.0, "", ""},
    {167, 2, "calibration_divisor", UINT32, 1.0, 0.0, "counts", "uint32"},
    {167, 3, "level_shift", UINT32, 1.0, 0.0, "", ""},
    {167, 4, "offset_cal", SINT32, 1.0, 0.0, "", ""},
    {167, 5, "orientation_matrix", SINT32, 65535.0, 0.0, "", ""},
    // obdii_data (174)
    {174, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {174, 0, "timestamp_ms", UINT16, 1.0, 0.0, "ms", "uint16"},
    {174, 1, "time_offset", UINT16, 1.0, 0.0, "ms", "uint16"},
    {174, 2, "pid", BYTE, 1.0, 0.0, "", ""},
    {174, 3, "raw_data", BYTE, 1.0, 0.0, "", ""},
    {174, 4, "pid_data_size", UINT8, 1.0, 0.0, "", ""},
    {174, 5, "system_time", UINT32, 1.0, 0.0, "", ""},
    {174, 6, "start_timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {174, 7, "start_timestamp_ms", UINT16, 1.0, 0.0, "ms", "uint16"},
    // nmea_sentence (177)
    {177, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {177, 0, "timestamp_ms", UINT16, 1.0, 0.0, "ms", "uint16"},
    {177, 1, "sentence", STRING, 1.0, 0.0, "", ""},
    // aviation_attitude (178)
    {178, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {178, 0, "timestamp_ms", UINT16, 1.0, 0.0, "ms", "uint16"},
    {178, 1, "system_time", UINT32, 1.0, 0.0, "ms", "uint32"},
    {178, 2, "pitch", SINT16, 10430.38, 0.0, "radians", "sint16"},
    {178, 3, "roll", SINT16, 10430.38, 0.0, "radians", "sint16"},
    {178, 4, "accel_lateral", SINT16, 100.0, 0.0, "m/s^2", "sint16"},
    {178, 5, "accel_normal", SINT16, 100.0, 0.0, "m/s^2", "sint16"},
    {178, 6, "turn_rate", SINT16, 1024.0, 0.0, "radians/second", "sint16"},
    {178, 7, "stage", ENUM, 1.0, 0.0, "", ""},
    {178, 8, "attitude_stage_complete", UINT8, 1.0, 0.0, "%", "uint8"},
    {178, 9, "track", UINT16, 10430.38, 0.0, "radians", "uint16"},
    {178, 10, "validity", UINT16, 1.0, 0.0, "", ""},
    // magnetometer_data (208)
    {208, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {208, 0, "timestamp_ms", UINT16, 1.0, 0.0, "ms", "uint16"},
    {208, 1, "sample_time_offset", UINT16, 1.0, 0.0, "ms", "uint16"},
    {208, 2, "mag_x", UINT16, 1.0, 0.0, "counts", "uint16"},
    {208, 3, "mag_y", UINT16, 1.0, 0.0, "counts", "uint16"},
    {208, 4, "mag_z", UINT16, 1.0, 0.0, "counts", "uint16"},
    {208, 5, "calibrated_mag_x", FLOAT32, 1.0, 0.0, "G", "float32"},
    {208, 6, "calibrated_mag_y", FLOAT32, 1.0, 0.0, "G", "float32"},
    {208, 7, "calibrated_mag_z", FLOAT32, 1.0, 0.0, "G", "float32"},
    // barometer_data (209)
    {209, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {209, 0, "timestamp_ms", UINT16, 1.0, 0.0, "ms", "uint16"},
    {209, 1, "sample_time_offset", UINT16, 1.0, 0.0, "ms", "uint16"},
    {209, 2, "baro_pres", UINT32, 1.0, 0.0, "Pa", "uint32"},
    // one_d_sensor_calibration (210)
    {210, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {210, 0, "sensor_type", ENUM, 1.0, 0.0, "", ""},
    {210, 1, "calibration_factor", UINT32, 1.0, 0.0, "", ""},
    {210, 2, "calibration_divisor", UINT32, 1.0, 0.0, "counts", "uint32"},
    {210, 3, "level_shift", UINT32, 1.0, 0.0, "", ""},
    {210, 4, "offset_cal", SINT32, 1.0, 0.0, "", ""},
    // aad_accel_features (289)
    {289, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {289, 0, "time", UINT16, 1.0, 0.0, "s", "uint16"},
    {289, 1, "energy_total", UINT32, 1.0, 0.0, "", ""},
    {289, 2, "zero_cross_cnt", UINT16, 1.0, 0.0, "", ""},
    {289, 3, "instance", UINT8, 1.0, 0.0, "", ""},
    {289, 4, "time_above_threshold", UINT16, 25.0, 0.0, "s", "uint16"},
};

// All three rows rename calibration_factor (field 1) according to sensor_type (field 0) of the
// same message. In message 167, type 0 selects the accelerometer name and type 1 the gyroscope
// name; in 210, type 3 selects the barometer name. The message number is part of the match, so
// type 3 in message 167 selects none of these rows. Base type, scale and offset are those of the
// general field, so a factor of 9 stays 9 under either name.
constexpr SubField kSubFields[] = {
    {167, 1, "accel_cal_factor", UINT32, 1.0, 0.0, 0, {0}},
    {167, 1, "gyro_cal_factor", UINT32, 1.0, 0.0, 0, {1}},
    {210, 1, "baro_cal_factor", UINT32, 1.0, 0.0, 0, {3}},
};

} // namespace motion

// Collects the motion tables for the profile. It only names constant arrays with static storage,
// so it needs no set-up beforehand, may be called repeatedly, and its rows stay valid for the life
// of the program.
RowGroup motionRows()
{
    // Messages come first, then fields, then sub-fields, as in the other row files. Without the
    // third table, calibration_factor would lose its sensor-specific names.
    return {motion::kMessages, motion::kFields, motion::kSubFields};
}

} // namespace velmora::fit_profile_rows
