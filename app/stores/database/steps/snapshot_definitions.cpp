/*
 * Holds each version's schema as constant tables that refer to one another by position, and hands
 * them out read-only. A lookup starts at snapshotEntityList(), whose numbers index the table
 * definitions; each of those carries the position of its shape and the positions of its columns.
 * In version 36 the first number is 17: the devices table, with shape 43 and columns 131 to 136. A
 * definition that serves several versions is stored once and known by its position, so inserting,
 * removing or reordering entries would shift the references to all that follow, while appending
 * leaves the old ones valid.
 */
#include "stores/database/steps/snapshot_definitions.h"

// The relational store's schema as each version from 5 to 36 declared it. Frozen: a released
// version's tables never change here; a new version adds its own definitions.

namespace velmora {

namespace {

using K = SnapshotValueKind;

// Column definitions: name, value kind, nullable, default constraints, autoincrement,
// custom constraints, default value. Versions 5-27 use the first form, 28-36 the custom text.
const SnapshotColumnDefinition kColumnDefinitions[] = {
    {"id", K::String, false, nullptr, false, nullptr, nullptr}, // 0
    {"type", K::String, false, nullptr, false, nullptr, nullptr}, // 1
    {"integration", K::String, false, nullptr, false, nullptr, nullptr}, // 2
    {"start_time", K::DateTime, true, nullptr, false, nullptr, nullptr}, // 3
    {"start_time_utc_offset", K::Int, true, nullptr, false, nullptr, nullptr}, // 4
    {"end_time", K::DateTime, true, nullptr, false, nullptr, nullptr}, // 5
    {"notes", K::String, true, nullptr, false, nullptr, nullptr}, // 6
    {"trigger_method", K::String, true, nullptr, false, nullptr, nullptr}, // 7
    {"duration_seconds", K::Int, true, nullptr, false, nullptr, nullptr}, // 8
    {"calories_total", K::Int, true, nullptr, false, nullptr, nullptr}, // 9
    {"total_distance", K::Double, true, nullptr, false, nullptr, nullptr}, // 10
    {"pace_average", K::Double, true, nullptr, false, nullptr, nullptr}, // 11
    {"altitude_average", K::Double, true, nullptr, false, nullptr, nullptr}, // 12
    {"altitude_max", K::Double, true, nullptr, false, nullptr, nullptr}, // 13
    {"altitude_min", K::Double, true, nullptr, false, nullptr, nullptr}, // 14
    {"ascent_total", K::Double, true, nullptr, false, nullptr, nullptr}, // 15
    {"descent_total", K::Double, true, nullptr, false, nullptr, nullptr}, // 16
    {"cadence_average", K::Double, true, nullptr, false, nullptr, nullptr}, // 17
    {"cadence_max", K::Double, true, nullptr, false, nullptr, nullptr}, // 18
    {"speed_max", K::Double, true, nullptr, false, nullptr, nullptr}, // 19
    {"speed_avg", K::Double, true, nullptr, false, nullptr, nullptr}, // 20
    {"power_average", K::Double, true, nullptr, false, nullptr, nullptr}, // 21
    {"power_max", K::Double, true, nullptr, false, nullptr, nullptr}, // 22
    {"steps_total", K::Int, true, nullptr, false, nullptr, nullptr}, // 23
    {"hr_average", K::Int, true, nullptr, false, nullptr, nullptr}, // 24
    {"hr_max", K::Int, true, nullptr, false, nullptr, nullptr}, // 25
    {"device_id", K::Int, false, "REFERENCES devices (id)", false, nullptr, nullptr}, // 26
    {"polar_cardio_load", K::Double, true, nullptr, false, nullptr, nullptr}, // 27
    {"polar_muscle_load", K::Double, true, nullptr, false, nullptr, nullptr}, // 28
    {"polar_perceived_load", K::Double, true, nullptr, false, nullptr, nullptr}, // 29
    {"polar_rpe", K::Int, true, nullptr, false, nullptr, nullptr}, // 30
    {"polar_cardio_load_interpretation", K::String, true, nullptr, false, nullptr, nullptr}, // 31
    {"polar_muscle_load_interpretation", K::String, true, nullptr, false, nullptr, nullptr}, // 32
    {"polar_perceived_load_interpretation", K::String, true, nullptr, false, nullptr,
        nullptr}, // 33
    {"user_rpe", K::String, true, nullptr, false, nullptr, nullptr}, // 34
    {"protein_percentage", K::Double, true, nullptr, false, nullptr, nullptr}, // 35
    {"fat_percentage", K::Double, true, nullptr, false, nullptr, nullptr}, // 36
    {"carbs_percentage", K::Double, true, nullptr, false, nullptr, nullptr}, // 37
    {"running_index", K::Int, true, nullptr, false, nullptr, nullptr}, // 38
    {"hr_zone1", K::Int, true, nullptr, false, nullptr, nullptr}, // 39
    {"hr_zone2", K::Int, true, nullptr, false, nullptr, nullptr}, // 40
    {"hr_zone3", K::Int, true, nullptr, false, nullptr, nullptr}, // 41
    {"hr_zone4", K::Int, true, nullptr, false, nullptr, nullptr}, // 42
    {"hr_zone5", K::Int, true, nullptr, false, nullptr, nullptr}, // 43
    {"hr_zone6", K::Int, true, nullptr, false, nullptr, nullptr}, // 44
    {"hr_zone7", K::Int, true, nullptr, false, nullptr, nullptr}, // 45
    {"hr_zone8", K::Int, true, nullptr, false, nullptr, nullptr}, // 46
    {"exercise_load", K::Double, true, nullptr, false, nullptr, nullptr}, // 47
    {"primary_benefit", K::String, true, nullptr, false, nullptr, nullptr}, // 48
    {"anaerobic_training_effect", K::Double, true, nullptr, false, nullptr, nullptr}, // 49
    {"aerobic_training_effect", K::Double, true, nullptr, false, nullptr, nullptr}, // 50
    {"day", K::String, true, nullptr, false, nullptr, nullptr}, // 51
    {"id", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 52
    {"type", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 53
    {"integration", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 54
    {"day", K::String, true, nullptr, false, "NULL", nullptr}, // 55
    {"start_time", K::Int, true, nullptr, false, "NULL", nullptr}, // 56
    {"start_time_utc_offset", K::Int, true, nullptr, false, "NULL", nullptr}, // 57
    {"end_time", K::Int, true, nullptr, false, "NULL", nullptr}, // 58
    {"notes", K::String, true, nullptr, false, "NULL", nullptr}, // 59
    {"trigger_method", K::String, true, nullptr, false, "NULL", nullptr}, // 60
    {"duration_seconds", K::Int, true, nullptr, false, "NULL", nullptr}, // 61
    {"calories_total", K::Int, true, nullptr, false, "NULL", nullptr}, // 62
    {"total_distance", K::Double, true, nullptr, false, "NULL", nullptr}, // 63
    {"pace_average", K::Double, true, nullptr, false, "NULL", nullptr}, // 64
    {"altitude_average", K::Double, true, nullptr, false, "NULL", nullptr}, // 65
    {"altitude_max", K::Double, true, nullptr, false, "NULL", nullptr}, // 66
    {"altitude_min", K::Double, true, nullptr, false, "NULL", nullptr}, // 67
    {"ascent_total", K::Double, true, nullptr, false, "NULL", nullptr}, // 68
    {"descent_total", K::Double, true, nullptr, false, "NULL", nullptr}, // 69
    {"cadence_average", K::Double, true, nullptr, false, "NULL", nullptr}, // 70
    {"cadence_max", K::Double, true, nullptr, false, "NULL", nullptr}, // 71
    {"speed_max", K::Double, true, nullptr, false, "NULL", nullptr}, // 72
    {"speed_avg", K::Double, true, nullptr, false, "NULL", nullptr}, // 73
    {"power_average", K::Double, true, nullptr, false, "NULL", nullptr}, // 74
    {"power_max", K::Double, true, nullptr, false, "NULL", nullptr}, // 75
    {"steps_total", K::Int, true, nullptr, false, "NULL", nullptr}, // 76
    {"hr_average", K::Int, true, nullptr, false, "NULL", nullptr}, // 77
    {"hr_max", K::Int, true, nullptr, false, "NULL", nullptr}, // 78
    {"device_id", K::Int, false, nullptr, false, "NOT NULL REFERENCES devices(id)", nullptr}, // 79
    {"polar_cardio_load", K::Double, true, nullptr, false, "NULL", nullptr}, // 80
    {"polar_muscle_load", K::Double, true, nullptr, false, "NULL", nullptr}, // 81
    {"polar_perceived_load", K::Double, true, nullptr, false, "NULL", nullptr}, // 82
    {"polar_rpe", K::Int, true, nullptr, false, "NULL", nullptr}, // 83
    {"polar_cardio_load_interpretation", K::String, true, nullptr, false, "NULL", nullptr}, // 84
    {"polar_muscle_load_interpretation", K::String, true, nullptr, false, "NULL", nullptr}, // 85
    {"polar_perceived_load_interpretation", K::String, true, nullptr, false, "NULL", nullptr}, // 86
    {"user_rpe", K::String, true, nullptr, false, "NULL", nullptr}, // 87
    {"exercise_load", K::Double, true, nullptr, false, "NULL", nullptr}, // 88
    {"primary_benefit", K::String, true, nullptr, false, "NULL", nullptr}, // 89
    {"anaerobic_training_effect", K::Double, true, nullptr, false, "NULL", nullptr}, // 90
    {"aerobic_training_effect", K::Double, true, nullptr, false, "NULL", nullptr}, // 91
    {"vo2_max", K::Double, true, nullptr, false, "NULL", nullptr}, // 92
    {"protein_percentage", K::Double, true, nullptr, false, "NULL", nullptr}, // 93
    {"fat_percentage", K::Double, true, nullptr, false, "NULL", nullptr}, // 94
    {"carbs_percentage", K::Double, true, nullptr, false, "NULL", nullptr}, // 95
    {"running_index", K::Int, true, nullptr, false, "NULL", nullptr}, // 96
    {"hr_zone1", K::Int, true, nullptr, false, "NULL", nullptr}, // 97
    {"hr_zone2", K::Int, true, nullptr, false, "NULL", nullptr}, // 98
    {"hr_zone3", K::Int, true, nullptr, false, "NULL", nullptr}, // 99
    {"hr_zone4", K::Int, true, nullptr, false, "NULL", nullptr}, // 100
    {"hr_zone5", K::Int, true, nullptr, false, "NULL", nullptr}, // 101
    {"hr_zone6", K::Int, true, nullptr, false, "NULL", nullptr}, // 102
    {"hr_zone7", K::Int, true, nullptr, false, "NULL", nullptr}, // 103
    {"hr_zone8", K::Int, true, nullptr, false, "NULL", nullptr}, // 104
    {"hr_pace_factor", K::Double, true, nullptr, false, "NULL", nullptr}, // 105
    {"hr_power_factor", K::Double, true, nullptr, false, "NULL", nullptr}, // 106
    {"decoupling", K::Double, true, nullptr, false, "NULL", nullptr}, // 107
    {"running_economy", K::Double, true, nullptr, false, "NULL", nullptr}, // 108
    {"strides_total", K::Int, true, nullptr, false, "NULL", nullptr}, // 109
    {"stride_length_average", K::Double, true, nullptr, false, "NULL", nullptr}, // 110
    {"session_id", K::String, false, nullptr, false, nullptr, nullptr}, // 111
    {"session_id", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 112
    {"sub_session_id", K::String, false, nullptr, false, nullptr, nullptr}, // 113
    {"altitude_samples", K::String, true, nullptr, false, nullptr, nullptr}, // 114
    {"position_samples", K::String, true, nullptr, false, nullptr, nullptr}, // 115
    {"distance_samples", K::String, true, nullptr, false, nullptr, nullptr}, // 116
    {"speed_samples", K::String, true, nullptr, false, nullptr, nullptr}, // 117
    {"cadence_samples", K::String, true, nullptr, false, nullptr, nullptr}, // 118
    {"power_samples", K::String, true, nullptr, false, nullptr, nullptr}, // 119
    {"hr_samples", K::String, true, nullptr, false, nullptr, nullptr}, // 120
    {"type", K::String, true, nullptr, false, nullptr, nullptr}, // 121
    {"rr_samples", K::String, true, nullptr, false, nullptr, nullptr}, // 122
    {"sub_session_id", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 123
    {"type", K::String, true, nullptr, false, "NULL", nullptr}, // 124
    {"id", K::Int, false, "PRIMARY KEY AUTOINCREMENT", true, nullptr, nullptr}, // 125
    {"serial_number", K::String, false, nullptr, false, nullptr, nullptr}, // 126
    {"manufacturer", K::String, false, nullptr, false, nullptr, nullptr}, // 127
    {"product", K::String, false, nullptr, false, nullptr, nullptr}, // 128
    {"device_type", K::String, false, nullptr, false, nullptr, nullptr}, // 129
    {"manufacturer_id", K::String, true, nullptr, false, nullptr, nullptr}, // 130
    {"id", K::Int, false, nullptr, true, "NOT NULL PRIMARY KEY AUTOINCREMENT", nullptr}, // 131
    {"serial_number", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 132
    {"manufacturer_id", K::String, true, nullptr, false, "NULL", nullptr}, // 133
    {"manufacturer", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 134
    {"product", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 135
    {"device_type", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 136
    {"session_id", K::String, false, "REFERENCES training_sessions (id) ON DELETE CASCADE", false,
        nullptr, nullptr}, // 137
    {"device_role", K::String, false, nullptr, false, nullptr, nullptr}, // 138
    {"source_device_name", K::String, true, nullptr, false, nullptr, nullptr}, // 139
    {"source_device_serial", K::String, true, nullptr, false, nullptr, nullptr}, // 140
    {"session_id", K::String, false, nullptr, false,
        "NOT NULL REFERENCES training_sessions(id)ON DELETE CASCADE", nullptr}, // 141
    {"device_role", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 142
    {"source_device_name", K::String, true, nullptr, false, "NULL", nullptr}, // 143
    {"source_device_serial", K::String, true, nullptr, false, "NULL", nullptr}, // 144
    {"name", K::String, false, nullptr, false, nullptr, nullptr}, // 145
    {"time", K::String, false, nullptr, false, nullptr, nullptr}, // 146
    {"track_points", K::String, false, nullptr, false, nullptr, nullptr}, // 147
    {"abstract_tag_id", K::String, false, nullptr, false, nullptr, nullptr}, // 148
    {"start_time", K::DateTime, false, nullptr, false, nullptr, nullptr}, // 149
    {"end_time", K::DateTime, false, nullptr, false, nullptr, nullptr}, // 150
    {"start_day", K::DateTime, false, nullptr, false, nullptr, nullptr}, // 151
    {"end_day", K::DateTime, false, nullptr, false, nullptr, nullptr}, // 152
    {"comment", K::String, true, nullptr, false, nullptr, nullptr}, // 153
    {"session_id", K::String, true, nullptr, false, nullptr, nullptr}, // 154
    {"abstract_tag_id", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 155
    {"start_time", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 156
    {"end_time", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 157
    {"start_day", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 158
    {"end_day", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 159
    {"session_id", K::String, true, nullptr, false, "NULL", nullptr}, // 160
    {"comment", K::String, true, nullptr, false, "NULL", nullptr}, // 161
    {"tag_type_code", K::String, false, nullptr, false, nullptr, nullptr}, // 162
    {"custom_name", K::String, true, nullptr, false, nullptr, nullptr}, // 163
    {"color", K::String, false, nullptr, false, nullptr, nullptr}, // 164
    {"tag_type_code", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 165
    {"custom_name", K::String, true, nullptr, false, "NULL", nullptr}, // 166
    {"color", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 167
    {"template_id", K::String, false, nullptr, false, nullptr, nullptr}, // 168
    {"abstract_tag_id", K::String, false, "REFERENCES abstract_tags (id)", false, nullptr,
        nullptr}, // 169
    {"created_date", K::DateTime, false, nullptr, false, nullptr, nullptr}, // 170
    {"template_id", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 171
    {"abstract_tag_id", K::String, false, nullptr, false, "NOT NULL REFERENCES abstract_tags(id)",
        nullptr}, // 172
    {"created_date", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 173
    {"planned_session_id", K::String, false, nullptr, false, nullptr, nullptr}, // 174
    {"training_session_id", K::String, false, nullptr, false, nullptr, nullptr}, // 175
    {"link_type", K::Int, false, nullptr, false, nullptr, nullptr}, // 176
    {"planned_session_id", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 177
    {"training_session_id", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 178
    {"link_type", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 179
    {"datetime", K::DateTime, false, nullptr, false, nullptr, nullptr}, // 180
    {"metric_name", K::String, false, nullptr, false, nullptr, nullptr}, // 181
    {"value", K::String, false, nullptr, false, nullptr, nullptr}, // 182
    {"training_session_id", K::String, true, nullptr, false, nullptr, nullptr}, // 183
    {"datetime", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 184
    {"metric_name", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 185
    {"value", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 186
    {"training_session_id", K::String, true, nullptr, false, "NULL", nullptr}, // 187
    {"name", K::String, false, "UNIQUE", false, nullptr, nullptr}, // 188
    {"name", K::String, false, nullptr, false, "NOT NULL UNIQUE", nullptr}, // 189
    {"timestamp", K::DateTime, false, nullptr, false, nullptr, nullptr}, // 190
    {"value", K::Double, false, nullptr, false, nullptr, nullptr}, // 191
    {"type", K::Int, false, nullptr, false, nullptr, nullptr}, // 192
    {"integration", K::Int, false, nullptr, false, nullptr, nullptr}, // 193
    {"summary_id", K::String, false, nullptr, false, nullptr, nullptr}, // 194
    {"calendar_date", K::String, false, nullptr, false, nullptr, nullptr}, // 195
    {"duration_in_seconds", K::Int, false, nullptr, false, nullptr, nullptr}, // 196
    {"total_nap_duration_in_seconds", K::Int, false, nullptr, false, nullptr, nullptr}, // 197
    {"start_time_offset_in_seconds", K::Int, false, nullptr, false, nullptr, nullptr}, // 198
    {"unmeasurable_sleep_in_seconds", K::Int, false, nullptr, false, nullptr, nullptr}, // 199
    {"deep_sleep_duration_in_seconds", K::Int, false, nullptr, false, nullptr, nullptr}, // 200
    {"light_sleep_duration_in_seconds", K::Int, false, nullptr, false, nullptr, nullptr}, // 201
    {"rem_sleep_in_seconds", K::Int, false, nullptr, false, nullptr, nullptr}, // 202
    {"awake_duration_in_seconds", K::Int, false, nullptr, false, nullptr, nullptr}, // 203
    {"sleep_levels_map", K::String, false, nullptr, false, nullptr, nullptr}, // 204
    {"validation", K::String, false, nullptr, false, nullptr, nullptr}, // 205
    {"time_offset_sleep_spo2", K::String, true, nullptr, false, nullptr, nullptr}, // 206
    {"time_offset_sleep_respiration", K::String, true, nullptr, false, nullptr, nullptr}, // 207
    {"overall_sleep_score_value", K::Int, true, nullptr, false, nullptr, nullptr}, // 208
    {"overall_sleep_score_qualifier", K::String, true, nullptr, false, nullptr, nullptr}, // 209
    {"sleep_score", K::Int, true, nullptr, false, nullptr, nullptr}, // 210
    {"sleep_score_duration", K::String, true, nullptr, false, nullptr, nullptr}, // 211
    {"sleep_score_stress", K::String, true, nullptr, false, nullptr, nullptr}, // 212
    {"sleep_score_awake_count", K::String, true, nullptr, false, nullptr, nullptr}, // 213
    {"sleep_score_rem_percentage", K::String, true, nullptr, false, nullptr, nullptr}, // 214
    {"sleep_score_restlessness", K::String, true, nullptr, false, nullptr, nullptr}, // 215
    {"sleep_score_light_percentage", K::String, true, nullptr, false, nullptr, nullptr}, // 216
    {"sleep_score_deep_percentage", K::String, true, nullptr, false, nullptr, nullptr}, // 217
    {"hrv_average", K::Int, true, nullptr, false, nullptr, nullptr}, // 218
    {"hrv_min", K::Int, true, nullptr, false, nullptr, nullptr}, // 219
    {"hrv_max", K::Int, true, nullptr, false, nullptr, nullptr}, // 220
    {"hrv_samples", K::String, true, nullptr, false, nullptr, nullptr}, // 221
    {"stress_average", K::Int, true, nullptr, false, nullptr, nullptr}, // 222
    {"stress_min", K::Int, true, nullptr, false, nullptr, nullptr}, // 223
    {"stress_max", K::Int, true, nullptr, false, nullptr, nullptr}, // 224
    {"stress_samples", K::String, true, nullptr, false, nullptr, nullptr}, // 225
    {"heart_rate_samples", K::String, true, nullptr, false, nullptr, nullptr}, // 226
    {"device_id", K::Int, true, "REFERENCES devices (id)", false, nullptr, nullptr}, // 227
    {"summary_id", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 228
    {"calendar_date", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 229
    {"duration_in_seconds", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 230
    {"total_nap_duration_in_seconds", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 231
    {"start_time_offset_in_seconds", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 232
    {"unmeasurable_sleep_in_seconds", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 233
    {"deep_sleep_duration_in_seconds", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 234
    {"light_sleep_duration_in_seconds", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 235
    {"rem_sleep_in_seconds", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 236
    {"awake_duration_in_seconds", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 237
    {"sleep_levels_map", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 238
    {"validation", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 239
    {"time_offset_sleep_spo2", K::String, true, nullptr, false, "NULL", nullptr}, // 240
    {"time_offset_sleep_respiration", K::String, true, nullptr, false, "NULL", nullptr}, // 241
    {"hrv_average", K::Int, true, nullptr, false, "NULL", nullptr}, // 242
    {"hrv_min", K::Int, true, nullptr, false, "NULL", nullptr}, // 243
    {"hrv_max", K::Int, true, nullptr, false, "NULL", nullptr}, // 244
    {"stress_average", K::Int, true, nullptr, false, "NULL", nullptr}, // 245
    {"stress_min", K::Int, true, nullptr, false, "NULL", nullptr}, // 246
    {"stress_max", K::Int, true, nullptr, false, "NULL", nullptr}, // 247
    {"overall_sleep_score_value", K::Int, true, nullptr, false, "NULL", nullptr}, // 248
    {"overall_sleep_score_qualifier", K::String, true, nullptr, false, "NULL", nullptr}, // 249
    {"sleep_score", K::Int, true, nullptr, false, "NULL", nullptr}, // 250
    {"sleep_score_duration", K::String, true, nullptr, false, "NULL", nullptr}, // 251
    {"sleep_score_stress", K::String, true, nullptr, false, "NULL", nullptr}, // 252
    {"sleep_score_awake_count", K::String, true, nullptr, false, "NULL", nullptr}, // 253
    {"sleep_score_rem_percentage", K::String, true, nullptr, false, "NULL", nullptr}, // 254
    {"sleep_score_restlessness", K::String, true, nullptr, false, "NULL", nullptr}, // 255
    {"sleep_score_light_percentage", K::String, true, nullptr, false, "NULL", nullptr}, // 256
    {"sleep_score_deep_percentage", K::String, true, nullptr, false, "NULL", nullptr}, // 257
    {"device_id", K::Int, true, nullptr, false, "NULL REFERENCES devices(id)", nullptr}, // 258
    {"day", K::DateTime, false, nullptr, false, nullptr, nullptr}, // 259
    {"activity_type", K::String, false, nullptr, false, nullptr, nullptr}, // 260
    {"active_kilocalories", K::Int, false, nullptr, false, nullptr, nullptr}, // 261
    {"bmr_kilocalories", K::Int, false, nullptr, false, nullptr, nullptr}, // 262
    {"steps", K::Int, false, nullptr, false, nullptr, nullptr}, // 263
    {"steps_goal", K::Int, false, nullptr, false, nullptr, nullptr}, // 264
    {"distance_in_meters", K::Double, false, nullptr, false, nullptr, nullptr}, // 265
    {"active_time_in_seconds", K::Int, false, nullptr, false, nullptr, nullptr}, // 266
    {"start_time_in_seconds", K::Int, false, nullptr, false, nullptr, nullptr}, // 267
    {"moderate_intensity_duration_in_seconds", K::Int, false, nullptr, false, nullptr,
        nullptr}, // 268
    {"vigorous_intensity_duration_in_seconds", K::Int, false, nullptr, false, nullptr,
        nullptr}, // 269
    {"floors_climbed", K::Int, false, nullptr, false, nullptr, nullptr}, // 270
    {"floors_climbed_goal", K::Int, false, nullptr, false, nullptr, nullptr}, // 271
    {"min_heart_rate_in_beats_per_minute", K::Int, false, nullptr, false, nullptr, nullptr}, // 272
    {"max_heart_rate_in_beats_per_minute", K::Int, false, nullptr, false, nullptr, nullptr}, // 273
    {"average_heart_rate_in_beats_per_minute", K::Int, false, nullptr, false, nullptr,
        nullptr}, // 274
    {"resting_heart_rate_in_beats_per_minute", K::Int, false, nullptr, false, nullptr,
        nullptr}, // 275
    {"time_offset_heart_rate_samples", K::String, false, nullptr, false, nullptr, nullptr}, // 276
    {"intensity_duration_goal_in_seconds", K::Int, false, nullptr, false, nullptr, nullptr}, // 277
    {"average_stress_level", K::Int, false, nullptr, false, nullptr, nullptr}, // 278
    {"max_stress_level", K::Int, false, nullptr, false, nullptr, nullptr}, // 279
    {"stress_duration_in_seconds", K::Int, false, nullptr, false, nullptr, nullptr}, // 280
    {"rest_stress_duration_in_seconds", K::Int, false, nullptr, false, nullptr, nullptr}, // 281
    {"activity_stress_duration_in_seconds", K::Int, false, nullptr, false, nullptr, nullptr}, // 282
    {"low_stress_duration_in_seconds", K::Int, false, nullptr, false, nullptr, nullptr}, // 283
    {"medium_stress_duration_in_seconds", K::Int, false, nullptr, false, nullptr, nullptr}, // 284
    {"stress_qualifier", K::String, false, nullptr, false, nullptr, nullptr}, // 285
    {"day", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 286
    {"activity_type", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 287
    {"active_kilocalories", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 288
    {"bmr_kilocalories", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 289
    {"steps", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 290
    {"steps_goal", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 291
    {"distance_in_meters", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 292
    {"active_time_in_seconds", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 293
    {"start_time_in_seconds", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 294
    {"floors_climbed", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 295
    {"floors_climbed_goal", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 296
    {"min_heart_rate_in_beats_per_minute", K::Int, false, nullptr, false, "NOT NULL",
        nullptr}, // 297
    {"max_heart_rate_in_beats_per_minute", K::Int, false, nullptr, false, "NOT NULL",
        nullptr}, // 298
    {"average_heart_rate_in_beats_per_minute", K::Int, false, nullptr, false, "NOT NULL",
        nullptr}, // 299
    {"resting_heart_rate_in_beats_per_minute", K::Int, false, nullptr, false, "NOT NULL",
        nullptr}, // 300
    {"time_offset_heart_rate_samples", K::String, false, nullptr, false, "NOT NULL",
        nullptr}, // 301
    {"intensity_duration_goal_in_seconds", K::Int, false, nullptr, false, "NOT NULL",
        nullptr}, // 302
    {"average_stress_level", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 303
    {"max_stress_level", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 304
    {"moderate_intensity_duration_in_seconds", K::Int, false, nullptr, false, "NOT NULL",
        nullptr}, // 305
    {"vigorous_intensity_duration_in_seconds", K::Int, false, nullptr, false, "NOT NULL",
        nullptr}, // 306
    {"stress_duration_in_seconds", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 307
    {"rest_stress_duration_in_seconds", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 308
    {"activity_stress_duration_in_seconds", K::Int, false, nullptr, false, "NOT NULL",
        nullptr}, // 309
    {"low_stress_duration_in_seconds", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 310
    {"medium_stress_duration_in_seconds", K::Int, false, nullptr, false, "NOT NULL",
        nullptr}, // 311
    {"stress_qualifier", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 312
    {"date", K::DateTime, false, nullptr, false, nullptr, nullptr}, // 313
    {"time_offset_stress_level_values", K::String, false, nullptr, false, nullptr, nullptr}, // 314
    {"time_offset_body_battery_values", K::String, false, nullptr, false, nullptr, nullptr}, // 315
    {"date", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 316
    {"time_offset_stress_level_values", K::String, false, nullptr, false, "NOT NULL",
        nullptr}, // 317
    {"time_offset_body_battery_values", K::String, false, nullptr, false, "NOT NULL",
        nullptr}, // 318
    {"average_breath", K::Double, false, nullptr, false, nullptr, nullptr}, // 319
    {"average_heart_rate", K::Double, false, nullptr, false, nullptr, nullptr}, // 320
    {"average_hrv", K::Int, true, nullptr, false, nullptr, nullptr}, // 321
    {"awake_time", K::Int, false, nullptr, false, nullptr, nullptr}, // 322
    {"bedtime_end", K::DateTime, false, nullptr, false, nullptr, nullptr}, // 323
    {"bedtime_start", K::DateTime, false, nullptr, false, nullptr, nullptr}, // 324
    {"day", K::String, false, nullptr, false, nullptr, nullptr}, // 325
    {"deep_sleep_duration", K::Int, false, nullptr, false, nullptr, nullptr}, // 326
    {"efficiency", K::Int, false, nullptr, false, nullptr, nullptr}, // 327
    {"heart_rate_start", K::DateTime, true, nullptr, false, nullptr, nullptr}, // 328
    {"heart_rate", K::String, true, nullptr, false, nullptr, nullptr}, // 329
    {"heart_rate_interval", K::Double, true, nullptr, false, nullptr, nullptr}, // 330
    {"hrv", K::String, true, nullptr, false, nullptr, nullptr}, // 331
    {"hrv_start", K::DateTime, true, nullptr, false, nullptr, nullptr}, // 332
    {"hrv_interval", K::Double, true, nullptr, false, nullptr, nullptr}, // 333
    {"latency", K::Int, false, nullptr, false, nullptr, nullptr}, // 334
    {"light_sleep_duration", K::Int, false, nullptr, false, nullptr, nullptr}, // 335
    {"low_battery_alert", K::Bool, false, "CHECK (\"low_battery_alert\" IN (0, 1))", false, nullptr,
        nullptr}, // 336
    {"lowest_heart_rate", K::Int, true, nullptr, false, nullptr, nullptr}, // 337
    {"movement30_sec", K::String, false, nullptr, false, nullptr, nullptr}, // 338
    {"period", K::Int, true, nullptr, false, nullptr, nullptr}, // 339
    {"readiness_score", K::Int, true, nullptr, false, nullptr, nullptr}, // 340
    {"readiness_score_activity_balance", K::Int, true, nullptr, false, nullptr, nullptr}, // 341
    {"readiness_score_body_temperature", K::Int, true, nullptr, false, nullptr, nullptr}, // 342
    {"readiness_score_hrv_balance", K::Int, true, nullptr, false, nullptr, nullptr}, // 343
    {"readiness_score_previous_day_activity", K::Int, true, nullptr, false, nullptr,
        nullptr}, // 344
    {"readiness_score_previous_night", K::Int, true, nullptr, false, nullptr, nullptr}, // 345
    {"readiness_score_recovery_index", K::Int, true, nullptr, false, nullptr, nullptr}, // 346
    {"readiness_score_resting_heart_rate", K::Int, true, nullptr, false, nullptr, nullptr}, // 347
    {"readiness_score_sleep_balance", K::Int, true, nullptr, false, nullptr, nullptr}, // 348
    {"sleep_score_deep_sleep", K::Int, true, nullptr, false, nullptr, nullptr}, // 349
    {"sleep_score_efficiency", K::Int, true, nullptr, false, nullptr, nullptr}, // 350
    {"sleep_score_latency", K::Int, true, nullptr, false, nullptr, nullptr}, // 351
    {"sleep_score_rem_sleep", K::Int, true, nullptr, false, nullptr, nullptr}, // 352
    {"sleep_score_restfulness", K::Int, true, nullptr, false, nullptr, nullptr}, // 353
    {"sleep_score_timing", K::Int, true, nullptr, false, nullptr, nullptr}, // 354
    {"sleep_score_total_sleep", K::Int, true, nullptr, false, nullptr, nullptr}, // 355
    {"temperature_deviation", K::Double, true, nullptr, false, nullptr, nullptr}, // 356
    {"temperature_trend_deviation", K::Double, true, nullptr, false, nullptr, nullptr}, // 357
    {"readiness_score_delta", K::Int, true, nullptr, false, nullptr, nullptr}, // 358
    {"rem_sleep_duration", K::Int, false, nullptr, false, nullptr, nullptr}, // 359
    {"restless_periods", K::Int, false, nullptr, false, nullptr, nullptr}, // 360
    {"sleep_phase5_min", K::String, false, nullptr, false, nullptr, nullptr}, // 361
    {"sleep_score_delta", K::Int, true, nullptr, false, nullptr, nullptr}, // 362
    {"time_in_bed", K::Int, false, nullptr, false, nullptr, nullptr}, // 363
    {"total_sleep_duration", K::Int, false, nullptr, false, nullptr, nullptr}, // 364
    {"min_heart_rate", K::Double, true, nullptr, false, nullptr, nullptr}, // 365
    {"max_heart_rate", K::Double, true, nullptr, false, nullptr, nullptr}, // 366
    {"min_hrv", K::Int, true, nullptr, false, nullptr, nullptr}, // 367
    {"max_hrv", K::Int, true, nullptr, false, nullptr, nullptr}, // 368
    {"average_breath", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 369
    {"average_heart_rate", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 370
    {"min_heart_rate", K::Double, true, nullptr, false, "NULL", nullptr}, // 371
    {"max_heart_rate", K::Double, true, nullptr, false, "NULL", nullptr}, // 372
    {"average_hrv", K::Int, true, nullptr, false, "NULL", nullptr}, // 373
    {"min_hrv", K::Int, true, nullptr, false, "NULL", nullptr}, // 374
    {"max_hrv", K::Int, true, nullptr, false, "NULL", nullptr}, // 375
    {"awake_time", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 376
    {"bedtime_end", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 377
    {"bedtime_start", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 378
    {"day", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 379
    {"deep_sleep_duration", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 380
    {"efficiency", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 381
    {"latency", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 382
    {"light_sleep_duration", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 383
    {"low_battery_alert", K::Int, false, nullptr, false,
        "NOT NULL CHECK (low_battery_alert IN (0, 1))", nullptr}, // 384
    {"lowest_heart_rate", K::Int, true, nullptr, false, "NULL", nullptr}, // 385
    {"period", K::Int, true, nullptr, false, "NULL", nullptr}, // 386
    {"readiness_score", K::Int, true, nullptr, false, "NULL", nullptr}, // 387
    {"readiness_score_activity_balance", K::Int, true, nullptr, false, "NULL", nullptr}, // 388
    {"readiness_score_body_temperature", K::Int, true, nullptr, false, "NULL", nullptr}, // 389
    {"readiness_score_hrv_balance", K::Int, true, nullptr, false, "NULL", nullptr}, // 390
    {"readiness_score_previous_day_activity", K::Int, true, nullptr, false, "NULL", nullptr}, // 391
    {"readiness_score_previous_night", K::Int, true, nullptr, false, "NULL", nullptr}, // 392
    {"readiness_score_recovery_index", K::Int, true, nullptr, false, "NULL", nullptr}, // 393
    {"readiness_score_resting_heart_rate", K::Int, true, nullptr, false, "NULL", nullptr}, // 394
    {"readiness_score_sleep_balance", K::Int, true, nullptr, false, "NULL", nullptr}, // 395
    {"sleep_score_deep_sleep", K::Int, true, nullptr, false, "NULL", nullptr}, // 396
    {"sleep_score_efficiency", K::Int, true, nullptr, false, "NULL", nullptr}, // 397
    {"sleep_score_latency", K::Int, true, nullptr, false, "NULL", nullptr}, // 398
    {"sleep_score_rem_sleep", K::Int, true, nullptr, false, "NULL", nullptr}, // 399
    {"sleep_score_restfulness", K::Int, true, nullptr, false, "NULL", nullptr}, // 400
    {"sleep_score_timing", K::Int, true, nullptr, false, "NULL", nullptr}, // 401
    {"sleep_score_total_sleep", K::Int, true, nullptr, false, "NULL", nullptr}, // 402
    {"temperature_deviation", K::Double, true, nullptr, false, "NULL", nullptr}, // 403
    {"temperature_trend_deviation", K::Double, true, nullptr, false, "NULL", nullptr}, // 404
    {"readiness_score_delta", K::Int, true, nullptr, false, "NULL", nullptr}, // 405
    {"rem_sleep_duration", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 406
    {"restless_periods", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 407
    {"sleep_phase5_min", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 408
    {"sleep_score_delta", K::Int, true, nullptr, false, "NULL", nullptr}, // 409
    {"time_in_bed", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 410
    {"total_sleep_duration", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 411
    {"sedentary_met_minutes", K::Int, false, nullptr, false, nullptr, nullptr}, // 412
    {"resting_time", K::Int, false, nullptr, false, nullptr, nullptr}, // 413
    {"non_wear_time", K::Int, false, nullptr, false, nullptr, nullptr}, // 414
    {"meters_to_target", K::Int, false, nullptr, false, nullptr, nullptr}, // 415
    {"medium_activity_time", K::Int, false, nullptr, false, nullptr, nullptr}, // 416
    {"medium_activity_met_minutes", K::Int, false, nullptr, false, nullptr, nullptr}, // 417
    {"high_activity_met_minutes", K::Int, false, nullptr, false, nullptr, nullptr}, // 418
    {"high_activity_time", K::Int, false, nullptr, false, nullptr, nullptr}, // 419
    {"low_activity_time", K::Int, false, nullptr, false, nullptr, nullptr}, // 420
    {"low_activity_met_minutes", K::Int, false, nullptr, false, nullptr, nullptr}, // 421
    {"inactivity_alerts", K::Int, false, nullptr, false, nullptr, nullptr}, // 422
    {"equivalent_walking_distance_meters", K::Int, false, nullptr, false, nullptr, nullptr}, // 423
    {"target_meters", K::Int, false, nullptr, false, nullptr, nullptr}, // 424
    {"average_met_minutes", K::Double, false, nullptr, false, nullptr, nullptr}, // 425
    {"score", K::Int, false, nullptr, false, nullptr, nullptr}, // 426
    {"active_calories", K::Int, false, nullptr, false, nullptr, nullptr}, // 427
    {"target_calories", K::Int, false, nullptr, false, nullptr, nullptr}, // 428
    {"total_calories", K::Int, false, nullptr, false, nullptr, nullptr}, // 429
    {"sedentary_time", K::Int, false, nullptr, false, nullptr, nullptr}, // 430
    {"contribution_meet_daily_targets", K::Int, false, nullptr, false, nullptr, nullptr}, // 431
    {"contribution_move_every_hour", K::Int, false, nullptr, false, nullptr, nullptr}, // 432
    {"contribution_recovery_time", K::Int, false, nullptr, false, nullptr, nullptr}, // 433
    {"contribution_stay_active", K::Int, false, nullptr, false, nullptr, nullptr}, // 434
    {"contribution_training_frequency", K::Int, false, nullptr, false, nullptr, nullptr}, // 435
    {"contribution_training_volume", K::Int, false, nullptr, false, nullptr, nullptr}, // 436
    {"class5min", K::String, false, nullptr, false, nullptr, nullptr}, // 437
    {"met_samples", K::String, false, nullptr, false, nullptr, nullptr}, // 438
    {"met_sample_interval", K::Double, false, nullptr, false, nullptr, nullptr}, // 439
    {"met_sample_time_stamp", K::DateTime, false, nullptr, false, nullptr, nullptr}, // 440
    {"average_heart_rate", K::Int, true, nullptr, false, nullptr, nullptr}, // 441
    {"max_heart_rate", K::Int, true, nullptr, false, nullptr, nullptr}, // 442
    {"min_heart_rate", K::Int, true, nullptr, false, nullptr, nullptr}, // 443
    {"sedentary_met_minutes", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 444
    {"resting_time", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 445
    {"non_wear_time", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 446
    {"meters_to_target", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 447
    {"medium_activity_time", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 448
    {"medium_activity_met_minutes", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 449
    {"high_activity_met_minutes", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 450
    {"high_activity_time", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 451
    {"low_activity_time", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 452
    {"low_activity_met_minutes", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 453
    {"inactivity_alerts", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 454
    {"equivalent_walking_distance_meters", K::Int, false, nullptr, false, "NOT NULL",
        nullptr}, // 455
    {"target_meters", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 456
    {"average_met_minutes", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 457
    {"score", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 458
    {"active_calories", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 459
    {"target_calories", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 460
    {"total_calories", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 461
    {"sedentary_time", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 462
    {"contribution_meet_daily_targets", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 463
    {"contribution_move_every_hour", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 464
    {"contribution_recovery_time", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 465
    {"contribution_stay_active", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 466
    {"contribution_training_frequency", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 467
    {"contribution_training_volume", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 468
    {"average_heart_rate", K::Int, true, nullptr, false, "NULL", nullptr}, // 469
    {"max_heart_rate", K::Int, true, nullptr, false, "NULL", nullptr}, // 470
    {"min_heart_rate", K::Int, true, nullptr, false, "NULL", nullptr}, // 471
    {"class5min", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 472
    {"met_samples", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 473
    {"met_sample_interval", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 474
    {"met_sample_time_stamp", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 475
    {"stress_high", K::Double, false, nullptr, false, nullptr, nullptr}, // 476
    {"recovery_high", K::Double, false, nullptr, false, nullptr, nullptr}, // 477
    {"day_summary", K::String, false, nullptr, false, nullptr, nullptr}, // 478
    {"contributor_sleep_recovery", K::Double, false, nullptr, false, nullptr, nullptr}, // 479
    {"contributor_daytime_recovery", K::Double, false, nullptr, false, nullptr, nullptr}, // 480
    {"stress", K::Double, false, nullptr, false, nullptr, nullptr}, // 481
    {"level", K::String, false, nullptr, false, nullptr, nullptr}, // 482
    {"stress_high", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 483
    {"recovery_high", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 484
    {"day_summary", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 485
    {"contributor_sleep_recovery", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 486
    {"contributor_daytime_recovery", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 487
    {"stress", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 488
    {"level", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 489
    {"timestamp", K::DateTime, true, nullptr, false, nullptr, nullptr}, // 490
    {"cardiovascular_age", K::Double, true, nullptr, false, nullptr, nullptr}, // 491
    {"vo2_max", K::Double, true, nullptr, false, nullptr, nullptr}, // 492
    {"spo2_percentage", K::Double, true, nullptr, false, nullptr, nullptr}, // 493
    {"breathing_disturbance_index", K::Double, true, nullptr, false, nullptr, nullptr}, // 494
    {"timestamp", K::Int, false, nullptr, false, "NULL", nullptr}, // 495
    {"cardiovascular_age", K::Double, true, nullptr, false, "NULL", nullptr}, // 496
    {"spo2_percentage", K::Double, true, nullptr, false, "NULL", nullptr}, // 497
    {"breathing_disturbance_index", K::Double, true, nullptr, false, "NULL", nullptr}, // 498
    {"sleep_secs", K::Int, true, nullptr, false, "NULL", nullptr}, // 499
    {"sleep_score", K::Double, true, nullptr, false, "NULL", nullptr}, // 500
    {"sleep_quality", K::Int, true, nullptr, false, "NULL", nullptr}, // 501
    {"avg_sleeping_h_r", K::Double, true, nullptr, false, "NULL", nullptr}, // 502
    {"readiness", K::Double, true, nullptr, false, "NULL", nullptr}, // 503
    {"synced_at", K::Int, false, nullptr, false,
        "NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))",
        "CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)"}, // 504
    {"stress", K::Int, true, nullptr, false, "NULL", nullptr}, // 505
    {"fatigue", K::Int, true, nullptr, false, "NULL", nullptr}, // 506
    {"soreness", K::Int, true, nullptr, false, "NULL", nullptr}, // 507
    {"mood", K::String, true, nullptr, false, "NULL", nullptr}, // 508
    {"hrv", K::Double, true, nullptr, false, "NULL", nullptr}, // 509
    {"rhr", K::Double, true, nullptr, false, "NULL", nullptr}, // 510
    {"vo2max", K::Double, true, nullptr, false, "NULL", nullptr}, // 511
    {"hrv_sdnn", K::Double, true, nullptr, false, "NULL", nullptr}, // 512
    {"sp_o2", K::Double, true, nullptr, false, "NULL", nullptr}, // 513
    {"steps", K::Int, true, nullptr, false, "NULL", nullptr}, // 514
    {"date", K::String, false, nullptr, false, nullptr, nullptr}, // 515
    {"device_id", K::String, false, nullptr, false, nullptr, nullptr}, // 516
    {"continuity", K::Double, false, nullptr, false, nullptr, nullptr}, // 517
    {"continuity_class", K::Int, false, nullptr, false, nullptr, nullptr}, // 518
    {"light_sleep", K::Int, false, nullptr, false, nullptr, nullptr}, // 519
    {"deep_sleep", K::Int, false, nullptr, false, nullptr, nullptr}, // 520
    {"rem_sleep", K::Int, false, nullptr, false, nullptr, nullptr}, // 521
    {"unrecognized_sleep", K::Int, false, nullptr, false, nullptr, nullptr}, // 522
    {"sleep_score", K::Int, false, nullptr, false, nullptr, nullptr}, // 523
    {"total_interruption_duration", K::Int, false, nullptr, false, nullptr, nullptr}, // 524
    {"short_interruption_duration", K::Int, false, nullptr, false, nullptr, nullptr}, // 525
    {"long_interruption_duration", K::Int, false, nullptr, false, nullptr, nullptr}, // 526
    {"sleep_charde", K::Int, false, nullptr, false, nullptr, nullptr}, // 527
    {"sleep_goal", K::Int, false, nullptr, false, nullptr, nullptr}, // 528
    {"sleep_rating", K::Int, true, nullptr, false, nullptr, nullptr}, // 529
    {"sleep_cycles", K::Int, true, nullptr, false, nullptr, nullptr}, // 530
    {"group_duration_score", K::Double, true, nullptr, false, nullptr, nullptr}, // 531
    {"group_solidity_score", K::Double, true, nullptr, false, nullptr, nullptr}, // 532
    {"group_regeneration_score", K::Double, true, nullptr, false, nullptr, nullptr}, // 533
    {"hypnogram", K::String, true, nullptr, false, nullptr, nullptr}, // 534
    {"heart_rate_avg", K::Int, true, nullptr, false, nullptr, nullptr}, // 535
    {"beat_to_beat_avg", K::Int, true, nullptr, false, nullptr, nullptr}, // 536
    {"hrv_avg", K::Int, true, nullptr, false, nullptr, nullptr}, // 537
    {"breathing_rate_avg", K::Double, true, nullptr, false, nullptr, nullptr}, // 538
    {"nightly_recharge_status", K::Int, true, nullptr, false, nullptr, nullptr}, // 539
    {"ans_charge", K::Double, true, nullptr, false, nullptr, nullptr}, // 540
    {"ans_charge_status", K::Int, true, nullptr, false, nullptr, nullptr}, // 541
    {"breathing_samples", K::String, true, nullptr, false, nullptr, nullptr}, // 542
    {"heart_rate_min", K::Int, true, nullptr, false, nullptr, nullptr}, // 543
    {"heart_rate_max", K::Int, true, nullptr, false, nullptr, nullptr}, // 544
    {"beat_to_beat_min", K::Int, true, nullptr, false, nullptr, nullptr}, // 545
    {"beat_to_beat_max", K::Int, true, nullptr, false, nullptr, nullptr}, // 546
    {"breathing_rate_min", K::Double, true, nullptr, false, nullptr, nullptr}, // 547
    {"breathing_rate_max", K::Double, true, nullptr, false, nullptr, nullptr}, // 548
    {"date", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 549
    {"device_id", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 550
    {"continuity", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 551
    {"continuity_class", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 552
    {"light_sleep", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 553
    {"deep_sleep", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 554
    {"rem_sleep", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 555
    {"unrecognized_sleep", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 556
    {"sleep_score", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 557
    {"total_interruption_duration", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 558
    {"short_interruption_duration", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 559
    {"long_interruption_duration", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 560
    {"sleep_charde", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 561
    {"sleep_goal", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 562
    {"sleep_rating", K::Int, true, nullptr, false, "NULL", nullptr}, // 563
    {"sleep_cycles", K::Int, true, nullptr, false, "NULL", nullptr}, // 564
    {"group_duration_score", K::Double, true, nullptr, false, "NULL", nullptr}, // 565
    {"group_solidity_score", K::Double, true, nullptr, false, "NULL", nullptr}, // 566
    {"group_regeneration_score", K::Double, true, nullptr, false, "NULL", nullptr}, // 567
    {"hypnogram", K::String, true, nullptr, false, "NULL", nullptr}, // 568
    {"heart_rate_avg", K::Int, true, nullptr, false, "NULL", nullptr}, // 569
    {"heart_rate_min", K::Int, true, nullptr, false, "NULL", nullptr}, // 570
    {"heart_rate_max", K::Int, true, nullptr, false, "NULL", nullptr}, // 571
    {"beat_to_beat_avg", K::Int, true, nullptr, false, "NULL", nullptr}, // 572
    {"beat_to_beat_min", K::Int, true, nullptr, false, "NULL", nullptr}, // 573
    {"beat_to_beat_max", K::Int, true, nullptr, false, "NULL", nullptr}, // 574
    {"hrv_avg", K::Int, true, nullptr, false, "NULL", nullptr}, // 575
    {"breathing_rate_avg", K::Double, true, nullptr, false, "NULL", nullptr}, // 576
    {"breathing_rate_min", K::Double, true, nullptr, false, "NULL", nullptr}, // 577
    {"breathing_rate_max", K::Double, true, nullptr, false, "NULL", nullptr}, // 578
    {"nightly_recharge_status", K::Int, true, nullptr, false, "NULL", nullptr}, // 579
    {"ans_charge", K::Double, true, nullptr, false, "NULL", nullptr}, // 580
    {"ans_charge_status", K::Int, true, nullptr, false, "NULL", nullptr}, // 581
    {"id", K::Int, false, nullptr, false, nullptr, nullptr}, // 582
    {"created", K::DateTime, false, nullptr, false, nullptr, nullptr}, // 583
    {"calories", K::Int, false, nullptr, false, nullptr, nullptr}, // 584
    {"duration", K::String, false, nullptr, false, nullptr, nullptr}, // 585
    {"active_steps", K::Int, false, nullptr, false, nullptr, nullptr}, // 586
    {"step_samples", K::String, false, nullptr, false, nullptr, nullptr}, // 587
    {"zone_samples", K::String, false, nullptr, false, nullptr, nullptr}, // 588
    {"inactivity_alert_count", K::Int, true, nullptr, false, nullptr, nullptr}, // 589
    {"sedentary_time_seconds", K::Int, true, nullptr, false, nullptr, nullptr}, // 590
    {"non_wear_time_seconds", K::Int, true, nullptr, false, nullptr, nullptr}, // 591
    {"light_activity_time_seconds", K::Int, true, nullptr, false, nullptr, nullptr}, // 592
    {"moderate_activity_time_seconds", K::Int, true, nullptr, false, nullptr, nullptr}, // 593
    {"high_activity_time_seconds", K::Int, true, nullptr, false, nullptr, nullptr}, // 594
    {"average_met_minutes", K::Int, true, nullptr, false, nullptr, nullptr}, // 595
    {"equivalent_walking_distance_meters", K::Int, true, nullptr, false, nullptr, nullptr}, // 596
    {"id", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 597
    {"created", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 598
    {"calories", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 599
    {"duration", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 600
    {"active_steps", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 601
    {"inactivity_alert_count", K::Int, true, nullptr, false, "NULL", nullptr}, // 602
    {"sedentary_time_seconds", K::Int, true, nullptr, false, "NULL", nullptr}, // 603
    {"non_wear_time_seconds", K::Int, true, nullptr, false, "NULL", nullptr}, // 604
    {"light_activity_time_seconds", K::Int, true, nullptr, false, "NULL", nullptr}, // 605
    {"moderate_activity_time_seconds", K::Int, true, nullptr, false, "NULL", nullptr}, // 606
    {"high_activity_time_seconds", K::Int, true, nullptr, false, "NULL", nullptr}, // 607
    {"average_met_minutes", K::Int, true, nullptr, false, "NULL", nullptr}, // 608
    {"equivalent_walking_distance_meters", K::Int, true, nullptr, false, "NULL", nullptr}, // 609
    {"step_samples", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 610
    {"zone_samples", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 611
    {"source_device_id", K::String, true, nullptr, false, nullptr, nullptr}, // 612
    {"measurement_type", K::String, true, nullptr, false, nullptr, nullptr}, // 613
    {"sensor_location", K::String, true, nullptr, false, nullptr, nullptr}, // 614
    {"modified_time", K::DateTime, true, nullptr, false, nullptr, nullptr}, // 615
    {"temperature_celsius", K::Double, true, nullptr, false, nullptr, nullptr}, // 616
    {"recording_time_delta_milliseconds", K::Int, true, nullptr, false, nullptr, nullptr}, // 617
    {"sleep_time_skin_temperature_celsius", K::Double, true, nullptr, false, nullptr,
        nullptr}, // 618
    {"deviation_from_baseline_celsius", K::Double, true, nullptr, false, nullptr, nullptr}, // 619
    {"test_status", K::String, true, nullptr, false, nullptr, nullptr}, // 620
    {"blood_oxygen_percent", K::Int, true, nullptr, false, nullptr, nullptr}, // 621
    {"spo2_class", K::String, true, nullptr, false, nullptr, nullptr}, // 622
    {"spo2_value_deviation_from_baseline", K::String, true, nullptr, false, nullptr,
        nullptr}, // 623
    {"spo2_quality_average_percent", K::Int, true, nullptr, false, nullptr, nullptr}, // 624
    {"average_heart_rate_bpm", K::Int, true, nullptr, false, nullptr, nullptr}, // 625
    {"heart_rate_variability_ms", K::Int, true, nullptr, false, nullptr, nullptr}, // 626
    {"spo2_hrv_deviation_from_baseline", K::String, true, nullptr, false, nullptr, nullptr}, // 627
    {"altitude_meters", K::Int, true, nullptr, false, nullptr, nullptr}, // 628
    {"source_device_id", K::String, true, nullptr, false, "NULL", nullptr}, // 629
    {"measurement_type", K::String, true, nullptr, false, "NULL", nullptr}, // 630
    {"sensor_location", K::String, true, nullptr, false, "NULL", nullptr}, // 631
    {"modified_time", K::Int, true, nullptr, false, "NULL", nullptr}, // 632
    {"temperature_celsius", K::Double, true, nullptr, false, "NULL", nullptr}, // 633
    {"recording_time_delta_milliseconds", K::Int, true, nullptr, false, "NULL", nullptr}, // 634
    {"sleep_time_skin_temperature_celsius", K::Double, true, nullptr, false, "NULL",
        nullptr}, // 635
    {"deviation_from_baseline_celsius", K::Double, true, nullptr, false, "NULL", nullptr}, // 636
    {"test_status", K::String, true, nullptr, false, "NULL", nullptr}, // 637
    {"blood_oxygen_percent", K::Int, true, nullptr, false, "NULL", nullptr}, // 638
    {"spo2_class", K::String, true, nullptr, false, "NULL", nullptr}, // 639
    {"spo2_value_deviation_from_baseline", K::String, true, nullptr, false, "NULL", nullptr}, // 640
    {"spo2_quality_average_percent", K::Int, true, nullptr, false, "NULL", nullptr}, // 641
    {"average_heart_rate_bpm", K::Int, true, nullptr, false, "NULL", nullptr}, // 642
    {"heart_rate_variability_ms", K::Int, true, nullptr, false, "NULL", nullptr}, // 643
    {"spo2_hrv_deviation_from_baseline", K::String, true, nullptr, false, "NULL", nullptr}, // 644
    {"altitude_meters", K::Int, true, nullptr, false, "NULL", nullptr}, // 645
    {"cardio_load_status", K::String, false, nullptr, false, nullptr, nullptr}, // 646
    {"cardio_load", K::Double, false, nullptr, false, nullptr, nullptr}, // 647
    {"strain", K::Double, false, nullptr, false, nullptr, nullptr}, // 648
    {"tolerance", K::Double, false, nullptr, false, nullptr, nullptr}, // 649
    {"cardio_load_ratio", K::Double, false, nullptr, false, nullptr, nullptr}, // 650
    {"very_low_level", K::Double, false, nullptr, false, nullptr, nullptr}, // 651
    {"low_level", K::Double, false, nullptr, false, nullptr, nullptr}, // 652
    {"medium_level", K::Double, false, nullptr, false, nullptr, nullptr}, // 653
    {"high_level", K::Double, false, nullptr, false, nullptr, nullptr}, // 654
    {"very_high_level", K::Double, false, nullptr, false, nullptr, nullptr}, // 655
    {"cardio_load_status", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 656
    {"cardio_load", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 657
    {"strain", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 658
    {"tolerance", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 659
    {"cardio_load_ratio", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 660
    {"very_low_level", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 661
    {"low_level", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 662
    {"medium_level", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 663
    {"high_level", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 664
    {"very_high_level", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 665
    {"rem_sleep_duration", K::Int, true, nullptr, false, nullptr, nullptr}, // 666
    {"deep_sleep_duration", K::Int, true, nullptr, false, nullptr, nullptr}, // 667
    {"light_sleep_duration", K::Int, true, nullptr, false, nullptr, nullptr}, // 668
    {"awake_duration", K::Int, true, nullptr, false, nullptr, nullptr}, // 669
    {"sleep_efficiency", K::Double, true, nullptr, false, nullptr, nullptr}, // 670
    {"source_device_id", K::String, false, nullptr, false, nullptr, nullptr}, // 671
    {"source_name", K::String, false, nullptr, false, nullptr, nullptr}, // 672
    {"recording_method", K::String, false, nullptr, false, nullptr, nullptr}, // 673
    {"hypnogram_json", K::String, true, nullptr, false, nullptr, nullptr}, // 674
    {"health_data_json", K::String, true, nullptr, false, nullptr, nullptr}, // 675
    {"rem_sleep_duration", K::Int, true, nullptr, false, "NULL", nullptr}, // 676
    {"deep_sleep_duration", K::Int, true, nullptr, false, "NULL", nullptr}, // 677
    {"light_sleep_duration", K::Int, true, nullptr, false, "NULL", nullptr}, // 678
    {"awake_duration", K::Int, true, nullptr, false, "NULL", nullptr}, // 679
    {"unrecognized_sleep_duration", K::Int, true, nullptr, false, "NULL", nullptr}, // 680
    {"sleep_efficiency", K::Double, true, nullptr, false, "NULL", nullptr}, // 681
    {"latency", K::Int, true, nullptr, false, "NULL", nullptr}, // 682
    {"rem_sleep_percentage", K::Double, true, nullptr, false, "NULL", nullptr}, // 683
    {"deep_sleep_percentage", K::Double, true, nullptr, false, "NULL", nullptr}, // 684
    {"light_sleep_percentage", K::Double, true, nullptr, false, "NULL", nullptr}, // 685
    {"awake_percentage", K::Double, true, nullptr, false, "NULL", nullptr}, // 686
    {"source_device_id", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 687
    {"source_name", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 688
    {"recording_method", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 689
    {"hypnogram_json", K::String, true, nullptr, false, "NULL", nullptr}, // 690
    {"health_data_json", K::String, true, nullptr, false, "NULL", nullptr}, // 691
    {"steps", K::Int, true, nullptr, false, nullptr, nullptr}, // 692
    {"active_energy_burned", K::Double, true, nullptr, false, nullptr, nullptr}, // 693
    {"basal_energy_burned", K::Double, true, nullptr, false, nullptr, nullptr}, // 694
    {"distance_walking_running", K::Double, true, nullptr, false, nullptr, nullptr}, // 695
    {"flights_climbed", K::Int, true, nullptr, false, nullptr, nullptr}, // 696
    {"exercise_time", K::Int, true, nullptr, false, nullptr, nullptr}, // 697
    {"source_devices", K::String, false, nullptr, false, nullptr, nullptr}, // 698
    {"source_name", K::String, true, nullptr, false, nullptr, nullptr}, // 699
    {"active_energy_burned", K::Double, true, nullptr, false, "NULL", nullptr}, // 700
    {"basal_energy_burned", K::Double, true, nullptr, false, "NULL", nullptr}, // 701
    {"distance_walking_running", K::Double, true, nullptr, false, "NULL", nullptr}, // 702
    {"flights_climbed", K::Int, true, nullptr, false, "NULL", nullptr}, // 703
    {"exercise_time", K::Int, true, nullptr, false, "NULL", nullptr}, // 704
    {"source_devices", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 705
    {"source_name", K::String, true, nullptr, false, "NULL", nullptr}, // 706
    {"data_type", K::String, false, nullptr, false, nullptr, nullptr}, // 707
    {"unit", K::String, false, nullptr, false, nullptr, nullptr}, // 708
    {"timestamp", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 709
    {"data_type", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 710
    {"value", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 711
    {"unit", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 712
    {"duration", K::Int, false, nullptr, false, nullptr, nullptr}, // 713
    {"total_energy_burned", K::Int, true, nullptr, false, nullptr, nullptr}, // 714
    {"total_distance", K::Int, true, nullptr, false, nullptr, nullptr}, // 715
    {"avg_heart_rate", K::Int, true, nullptr, false, nullptr, nullptr}, // 716
    {"workout_data_json", K::String, true, nullptr, false, nullptr, nullptr}, // 717
    {"original_workout_type", K::String, false, nullptr, false, nullptr, nullptr}, // 718
    {"name", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 719
    {"sport_type", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 720
    {"source_session_id", K::String, true, nullptr, false, "NULL", nullptr}, // 721
    {"route_hash", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 722
    {"elevation_gain", K::Double, true, nullptr, false, "NULL", nullptr}, // 723
    {"elevation_loss", K::Double, true, nullptr, false, "NULL", nullptr}, // 724
    {"start_lat", K::Double, true, nullptr, false, "NULL", nullptr}, // 725
    {"start_lon", K::Double, true, nullptr, false, "NULL", nullptr}, // 726
    {"end_lat", K::Double, true, nullptr, false, "NULL", nullptr}, // 727
    {"end_lon", K::Double, true, nullptr, false, "NULL", nullptr}, // 728
    {"garmin_course_id", K::String, true, nullptr, false, "NULL", nullptr}, // 729
    {"created_at", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 730
    {"updated_at", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 731
    {"route_id", K::String, false, nullptr, false, "NOT NULL REFERENCES saved_routes(id)",
        nullptr}, // 732
    {"start_index", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 733
    {"end_index", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 734
    {"start_lat", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 735
    {"start_lon", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 736
    {"end_lat", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 737
    {"end_lon", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 738
    {"distance", K::Double, true, nullptr, false, "NULL", nullptr}, // 739
    {"sort_order", K::Int, false, nullptr, false, "NOT NULL DEFAULT 0", "0"}, // 740
    {"section_id", K::String, false, nullptr, false, "NOT NULL REFERENCES route_sections(id)",
        nullptr}, // 741
    {"speed_average", K::Double, true, nullptr, false, "NULL", nullptr}, // 742
    {"is_personal_best", K::Int, false, nullptr, false,
        "NOT NULL DEFAULT 0 CHECK (is_personal_best IN (0, 1))", "0"}, // 743
    {"pr_rank", K::Int, true, nullptr, false, "NULL", nullptr}, // 744
    {"similarity_score", K::Double, true, nullptr, false, "NULL", nullptr}, // 745
    {"matched_at", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 746
    {"duration_seconds", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 747
    {"avg_power_w", K::Double, false, nullptr, false, "NOT NULL", nullptr}, // 748
    {"effort_start_at", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 749
    {"session_start_at", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 750
    {"created_at", K::Int, false, nullptr, false,
        "NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))",
        "CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)"}, // 751
    {"metric_type", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 752
    {"source", K::String, false, nullptr, false, "NOT NULL", nullptr}, // 753
    {"session_id", K::String, true, nullptr, false,
        "NULL REFERENCES training_sessions(id)ON DELETE SET NULL", nullptr}, // 754
    {"recorded_at", K::Int, false, nullptr, false, "NOT NULL", nullptr}, // 755
};

// Table definitions: SQL name, shape, table constraints, column definitions in column order.
const SnapshotTableDefinition kTableDefinitions[] = {
    // 0: training_sessions, versions 5-7
    {"training_sessions", 3, {"PRIMARY KEY(id)"},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
            25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45,
            46}},
    // 1: training_sessions, versions 8-23
    {"training_sessions", 18, {"PRIMARY KEY(id)"},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
            25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 47, 48, 49, 50, 35, 36, 37, 38, 39, 40, 41, 42,
            43, 44, 45, 46}},
    // 2: training_sessions, versions 24-27
    {"training_sessions", 42, {"PRIMARY KEY(id)"},
        {0, 1, 2, 51, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
            24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 47, 48, 49, 50, 35, 36, 37, 38, 39, 40, 41,
            42, 43, 44, 45, 46}},
    // 3: training_sessions, versions 28-29
    {"training_sessions", 56, {"PRIMARY KEY(id)"},
        {52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74,
            75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96,
            97, 98, 99, 100, 101, 102, 103, 104}},
    // 4: training_sessions, versions 30-32
    {"training_sessions", 81, {"PRIMARY KEY(id)"},
        {52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74,
            75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96,
            105, 106, 107, 108, 97, 98, 99, 100, 101, 102, 103, 104}},
    // 5: training_sessions, versions 33-36
    {"training_sessions", 87, {"PRIMARY KEY(id)"},
        {52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74,
            75, 76, 109, 110, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93,
            94, 95, 96, 105, 106, 107, 108, 97, 98, 99, 100, 101, 102, 103, 104}},
    // 6: training_session_sessions, versions 5-7
    {"training_session_sessions", 4, {"PRIMARY KEY(id)"},
        {0, 111, 1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
            25}},
    // 7: training_session_sessions, versions 8-27
    {"training_session_sessions", 19, {"PRIMARY KEY(id)"},
        {0, 111, 1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
            25, 47, 48, 49, 50}},
    // 8: training_session_sessions, versions 28-32
    {"training_session_sessions", 57, {"PRIMARY KEY(id)"},
        {52, 112, 53, 56, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75,
            76, 77, 78, 88, 89, 90, 91, 92}},
    // 9: training_session_sessions, versions 33-36
    {"training_session_sessions", 88, {"PRIMARY KEY(id)"},
        {52, 112, 53, 56, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75,
            76, 109, 110, 77, 78, 88, 89, 90, 91, 92}},
    // 10: training_session_laps, versions 5-11
    {"training_session_laps", 5, {"PRIMARY KEY(id)"},
        {0, 111, 113, 114, 115, 116, 117, 118, 119, 120, 3, 5, 121, 6, 7, 8, 9, 17, 10, 11, 12, 13,
            14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25}},
    // 11: training_session_laps, versions 12-22
    {"training_session_laps", 23, {"PRIMARY KEY(id)"},
        {0, 111, 113, 114, 115, 116, 117, 118, 119, 120, 122, 3, 5, 121, 6, 7, 8, 9, 17, 10, 11, 12,
            13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25}},
    // 12: training_session_laps, versions 23-27
    {"training_session_laps", 39, {"PRIMARY KEY(id)"},
        {0, 111, 113, 3, 5, 121, 6, 7, 8, 9, 17, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23,
            24, 25}},
    // 13: training_session_laps, versions 28-32
    {"training_session_laps", 58, {"PRIMARY KEY(id)"},
        {52, 112, 123, 56, 58, 124, 59, 60, 61, 62, 70, 63, 64, 65, 66, 67, 68, 69, 71, 72, 73, 74,
            75, 76, 77, 78}},
    // 14: training_session_laps, versions 33-36
    {"training_session_laps", 89, {"PRIMARY KEY(id)"},
        {52, 112, 123, 56, 58, 124, 59, 60, 61, 62, 70, 63, 64, 65, 66, 67, 68, 69, 71, 72, 73, 74,
            75, 76, 109, 110, 77, 78}},
    // 15: devices, versions 5-24
    {"devices", 2, {}, {125, 126, 127, 128, 129}},
    // 16: devices, versions 25-27
    {"devices", 43, {}, {125, 126, 130, 127, 128, 129}},
    // 17: devices, versions 28-36
    {"devices", 43, {}, {131, 132, 133, 134, 135, 136}},
    // 18: training_session_devices, versions 26-27
    {"training_session_devices", 54, {"PRIMARY KEY(session_id, device_id)"},
        {137, 26, 138, 139, 140}},
    // 19: training_session_devices, versions 28-36
    {"training_session_devices", 54, {"PRIMARY KEY(session_id, device_id)"},
        {141, 79, 142, 143, 144}},
    // 20: routes, versions 5-11
    {"routes", 0, {}, {125, 145, 146, 1, 147}},
    // 21: tags, versions 5-9
    {"tags", 9, {"PRIMARY KEY(id)"}, {0, 148, 149, 150, 151, 152, 153, 2}},
    // 22: tags, versions 10-27
    {"tags", 21, {"PRIMARY KEY(id)"}, {0, 148, 149, 150, 151, 152, 154, 153, 2}},
    // 23: tags, versions 28-36
    {"tags", 65, {"PRIMARY KEY(id)"}, {52, 155, 156, 157, 158, 159, 160, 161, 54}},
    // 24: abstract_tags, versions 5-27
    {"abstract_tags", 10, {"PRIMARY KEY(id)"}, {0, 162, 163, 2, 164}},
    // 25: abstract_tags, versions 28-36
    {"abstract_tags", 10, {"PRIMARY KEY(id)"}, {52, 165, 166, 54, 167}},
    // 26: template_tags, versions 19-27
    {"template_tags", 31, {"PRIMARY KEY(id)"}, {0, 168, 169, 170}},
    // 27: template_tags, versions 28-36
    {"template_tags", 78, {"PRIMARY KEY(id)"}, {52, 171, 172, 173}},
    // 28: session_links, versions 18-27
    {"session_links", 30, {"PRIMARY KEY(id)"}, {0, 174, 175, 176, 170, 6}},
    // 29: session_links, versions 28-36
    {"session_links", 77, {"PRIMARY KEY(id)"}, {52, 177, 178, 179, 173, 59}},
    // 30: custom_metric_manual_input_values, versions 11-27
    {"custom_metric_manual_input_values", 22, {"PRIMARY KEY(id)"}, {0, 180, 181, 1, 182, 183}},
    // 31: custom_metric_manual_input_values, versions 28-36
    {"custom_metric_manual_input_values", 76, {"PRIMARY KEY(id)"}, {52, 184, 185, 53, 186, 187}},
    // 32: enabled_pro_integrations, versions 5-27
    {"enabled_pro_integrations", 8, {}, {125, 188}},
    // 33: enabled_pro_integrations, versions 28-36
    {"enabled_pro_integrations", 8, {}, {131, 189}},
    // 34: generic_period_entities, versions 13-22
    {"generic_period_entities", 24, {"PRIMARY KEY(type, integration, timestamp)"},
        {190, 191, 192, 193}},
    // 35: garmin_sleeps, versions 6-20
    {"garmin_sleeps", 16, {"PRIMARY KEY(summary_id)"},
        {194, 195, 196, 197, 149, 150, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209,
            210, 211, 212, 213, 214, 215, 216, 217}},
    // 36: garmin_sleeps, versions 21-22
    {"garmin_sleeps", 36, {"PRIMARY KEY(summary_id)"},
        {194, 195, 196, 197, 149, 150, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 218, 219,
            220, 221, 222, 223, 224, 225, 226, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217}},
    // 37: garmin_sleeps, versions 23-24
    {"garmin_sleeps", 41, {"PRIMARY KEY(summary_id)"},
        {194, 195, 196, 197, 149, 150, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 218, 219,
            220, 222, 223, 224, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217}},
    // 38: garmin_sleeps, versions 25-27
    {"garmin_sleeps", 45, {"PRIMARY KEY(summary_id)"},
        {194, 195, 196, 197, 149, 150, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 218, 219,
            220, 222, 223, 224, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 227}},
    // 39: garmin_sleeps, versions 28-36
    {"garmin_sleeps", 60, {"PRIMARY KEY(summary_id)"},
        {228, 229, 230, 231, 156, 157, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243,
            244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255, 256, 257, 258}},
    // 40: garmin_daily_activity_entities, versions 7-20
    {"garmin_daily_activity_entities", 17, {"PRIMARY KEY(summary_id)"},
        {194, 259, 260, 261, 262, 263, 264, 265, 196, 266, 267, 198, 268, 269, 270, 271, 272, 273,
            274, 275, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285}},
    // 41: garmin_daily_activity_entities, versions 21-24
    {"garmin_daily_activity_entities", 17, {"PRIMARY KEY(summary_id)"},
        {194, 259, 260, 261, 262, 263, 264, 265, 196, 266, 267, 198, 270, 271, 272, 273, 274, 275,
            276, 277, 278, 279, 268, 269, 280, 281, 282, 283, 284, 285}},
    // 42: garmin_daily_activity_entities, versions 25-27
    {"garmin_daily_activity_entities", 52, {"PRIMARY KEY(summary_id)"},
        {194, 259, 260, 261, 262, 263, 264, 265, 196, 266, 267, 198, 270, 271, 272, 273, 274, 275,
            276, 277, 278, 279, 268, 269, 280, 281, 282, 283, 284, 285, 227}},
    // 43: garmin_daily_activity_entities, versions 28-36
    {"garmin_daily_activity_entities", 74, {"PRIMARY KEY(summary_id)"},
        {228, 286, 287, 288, 289, 290, 291, 292, 230, 293, 294, 232, 295, 296, 297, 298, 299, 300,
            301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 258}},
    // 44: garmin_stress_entities, versions 9-24
    {"garmin_stress_entities", 20, {"PRIMARY KEY(id)"}, {0, 313, 149, 198, 314, 315}},
    // 45: garmin_stress_entities, versions 25-27
    {"garmin_stress_entities", 53, {"PRIMARY KEY(id)"}, {0, 313, 149, 198, 314, 315, 227}},
    // 46: garmin_stress_entities, versions 28-36
    {"garmin_stress_entities", 75, {"PRIMARY KEY(id)"}, {52, 316, 156, 232, 317, 318, 258}},
    // 47: oura_sleeps, versions 5-16
    {"oura_sleeps", 1, {"PRIMARY KEY(id)"},
        {0, 319, 320, 321, 322, 323, 324, 325, 326, 327, 328, 329, 330, 331, 332, 333, 334, 335,
            336, 337, 338, 339, 340, 341, 342, 343, 344, 345, 346, 347, 348, 210, 349, 350, 351,
            352, 353, 354, 355, 356, 357, 358, 359, 360, 361, 362, 363, 364, 1}},
    // 48: oura_sleeps, versions 17-22
    {"oura_sleeps", 29, {"PRIMARY KEY(id)"},
        {0, 319, 320, 365, 366, 321, 367, 368, 322, 323, 324, 325, 326, 327, 328, 329, 330, 331,
            332, 333, 334, 335, 336, 337, 338, 339, 340, 341, 342, 343, 344, 345, 346, 347, 348,
            210, 349, 350, 351, 352, 353, 354, 355, 356, 357, 358, 359, 360, 361, 362, 363, 364,
            1}},
    // 49: oura_sleeps, versions 23-24
    {"oura_sleeps", 38, {"PRIMARY KEY(id)"},
        {0, 319, 320, 365, 366, 321, 367, 368, 322, 323, 324, 325, 326, 327, 334, 335, 336, 337,
            339, 340, 341, 342, 343, 344, 345, 346, 347, 348, 210, 349, 350, 351, 352, 353, 354,
            355, 356, 357, 358, 359, 360, 361, 362, 363, 364, 1}},
    // 50: oura_sleeps, versions 25-27
    {"oura_sleeps", 44, {"PRIMARY KEY(id)"},
        {0, 319, 320, 365, 366, 321, 367, 368, 322, 323, 324, 325, 326, 327, 334, 335, 336, 337,
            339, 340, 341, 342, 343, 344, 345, 346, 347, 348, 210, 349, 350, 351, 352, 353, 354,
            355, 356, 357, 358, 359, 360, 361, 362, 363, 364, 1, 227}},
    // 51: oura_sleeps, versions 28-36
    {"oura_sleeps", 55, {"PRIMARY KEY(id)"},
        {52, 369, 370, 371, 372, 373, 374, 375, 376, 377, 378, 379, 380, 381, 382, 383, 384, 385,
            386, 387, 388, 389, 390, 391, 392, 393, 394, 395, 250, 396, 397, 398, 399, 400, 401,
            402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 53, 258}},
    // 52: oura_activity_summary, versions 5-15
    {"oura_activity_summary", 7, {"PRIMARY KEY(id)"},
        {0, 412, 413, 414, 415, 416, 417, 418, 419, 420, 421, 422, 423, 424, 425, 426, 263, 427,
            428, 429, 430, 431, 432, 433, 434, 435, 436, 437, 438, 439, 440, 259}},
    // 53: oura_activity_summary, versions 16-24
    {"oura_activity_summary", 27, {"PRIMARY KEY(id)"},
        {0, 412, 413, 414, 415, 416, 417, 418, 419, 420, 421, 422, 423, 424, 425, 426, 263, 427,
            428, 429, 430, 431, 432, 433, 434, 435, 436, 441, 442, 443, 437, 438, 439, 440, 259}},
    // 54: oura_activity_summary, versions 25-27
    {"oura_activity_summary", 48, {"PRIMARY KEY(id)"},
        {0, 412, 413, 414, 415, 416, 417, 418, 419, 420, 421, 422, 423, 424, 425, 426, 263, 427,
            428, 429, 430, 431, 432, 433, 434, 435, 436, 441, 442, 443, 437, 438, 439, 440, 259,
            227}},
    // 55: oura_activity_summary, versions 28-36
    {"oura_activity_summary", 64, {"PRIMARY KEY(id)"},
        {52, 444, 445, 446, 447, 448, 449, 450, 451, 452, 453, 454, 455, 456, 457, 458, 290, 459,
            460, 461, 462, 463, 464, 465, 466, 467, 468, 469, 470, 471, 472, 473, 474, 475, 286,
            258}},
    // 56: oura_stress_entities, versions 5-24
    {"oura_stress_entities", 11, {"PRIMARY KEY(id)"}, {0, 313, 476, 477, 478, 479, 480, 481, 482}},
    // 57: oura_stress_entities, versions 25-27
    {"oura_stress_entities", 49, {"PRIMARY KEY(id)"},
        {0, 313, 476, 477, 478, 479, 480, 481, 482, 227}},
    // 58: oura_stress_entities, versions 28-36
    {"oura_stress_entities", 66, {"PRIMARY KEY(id)"},
        {52, 316, 483, 484, 485, 486, 487, 488, 489, 258}},
    // 59: oura_sensing_entities, versions 5-27
    {"oura_sensing_entities", 12, {"PRIMARY KEY(timestamp)"}, {313, 490, 491, 492, 493, 494}},
    // 60: oura_sensing_entities, versions 28-36
    {"oura_sensing_entities", 67, {"PRIMARY KEY(timestamp)"}, {316, 495, 496, 92, 497, 498}},
    // 61: intervals_sleeps, versions 28-36
    {"intervals_sleeps", 73, {"PRIMARY KEY(id)"}, {52, 316, 499, 500, 501, 502, 503, 504}},
    // 62: intervals_stresses, versions 28-36
    {"intervals_stresses", 71, {"PRIMARY KEY(id)"}, {52, 316, 505, 506, 507, 508, 504}},
    // 63: intervals_sensing_entities, versions 28
    {"intervals_sensing_entities", 72, {"PRIMARY KEY(id)"}, {52, 316, 509, 510, 504}},
    // 64: intervals_sensing_entities, versions 29-36
    {"intervals_sensing_entities", 79, {"PRIMARY KEY(id)"},
        {52, 316, 509, 510, 511, 512, 513, 504}},
    // 65: intervals_activity_metrics, versions 29-36
    {"intervals_activity_metrics", 80, {"PRIMARY KEY(id)"}, {52, 316, 514, 504}},
    // 66: polar_sleeps, versions 5-14
    {"polar_sleeps", 6, {"PRIMARY KEY(date)"},
        {515, 149, 150, 516, 517, 518, 519, 520, 521, 522, 523, 524, 525, 526, 527, 528, 529, 530,
            531, 532, 533, 534, 226, 535, 536, 537, 538, 539, 540, 541, 221, 542}},
    // 67: polar_sleeps, versions 15-22
    {"polar_sleeps", 26, {"PRIMARY KEY(date)"},
        {515, 149, 150, 516, 517, 518, 519, 520, 521, 522, 523, 524, 525, 526, 527, 528, 529, 530,
            531, 532, 533, 534, 226, 535, 543, 544, 536, 545, 546, 537, 219, 220, 538, 547, 548,
            539, 540, 541, 221, 542}},
    // 68: polar_sleeps, versions 23-27
    {"polar_sleeps", 40, {"PRIMARY KEY(date)"},
        {515, 149, 150, 516, 517, 518, 519, 520, 521, 522, 523, 524, 525, 526, 527, 528, 529, 530,
            531, 532, 533, 534, 535, 543, 544, 536, 545, 546, 537, 219, 220, 538, 547, 548, 539,
            540, 541}},
    // 69: polar_sleeps, versions 28-36
    {"polar_sleeps", 59, {"PRIMARY KEY(date)"},
        {549, 156, 157, 550, 551, 552, 553, 554, 555, 556, 557, 558, 559, 560, 561, 562, 563, 564,
            565, 566, 567, 568, 569, 570, 571, 572, 573, 574, 575, 243, 244, 576, 577, 578, 579,
            580, 581}},
    // 70: polar_activity_summary, versions 5-13
    {"polar_activity_summary", 13, {"PRIMARY KEY(id)"},
        {582, 313, 583, 584, 427, 585, 586, 587, 588}},
    // 71: polar_activity_summary, versions 14-15
    {"polar_activity_summary", 25, {"PRIMARY KEY(id)"},
        {582, 313, 583, 584, 427, 585, 586, 589, 590, 591, 592, 593, 594, 595, 596, 587, 588}},
    // 72: polar_activity_summary, versions 16-24
    {"polar_activity_summary", 28, {"PRIMARY KEY(id)"},
        {582, 313, 583, 584, 427, 585, 586, 589, 590, 591, 592, 593, 594, 595, 596, 441, 442, 443,
            587, 588}},
    // 73: polar_activity_summary, versions 25-27
    {"polar_activity_summary", 50, {"PRIMARY KEY(id)"},
        {582, 313, 583, 584, 427, 585, 586, 589, 590, 591, 592, 593, 594, 595, 596, 441, 442, 443,
            587, 588, 227}},
    // 74: polar_activity_summary, versions 28-36
    {"polar_activity_summary", 68, {"PRIMARY KEY(id)"},
        {597, 316, 598, 599, 459, 600, 601, 602, 603, 604, 605, 606, 607, 608, 609, 469, 470, 471,
            610, 611, 258}},
    // 75: polar_sensing_entities, versions 5-27
    {"polar_sensing_entities", 15, {"PRIMARY KEY(id)"},
        {0, 313, 612, 613, 614, 3, 5, 615, 616, 617, 618, 619, 620, 621, 622, 623, 624, 625, 626,
            627, 628}},
    // 76: polar_sensing_entities, versions 28-36
    {"polar_sensing_entities", 70, {"PRIMARY KEY(id)"},
        {52, 316, 629, 630, 631, 56, 58, 632, 633, 634, 635, 636, 637, 638, 639, 640, 641, 642, 643,
            644, 645}},
    // 77: polar_cardio_load_entities, versions 5-24
    {"polar_cardio_load_entities", 14, {"PRIMARY KEY(id)"},
        {0, 313, 646, 647, 648, 649, 650, 651, 652, 653, 654, 655}},
    // 78: polar_cardio_load_entities, versions 25-27
    {"polar_cardio_load_entities", 51, {"PRIMARY KEY(id)"},
        {0, 313, 646, 647, 648, 649, 650, 651, 652, 653, 654, 655, 227}},
    // 79: polar_cardio_load_entities, versions 28-36
    {"polar_cardio_load_entities", 69, {"PRIMARY KEY(id)"},
        {52, 316, 656, 657, 658, 659, 660, 661, 662, 663, 664, 665, 258}},
    // 80: apple_health_sleeps, versions 20-24
    {"apple_health_sleeps", 32, {"PRIMARY KEY(id)"},
        {0, 324, 323, 325, 364, 666, 667, 668, 669, 363, 670, 671, 672, 673, 674, 675}},
    // 81: apple_health_sleeps, versions 25-27
    {"apple_health_sleeps", 46, {"PRIMARY KEY(id)"},
        {0, 324, 323, 325, 364, 666, 667, 668, 669, 363, 670, 671, 672, 673, 674, 675, 227}},
    // 82: apple_health_sleeps, versions 28-30
    {"apple_health_sleeps", 61, {"PRIMARY KEY(id)"},
        {52, 378, 377, 379, 411, 676, 677, 678, 679, 680, 410, 681, 682, 683, 684, 685, 686, 687,
            688, 689, 690, 691, 258}},
    // 83: apple_health_sleeps, versions 31-36
    {"apple_health_sleeps", 82, {"PRIMARY KEY(id)"},
        {52, 378, 377, 379, 411, 676, 677, 678, 679, 680, 410, 681, 682, 683, 684, 685, 686, 687,
            688, 689, 690, 691, 258, 569, 570, 571, 575, 243, 244, 576, 577, 578}},
    // 84: apple_health_activities, versions 20-21
    {"apple_health_activities", 35, {"PRIMARY KEY(id)"},
        {0, 325, 313, 692, 693, 694, 695, 696, 697, 698}},
    // 85: apple_health_activities, versions 22-24
    {"apple_health_activities", 37, {"PRIMARY KEY(id)"},
        {0, 325, 313, 692, 693, 694, 695, 696, 697, 698, 699}},
    // 86: apple_health_activities, versions 25-27
    {"apple_health_activities", 47, {"PRIMARY KEY(id)"},
        {0, 325, 313, 692, 693, 694, 695, 696, 697, 698, 699, 227}},
    // 87: apple_health_activities, versions 28-36
    {"apple_health_activities", 63, {"PRIMARY KEY(id)"},
        {52, 379, 316, 514, 700, 701, 702, 703, 704, 705, 706, 258}},
    // 88: apple_health_vitals, versions 20-27
    {"apple_health_vitals", 34, {"PRIMARY KEY(id)"}, {0, 190, 707, 191, 708, 671, 672, 673}},
    // 89: apple_health_vitals, versions 28-33
    {"apple_health_vitals", 62, {"PRIMARY KEY(id)"}, {52, 709, 710, 711, 712, 687, 688, 689}},
    // 90: apple_health_vitals, versions 34-36
    {"apple_health_vitals", 90, {"PRIMARY KEY(id)"}, {52, 709, 710, 711, 712, 687, 688, 689, 258}},
    // 91: apple_health_workouts, versions 20-26
    {"apple_health_workouts", 33, {"PRIMARY KEY(id)"},
        {0, 149, 150, 713, 1, 714, 715, 716, 442, 443, 671, 672, 673, 717, 718}},
    // 92: saved_routes, versions 32-36
    {"saved_routes", 83, {"PRIMARY KEY(id)"},
        {52, 719, 720, 721, 722, 63, 723, 724, 725, 726, 727, 728, 729, 730, 731}},
    // 93: route_sections, versions 32-36
    {"route_sections", 84, {"PRIMARY KEY(id)"},
        {52, 732, 719, 733, 734, 735, 736, 737, 738, 739, 723, 740, 730}},
    // 94: section_efforts, versions 32-36
    {"section_efforts", 85, {"PRIMARY KEY(id)"},
        {52, 741, 112, 56, 58, 61, 64, 742, 77, 78, 74, 70, 743, 744, 730}},
    // 95: route_session_matches, versions 32-36
    {"route_session_matches", 86, {"PRIMARY KEY(route_id, session_id)"}, {732, 112, 745, 746}},
    // 96: power_best_efforts, versions 34-36
    {"power_best_efforts", 91,
        {"PRIMARY KEY(id)", "UNIQUE(session_id, sport_type, duration_seconds)"},
        {52, 141, 720, 747, 748, 749, 750, 751}},
    // 97: capacity_estimates, versions 36
    {"capacity_estimates", 92, {"PRIMARY KEY(id)"}, {52, 752, 711, 753, 754, 755, 751}},
};

// The table definitions of each version from 5 on, in creation order.
const std::vector<int> kEntityLists[] = {
    {20, 47, 15, 0, 6, 10, 66, 52, 32, 21, 24, 56, 59, 70, 77, 75}, // 5
    {20, 47, 15, 0, 6, 10, 66, 35, 52, 32, 21, 24, 56, 59, 70, 77, 75}, // 6
    {20, 47, 15, 0, 6, 10, 66, 35, 52, 32, 21, 24, 56, 59, 70, 77, 75, 40}, // 7
    {20, 47, 15, 1, 7, 10, 66, 35, 52, 32, 21, 24, 56, 59, 70, 77, 75, 40}, // 8
    {20, 47, 15, 1, 7, 10, 66, 35, 52, 32, 21, 24, 56, 59, 70, 77, 75, 40, 44}, // 9
    {20, 47, 15, 1, 7, 10, 66, 35, 52, 32, 22, 24, 56, 59, 70, 77, 75, 40, 44}, // 10
    {20, 47, 15, 1, 7, 10, 66, 35, 52, 32, 22, 24, 56, 59, 70, 77, 75, 40, 44, 30}, // 11
    {47, 15, 1, 7, 11, 66, 35, 52, 32, 22, 24, 56, 59, 70, 77, 75, 40, 44, 30}, // 12
    {47, 15, 1, 7, 11, 66, 35, 52, 32, 22, 24, 56, 59, 70, 77, 75, 40, 44, 30, 34}, // 13
    {47, 15, 1, 7, 11, 66, 35, 52, 32, 22, 24, 56, 59, 71, 77, 75, 40, 44, 30, 34}, // 14
    {47, 15, 1, 7, 11, 67, 35, 52, 32, 22, 24, 56, 59, 71, 77, 75, 40, 44, 30, 34}, // 15
    {47, 15, 1, 7, 11, 67, 35, 53, 32, 22, 24, 56, 59, 72, 77, 75, 40, 44, 30, 34}, // 16
    {48, 15, 1, 7, 11, 67, 35, 53, 32, 22, 24, 56, 59, 72, 77, 75, 40, 44, 30, 34}, // 17
    {48, 15, 1, 7, 11, 67, 35, 53, 32, 22, 24, 56, 59, 72, 77, 75, 40, 44, 30, 34, 28}, // 18
    {48, 15, 1, 7, 11, 67, 35, 53, 32, 22, 24, 56, 59, 72, 77, 75, 40, 44, 30, 34, 28, 26}, // 19
    {48, 15, 1, 7, 11, 67, 35, 80, 91, 88, 84, 53, 32, 22, 24, 56, 59, 72, 77, 75, 40, 44, 30, 34,
        28, 26}, // 20
    {48, 15, 1, 7, 11, 67, 36, 80, 91, 88, 84, 53, 32, 22, 24, 56, 59, 72, 77, 75, 41, 44, 30, 34,
        28, 26}, // 21
    {48, 15, 1, 7, 11, 67, 36, 80, 91, 88, 85, 53, 32, 22, 24, 56, 59, 72, 77, 75, 41, 44, 30, 34,
        28, 26}, // 22
    {49, 15, 1, 7, 12, 68, 37, 80, 91, 88, 85, 53, 32, 22, 24, 56, 59, 72, 77, 75, 41, 44, 30, 28,
        26}, // 23
    {49, 15, 2, 7, 12, 68, 37, 80, 91, 88, 85, 53, 32, 22, 24, 56, 59, 72, 77, 75, 41, 44, 30, 28,
        26}, // 24
    {16, 50, 2, 7, 12, 68, 38, 81, 91, 88, 86, 54, 32, 22, 24, 57, 59, 73, 78, 75, 42, 45, 30, 28,
        26}, // 25
    {16, 50, 2, 7, 12, 18, 68, 38, 81, 91, 88, 86, 54, 32, 22, 24, 57, 59, 73, 78, 75, 42, 45, 30,
        28, 26}, // 26
    {16, 50, 2, 7, 12, 18, 68, 38, 81, 88, 86, 54, 32, 22, 24, 57, 59, 73, 78, 75, 42, 45, 30, 28,
        26}, // 27
    {17, 51, 3, 8, 13, 19, 69, 39, 82, 89, 87, 55, 33, 23, 25, 58, 60, 74, 79, 76, 62, 63, 61, 43,
        46, 31, 29, 27}, // 28
    {17, 51, 3, 8, 13, 19, 69, 39, 82, 89, 87, 55, 33, 23, 25, 58, 60, 74, 79, 76, 62, 64, 61, 65,
        43, 46, 31, 29, 27}, // 29
    {17, 51, 4, 8, 13, 19, 69, 39, 82, 89, 87, 55, 33, 23, 25, 58, 60, 74, 79, 76, 62, 64, 61, 65,
        43, 46, 31, 29, 27}, // 30
    {17, 51, 4, 8, 13, 19, 69, 39, 83, 89, 87, 55, 33, 23, 25, 58, 60, 74, 79, 76, 62, 64, 61, 65,
        43, 46, 31, 29, 27}, // 31
    {17, 51, 4, 8, 13, 19, 69, 39, 83, 89, 87, 55, 33, 23, 25, 58, 60, 74, 79, 76, 62, 64, 61, 65,
        43, 46, 31, 29, 27, 92, 93, 94, 95}, // 32
    {17, 51, 5, 9, 14, 19, 69, 39, 83, 89, 87, 55, 33, 23, 25, 58, 60, 74, 79, 76, 62, 64, 61, 65,
        43, 46, 31, 29, 27, 92, 93, 94, 95}, // 33
    {17, 51, 5, 9, 14, 19, 69, 39, 83, 90, 87, 55, 33, 23, 25, 58, 60, 74, 79, 76, 62, 64, 61, 65,
        43, 46, 31, 29, 27, 92, 93, 94, 95, 96}, // 34
    {17, 51, 5, 9, 14, 19, 69, 39, 83, 90, 87, 55, 33, 23, 25, 58, 60, 74, 79, 76, 62, 64, 61, 65,
        43, 46, 31, 29, 27, 92, 93, 94, 95, 96}, // 35
    {17, 51, 5, 9, 14, 19, 69, 39, 83, 90, 87, 55, 33, 23, 25, 58, 60, 74, 79, 76, 62, 64, 61, 65,
        43, 46, 31, 29, 27, 92, 93, 94, 95, 96, 97}, // 36
};

// Shape classes: the table each serves and its typed column getters.
const SnapshotShapeDefinition kShapeDefinitions[] = {
    {"routes", {"id", "name", "type"}}, // Shape0
    {"oura_sleeps", {"hrv", "id", "type"}}, // Shape1
    {"devices", {"id"}}, // Shape2
    {"training_sessions",
        {"id", "type", "startTimeUtcOffset", "notes", "polarCardioLoad", "polarMuscleLoad",
            "polarPerceivedLoad", "polarRpe", "polarCardioLoadInterpretation",
            "polarMuscleLoadInterpretation", "polarPerceivedLoadInterpretation", "userRpe",
            "proteinPercentage", "fatPercentage", "carbsPercentage", "runningIndex", "hrZone1",
            "hrZone2", "hrZone3", "hrZone4", "hrZone5", "hrZone6", "hrZone7", "hrZone8"}}, // Shape3
    {"training_session_sessions", {"id", "type", "notes"}}, // Shape4
    {"training_session_laps", {"id", "positionSamples", "type", "notes"}}, // Shape5
    {"polar_sleeps", {}}, // Shape6
    {"oura_activity_summary", {"id"}}, // Shape7
    {"enabled_pro_integrations", {"id", "name"}}, // Shape8
    {"tags", {"id"}}, // Shape9
    {"abstract_tags", {"id", "color"}}, // Shape10
    {"oura_stress_entities", {"id"}}, // Shape11
    {"oura_sensing_entities", {"timestamp"}}, // Shape12
    {"polar_activity_summary", {"id"}}, // Shape13
    {"polar_cardio_load_entities", {"id"}}, // Shape14
    {"polar_sensing_entities", {"id"}}, // Shape15
    {"garmin_sleeps", {}}, // Shape16
    {"garmin_daily_activity_entities", {}}, // Shape17
    {"training_sessions",
        {"id", "type", "notes", "exerciseLoad", "primaryBenefit", "anaerobicTrainingEffect",
            "aerobicTrainingEffect"}}, // Shape18
    {"training_session_sessions",
        {"id", "type", "notes", "exerciseLoad", "primaryBenefit", "anaerobicTrainingEffect",
            "aerobicTrainingEffect"}}, // Shape19
    {"garmin_stress_entities", {"id"}}, // Shape20
    {"tags", {"id", "sessionId"}}, // Shape21
    {"custom_metric_manual_input_values", {"id", "type", "value"}}, // Shape22
    {"training_session_laps", {"id", "positionSamples", "rrSamples", "type", "notes"}}, // Shape23
    {"generic_period_entities", {"timestamp", "value", "type"}}, // Shape24
    {"polar_activity_summary",
        {"id", "inactivityAlertCount", "sedentaryTimeSeconds", "nonWearTimeSeconds",
            "lightActivityTimeSeconds", "moderateActivityTimeSeconds", "highActivityTimeSeconds",
            "averageMetMinutes", "equivalentWalkingDistanceMeters"}}, // Shape25
    {"polar_sleeps",
        {"heartRateMin", "heartRateMax", "beatToBeatMin", "beatToBeatMax", "hrvMin", "hrvMax",
            "breathingRateMin", "breathingRateMax"}}, // Shape26
    {"oura_activity_summary",
        {"id", "minHeartRate", "maxHeartRate", "averageHeartRate"}}, // Shape27
    {"polar_activity_summary",
        {"id", "averageHeartRate", "maxHeartRate", "minHeartRate"}}, // Shape28
    {"oura_sleeps",
        {"hrv", "id", "type", "maxHrv", "minHrv", "maxHeartRate", "minHeartRate"}}, // Shape29
    {"session_links", {"id", "createdDate", "notes"}}, // Shape30
    {"template_tags", {"id", "templateId", "createdDate"}}, // Shape31
    {"apple_health_sleeps", {"id"}}, // Shape32
    {"apple_health_workouts", {"id", "type"}}, // Shape33
    {"apple_health_vitals", {"id", "timestamp", "value"}}, // Shape34
    {"apple_health_activities", {"id"}}, // Shape35
    {"garmin_sleeps",
        {"hrvAverage", "hrvMin", "hrvMax", "hrvSamples", "stressAverage", "stressMin", "stressMax",
            "stressSamples", "heartRateSamples"}}, // Shape36
    {"apple_health_activities", {"id", "sourceName"}}, // Shape37
    {"oura_sleeps", {"id", "type"}}, // Shape38
    {"training_session_laps", {"id", "type", "notes"}}, // Shape39
    {"polar_sleeps", {}}, // Shape40
    {"garmin_sleeps", {}}, // Shape41
    {"training_sessions", {"id", "type", "day", "notes"}}, // Shape42
    {"devices", {"id", "manufacturerId"}}, // Shape43
    {"oura_sleeps", {"id", "type", "deviceId"}}, // Shape44
    {"garmin_sleeps", {"deviceId"}}, // Shape45
    {"apple_health_sleeps", {"id", "deviceId"}}, // Shape46
    {"apple_health_activities", {"id", "deviceId"}}, // Shape47
    {"oura_activity_summary", {"id", "deviceId"}}, // Shape48
    {"oura_stress_entities", {"id", "deviceId"}}, // Shape49
    {"polar_activity_summary", {"id", "deviceId"}}, // Shape50
    {"polar_cardio_load_entities", {"id", "deviceId"}}, // Shape51
    {"garmin_daily_activity_entities", {"deviceId"}}, // Shape52
    {"garmin_stress_entities", {"id", "deviceId"}}, // Shape53
    {"training_session_devices", {}}, // Shape54
    {"oura_sleeps", {"id", "type"}}, // Shape55
    {"training_sessions", {"id", "type", "notes", "vo2Max"}}, // Shape56
    {"training_session_sessions", {"id", "type", "notes", "vo2Max"}}, // Shape57
    {"training_session_laps", {"id", "type", "notes"}}, // Shape58
    {"polar_sleeps", {}}, // Shape59
    {"garmin_sleeps", {}}, // Shape60
    {"apple_health_sleeps",
        {"id", "unrecognizedSleepDuration", "latency", "remSleepPercentage", "deepSleepPercentage",
            "lightSleepPercentage", "awakePercentage"}}, // Shape61
    {"apple_health_vitals", {"id", "timestamp", "value"}}, // Shape62
    {"apple_health_activities", {"id"}}, // Shape63
    {"oura_activity_summary", {"id"}}, // Shape64
    {"tags", {"id"}}, // Shape65
    {"oura_stress_entities", {"id"}}, // Shape66
    {"oura_sensing_entities", {"timestamp"}}, // Shape67
    {"polar_activity_summary", {"id"}}, // Shape68
    {"polar_cardio_load_entities", {"id"}}, // Shape69
    {"polar_sensing_entities", {"id"}}, // Shape70
    {"intervals_stresses", {"id"}}, // Shape71
    {"intervals_sensing_entities", {"id", "hrv"}}, // Shape72
    {"intervals_sleeps", {"id"}}, // Shape73
    {"garmin_daily_activity_entities", {}}, // Shape74
    {"garmin_stress_entities", {"id"}}, // Shape75
    {"custom_metric_manual_input_values", {"id", "type", "value"}}, // Shape76
    {"session_links", {"id", "createdDate", "notes"}}, // Shape77
    {"template_tags", {"id", "templateId", "createdDate"}}, // Shape78
    {"intervals_sensing_entities", {"id", "hrv", "spO2", "hrvSdnn", "vo2max"}}, // Shape79
    {"intervals_activity_metrics", {"id"}}, // Shape80
    {"training_sessions",
        {"id", "type", "notes", "hrPaceFactor", "hrPowerFactor", "decoupling",
            "runningEconomy"}}, // Shape81
    {"apple_health_sleeps",
        {"id", "heartRateAvg", "heartRateMin", "heartRateMax", "hrvAvg", "hrvMin", "hrvMax",
            "breathingRateAvg", "breathingRateMin", "breathingRateMax"}}, // Shape82
    {"saved_routes", {"id", "name"}}, // Shape83
    {"route_sections", {"id", "name"}}, // Shape84
    {"section_efforts", {"id"}}, // Shape85
    {"route_session_matches", {}}, // Shape86
    {"training_sessions",
        {"id", "type", "notes", "stridesTotal", "strideLengthAverage"}}, // Shape87
    {"training_session_sessions",
        {"id", "type", "notes", "stridesTotal", "strideLengthAverage"}}, // Shape88
    {"training_session_laps",
        {"id", "type", "notes", "stridesTotal", "strideLengthAverage"}}, // Shape89
    {"apple_health_vitals", {"id", "timestamp", "value"}}, // Shape90
    {"power_best_efforts", {"id"}}, // Shape91
    {"capacity_estimates", {"id", "value"}}, // Shape92
};

} // namespace

// The pool of columns that the table definitions point into. A name is no key here: session_id
// stands at 111 without a reference, at 137 and 141 with a cascading one and at 754 with ON DELETE
// SET NULL, so a column has to be reached through a table's own list. One entry also serves many
// tables: an edit to 258, the nullable device_id, would change garmin_sleeps, oura_sleeps and
// others at once. Different positions can still mean the same SQL: 125 and 131 both come out as
// "id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, the first put together from its parts, the
// second from custom text.
std::span<const SnapshotColumnDefinition> snapshotColumnDefinitions()
{
    // The span is a view of the static array, not a copy, so the address of an entry stays the
    // same for the whole run. SnapshotColumn depends on that: it stores the address, and
    // definition() lets two columns be compared by it. Copying the entries into a temporary
    // container and building columns from there would leave them with dangling pointers and break
    // that comparison. Indexing a span is not range checked, so a position must come from a table
    // definition or be tested against size() first.
    return kColumnDefinitions;
}

// The pool of table definitions that the version lists point into. A table has one entry for each
// stretch of versions in which it stayed the same: training_sessions has entries 0 to 5, and a
// search by name from the front would stop at 0, the form of versions 5 to 7. Start from
// snapshotEntityList() to get the entry that belongs to a version. Column order is part of a
// definition: 40 and 41 hold the same columns of garmin_daily_activity_entities in a different
// order, so copying rows between such forms needs named columns, as a copy by position would put
// values in the wrong ones.
std::span<const SnapshotTableDefinition> snapshotTableDefinitions()
{
    // The constraint list of an entry holds only table-level constraints. It is empty for devices,
    // routes and enabled_pro_integrations because their id column declares the primary key itself,
    // which SQLite requires for AUTOINCREMENT. Foreign keys are found in the column text instead.
    // Code that walks these entries can't count on a key called id: garmin_sleeps uses summary_id,
    // polar_sleeps uses date, and generic_period_entities uses type, integration and timestamp
    // together. An entry can also have more than one constraint, as power_best_efforts does with
    // its UNIQUE over session, sport and duration.
    return kTableDefinitions;
}

// The shapes that table definitions refer to by their second field. Several table definitions can
// share one shape: 16 and 17, the two later forms of devices, both use shape 43, and 40 and 41
// both use shape 17. A shape therefore doesn't tell which columns a table has or in what order;
// that comes from the table definition alone. The table name is written in both places and has to
// agree when an entry is added.
std::span<const SnapshotShapeDefinition> snapshotShapeDefinitions()
{
    // A getter list is not a column list and may be empty: shape 6 names none, though its
    // polar_sleeps table has many columns. Nor do getters carry over from one shape of a table to
    // the next: shape 18 of training_sessions lists exerciseLoad and shape 42 doesn't, while the
    // exercise_load column is still in table definition 2, which uses shape 42. Getter names are
    // the camel case form of the SQL names, so vo2_max becomes vo2Max, sp_o2 becomes spO2 and
    // vo2max stays as it is.
    return kShapeDefinitions;
}

// Gives the positions of the tables a version declares, as a reference to static data that the
// caller may keep but not change. Comparing two neighbouring lists shows what a step has to do:
// from 11 to 12, position 20 goes away, so routes is dropped, and 10 gives way to 11, so
// training_session_laps gains rr_samples. Two versions can have equal lists, as 34 and 35 do. A
// new position doesn't prove a new SQL form: 27 and 28 share no position at all, yet
// enabled_pro_integrations at 32 and 33 comes out as the same column text.
const std::vector<int> &snapshotEntityList(int version)
{
    // The function returns a reference, so the empty result has to live on after the call; a plain
    // local vector would be destroyed on return and leave the caller with a dangling reference. It
    // is shared by all calls with an unknown version.
    static const std::vector<int> none;
    // Keeps the subtraction below inside the array. Version 4, which SchemaUpgrade accepts as a
    // stored version, would otherwise give index -1 with 5 as the first version, and a version
    // past the last would read behind the end. The caller gets no error, just an empty list. Since
    // no stored list is empty, an empty result means that the version has no snapshot here, not
    // that its schema had no tables, and callers have to tell these apart before they drop or
    // create tables from it.
    if (version < kFirstSnapshotVersion || version > kLastSnapshotVersion)
        return none;
    // The lists stand in version order without gaps, so the distance from the first version is the
    // index: with 5 as the first, version 5 gives 0, version 28 gives 23 and version 36 gives 31.
    // A new version needs its list appended at the end and kLastSnapshotVersion raised in the same
    // change. Raising the constant alone would let this line read past the array, and leaving out
    // a version would hand each later one its neighbour's tables. The vectors are filled during
    // static initialisation, so this must not be called from the initialiser of a global in
    // another source file.
    return kEntityLists[version - kFirstSnapshotVersion];
}

} // namespace velmora
