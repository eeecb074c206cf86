// Camera events and video, as rows of the profile (profile version 21.60).
//
// Same conventions as the activity rows: date_time fields decode to Unix milliseconds and
// positions to degrees; rows of one message stay together, in profile order.
#include "models/fit/profile/profile_table.h"

namespace velmora::fit_profile_rows {

namespace video {

using enum BaseType;

constexpr MessageRow kMessages[] = {
    {161, "camera_event"},
    {169, "video_frame"},
    {184, "video"},
    {185, "video_title"},
    {186, "video_description"},
    {187, "video_clip"},
};

constexpr FieldProfile kFields[] = {
    // camera_event (161)
    {161, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {161, 0, "timestamp_ms", UINT16, 1.0, 0.0, "ms", "uint16"},
    {161, 1, "camera_event_type", ENUM, 1.0, 0.0, "", ""},
    {161, 2, "camera_file_uuid", STRING, 1.0, 0.0, "", ""},
    {161, 3, "camera_orientation", ENUM, 1.0, 0.0, "", ""},
    // video_frame (169)
    {169, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {169, 0, "timestamp_ms", UINT16, 1.0, 0.0, "ms", "uint16"},
    {169, 1, "frame_number", UINT32, 1.0, 0.0, "", ""},
    // video (184)
    {184, 0, "url", STRING, 1.0, 0.0, "", ""},
    {184, 1, "hosting_provider", STRING, 1.0, 0.0, "", ""},
    {184, 2, "duration", UINT32, 1.0, 0.0, "ms", "uint32"},
    // video_title (185)
    {185, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {185, 0, "message_count", UINT16, 1.0, 0.0, "", ""},
    {185, 1, "text", STRING, 1.0, 0.0, "", ""},
    // video_description (186)
    {186, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {186, 0, "message_count", UINT16, 1.0, 0.0, "", ""},
    {186, 1, "text", STRING, 1.0, 0.0, "", ""},
    // video_clip (187)
    {187, 0, "clip_number", UINT16, 1.0, 0.0, "", ""},
    {187, 1, "start_timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {187, 2, "start_timestamp_ms", UINT16, 1.0, 0.0, "", ""},
    {187, 3, "end_timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {187, 4, "end_timestamp_ms", UINT16, 1.0, 0.0, "", ""},
    {187, 6, "clip_start", UINT32, 1.0, 0.0, "ms", "uint32"},
    {187, 7, "clip_end", UINT32, 1.0, 0.0, "ms", "uint32"},
};

} // namespace video

RowGroup videoRows()
{
    return {video::kMessages, video::kFields, {}};
}

} // namespace velmora::fit_profile_rows
