// Workouts, workout steps, schedules, workout sessions and exercise titles, as rows of the profile
// (profile version 21.60).
//
// Same conventions as the activity rows: date_time fields decode to Unix milliseconds and
// positions to degrees; rows of one message stay together, in profile order.
#include "models/fit/profile/profile_table.h"

namespace velmora::fit_profile_rows {

namespace workout {

using enum BaseType;

// The messages build on each other: workout and workout_session each give a num_valid_steps, and
// the steps themselves are separate workout_step messages, numbered by message_index. A session
// also has first_step_index to mark where its steps begin.
constexpr MessageRow kMessages[] = {
    {26, "workout"},
    {27, "workout_step"},
    {28, "schedule"},
    {158, "workout_session"},
    {264, "exercise_title"},
};

// In workout_step the duration and target values have scale 1 and no unit on purpose: their
// meaning depends on the matching type field, and kSubFields supplies the real scale. Fields with
// one fixed meaning are scaled here, such as exercise_weight, where raw 2250 gives 22.5 kg, and
// pool_length, where raw 2500 gives 25 m. In schedule, time_created becomes Unix milliseconds but
// scheduled_time is passed through raw, so the two cannot be compared directly. A serial_number of
// zero means "no value", as its type is UINT32Z.
constexpr FieldProfile kFields[] = {
    // workout (26)
    {26, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {26, 4, "sport", ENUM, 1.0, 0.0, "", ""},
    {26, 5, "capabilities", UINT32Z, 1.0, 0.0, "", ""},
    {26, 6, "num_valid_steps", UINT16, 1.0, 0.0, "", ""},
    {26, 8, "wkt_name", STRING, 1.0, 0.0, "", ""},
    {26, 11, "sub_sport", ENUM, 1.0, 0.0, "", ""},
    {26, 14, "pool_length", UINT16, 100.0, 0.0, "m", "uint16"},
    {26, 15, "pool_length_unit", ENUM, 1.0, 0.0, "", ""},
    {26, 17, "wkt_description", STRING, 1.0, 0.0, "", ""},
    // workout_step (27)
    {27, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {27, 0, "wkt_step_name", STRING, 1.0, 0.0, "", ""},
    {27, 1, "duration_type", ENUM, 1.0, 0.0, "", ""},
    {27, 2, "duration_value", UINT32, 1.0, 0.0, "", ""},
    {27, 3, "target_type", ENUM, 1.0, 0.0, "", ""},
    {27, 4, "target_value", UINT32, 1.0, 0.0, "", ""},
    {27, 5, "custom_target_value_low", UINT32, 1.0, 0.0, "", ""},
    {27, 6, "custom_target_value_high", UINT32, 1.0, 0.0, "", ""},
    {27, 7, "intensity", ENUM, 1.0, 0.0, "", ""},
    {27, 8, "notes", STRING, 1.0, 0.0, "", ""},
    {27, 9, "equipment", ENUM, 1.0, 0.0, "", ""},
    {27, 10, "exercise_category", UINT16, 1.0, 0.0, "", ""},
    {27, 11, "exercise_name", UINT16, 1.0, 0.0, "", ""},
    {27, 12, "exercise_weight", UINT16, 100.0, 0.0, "kg", "uint16"},
    {27, 13, "weight_display_unit", UINT16, 1.0, 0.0, "", ""},
    {27, 19, "secondary_target_type", ENUM, 1.0, 0.0, "", ""},
    {27, 20, "secondary_target_value", UINT32, 1.0, 0.0, "", ""},
    {27, 21, "secondary_custom_target_value_low", UINT32, 1.0, 0.0, "", ""},
    {27, 22, "secondary_custom_target_value_high", UINT32, 1.0, 0.0, "", ""},
    // schedule (28)
    {28, 0, "manufacturer", UINT16, 1.0, 0.0, "", ""},
    {28, 1, "product", UINT16, 1.0, 0.0, "", ""},
    {28, 2, "serial_number", UINT32Z, 1.0, 0.0, "", ""},
    {28, 3, "time_created", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {28, 4, "completed", UINT8, 1.0, 0.0, "", ""},
    {28, 5, "type", ENUM, 1.0, 0.0, "", ""},
    {28, 6, "scheduled_time", UINT32, 1.0, 0.0, "", ""},
    // workout_session (158)
    {158, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {158, 0, "sport", ENUM, 1.0, 0.0, "", ""},
    {158, 1, "sub_sport", ENUM, 1.0, 0.0, "", ""},
    {158, 2, "num_valid_steps", UINT16, 1.0, 0.0, "", ""},
    {158, 3, "first_step_index", UINT16, 1.0, 0.0, "", ""},
    {158, 4, "pool_length", UINT16, 100.0, 0.0, "m", "uint16"},
    {158, 5, "pool_length_unit", ENUM, 1.0, 0.0, "", ""},
    // exercise_title (264)
    {264, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {264, 0, "exercise_category", UINT16, 1.0, 0.0, "", ""},
    {264, 1, "exercise_name", UINT16, 1.0, 0.0, "", ""},
    {264, 2, "wkt_step_name", STRING, 1.0, 0.0, "", ""},
};

// A step with duration_type 0 and raw duration_value 300000 reads as duration_time 300; with type
// 1 the same number is a distance of 3000. target_value is selected by two different fields: the
// repeat rows look at duration_type (field 1), the target rows at target_type (field 3). Both
// kinds can match one step, for example duration_type 6 with target_type 0, so row order matters
// to a reader that stops at the first match. Low and high bounds share selectors and scales so
// that a range decodes evenly; change them in pairs. The secondary rows look at field 19.
constexpr SubField kSubFields[] = {
    {27, 2, "duration_time", UINT32, 1000.0, 0.0, 1, {0, 28}},
    {27, 2, "duration_distance", UINT32, 100.0, 0.0, 1, {1}},
    {27, 2, "duration_hr", UINT32, 1.0, 0.0, 1, {2, 3}},
    {27, 2, "duration_calories", UINT32, 1.0, 0.0, 1, {4}},
    {27, 2, "duration_step", UINT32, 1.0, 0.0, 1, {6, 7, 8, 9, 10, 11, 12, 13}},
    {27, 2, "duration_power", UINT32, 1.0, 0.0, 1, {14, 15}},
    {27, 2, "duration_reps", UINT32, 1.0, 0.0, 1, {29}},
    {27, 4, "target_speed_zone", UINT32, 1.0, 0.0, 3, {0}},
    {27, 4, "target_hr_zone", UINT32, 1.0, 0.0, 3, {1}},
    {27, 4, "target_cadence_zone", UINT32, 1.0, 0.0, 3, {3}},
    {27, 4, "target_power_zone", UINT32, 1.0, 0.0, 3, {4}},
    {27, 4, "repeat_steps", UINT32, 1.0, 0.0, 1, {6}},
    {27, 4, "repeat_time", UINT32, 1000.0, 0.0, 1, {7}},
    {27, 4, "repeat_distance", UINT32, 100.0, 0.0, 1, {8}},
    {27, 4, "repeat_calories", UINT32, 1.0, 0.0, 1, {9}},
    {27, 4, "repeat_hr", UINT32, 1.0, 0.0, 1, {10, 11}},
    {27, 4, "repeat_power", UINT32, 1.0, 0.0, 1, {12, 13}},
    {27, 4, "target_stroke_type", ENUM, 1.0, 0.0, 3, {11}},
    {27, 5, "custom_target_speed_low", UINT32, 1000.0, 0.0, 3, {0, 12}},
    {27, 5, "custom_target_heart_rate_low", UINT32, 1.0, 0.0, 3, {1, 13}},
    {27, 5, "custom_target_cadence_low", UINT32, 1.0, 0.0, 3, {3}},
    {27, 5, "custom_target_power_low", UINT32, 1.0, 0.0, 3, {4, 7, 8, 9, 10}},
    {27, 6, "custom_target_speed_high", UINT32, 1000.0, 0.0, 3, {0, 12}},
    {27, 6, "custom_target_heart_rate_high", UINT32, 1.0, 0.0, 3, {1, 13}},
    {27, 6, "custom_target_cadence_high", UINT32, 1.0, 0.0, 3, {3}},
    {27, 6, "custom_target_power_high", UINT32, 1.0, 0.0, 3, {4, 7, 8, 9, 10}},
    {27, 20, "secondary_target_speed_zone", UINT32, 1.0, 0.0, 19, {0}},
    {27, 20, "secondary_target_hr_zone", UINT32, 1.0, 0.0, 19, {1}},
    {27, 20, "secondary_target_cadence_zone", UINT32, 1.0, 0.0, 19, {3}},
    {27, 20, "secondary_target_power_zone", UINT32, 1.0, 0.0, 19, {4}},
    {27, 20, "secondary_target_stroke_type", ENUM, 1.0, 0.0, 19, {11}},
    {27, 21, "secondary_custom_target_speed_low", UINT32, 1000.0, 0.0, 19, {0}},
    {27, 21, "secondary_custom_target_heart_rate_low", UINT32, 1.0, 0.0, 19, {1}},
    {27, 21, "secondary_custom_target_cadence_low", UINT32, 1.0, 0.0, 19, {3}},
    {27, 21, "secondary_custom_target_power_low", UINT32, 1.0, 0.0, 19, {4}},
    {27, 22, "secondary_custom_target_speed_high", UINT32, 1000.0, 0.0, 19, {0}},
    {27, 22, "secondary_custom_target_heart_rate_high", UINT32, 1.0, 0.0, 19, {1}},
    {27, 22, "secondary_custom_target_cadence_high", UINT32, 1.0, 0.0, 19, {3}},
    {27, 22, "secondary_custom_target_power_high", UINT32, 1.0, 0.0, 19, {4}},
    {28, 1, "favero_product", UINT16, 1.0, 0.0, 0, {263}},
    {28, 1, "garmin_product", UINT16, 1.0, 0.0, 0, {1, 15, 13, 89}},
};

} // namespace workout

// A workout step cannot be interpreted from its field rows alone, so the group returned here
// carries the selector rows with them. Both tables use the same message and field numbers, which
// have to stay in step.
RowGroup workoutRows()
{
    // All three tables are named through the workout namespace because the sibling groups use the
    // same identifiers; the qualifier ties the messages, fields and sub-fields to one group.
    return {workout::kMessages, workout::kFields, workout::kSubFields};
}

} // namespace velmora::fit_profile_rows
