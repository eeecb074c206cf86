// File, message and field capabilities, ANT channels, memos and data screens, as rows of the
// profile (profile version 21.60).
//
// Same conventions as the activity rows: date_time fields decode to Unix milliseconds and
// positions to degrees; rows of one message stay together, in profile order.
#include "models/fit/profile/profile_table.h"

namespace velmora::fit_profile_rows {

namespace capability {

using enum BaseType;

// Each row pairs a message number with its profile name. The number is the key that the field and
// sub-field rows below repeat in their first column, so changing or removing one here means
// changing those rows too. For example, 38 ties mesg_capabilities to its five field rows and to
// three sub-field rows.
constexpr MessageRow kMessages[] = {
    {37, "file_capabilities"},
    {38, "mesg_capabilities"},
    {39, "field_capabilities"},
    {80, "ant_rx"},
    {81, "ant_tx"},
    {82, "ant_channel_id"},
    {106, "slave_device"},
    {145, "memo_glob"},
    {200, "exd_screen_configuration"},
    {201, "exd_data_field_configuration"},
    {202, "exd_data_concept_configuration"},
};

// The columns are message number, field number, name, base type, scale, offset, units and value
// type. A stored number decodes as raw / scale - offset, so a fractional_timestamp of 16384 gives
// 16384 / 32768 = 0.5 s. The last column is filled just where units are given. Field numbers are
// explicit and may skip, as 202 does from 6 to 8, so a row's position says nothing about its
// number. The Z base types (UINT8Z, UINT16Z) treat zero as no value, where the plain unsigned
// types use the all-ones value.
constexpr FieldProfile kFields[] = {
    // file_capabilities (37)
    {37, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {37, 0, "type", ENUM, 1.0, 0.0, "", ""},
    {37, 1, "flags", UINT8Z, 1.0, 0.0, "", ""},
    {37, 2, "directory", STRING, 1.0, 0.0, "", ""},
    {37, 3, "max_count", UINT16, 1.0, 0.0, "", ""},
    {37, 4, "max_size", UINT32, 1.0, 0.0, "bytes", "uint32"},
    // mesg_capabilities (38)
    {38, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {38, 0, "file", ENUM, 1.0, 0.0, "", ""},
    {38, 1, "mesg_num", UINT16, 1.0, 0.0, "", ""},
    {38, 2, "count_type", ENUM, 1.0, 0.0, "", ""},
    {38, 3, "count", UINT16, 1.0, 0.0, "", ""},
    // field_capabilities (39)
    {39, 254, "message_index", UINT16, 1.0, 0.0, "", ""},
    {39, 0, "file", ENUM, 1.0, 0.0, "", ""},
    {39, 1, "mesg_num", UINT16, 1.0, 0.0, "", ""},
    {39, 2, "field_num", UINT8, 1.0, 0.0, "", ""},
    {39, 3, "count", UINT16, 1.0, 0.0, "", ""},
    // ant_rx (80)
    {80, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {80, 0, "fractional_timestamp", UINT16, 32768.0, 0.0, "s", "uint16"},
    {80, 1, "mesg_id", BYTE, 1.0, 0.0, "", ""},
    {80, 2, "mesg_data", BYTE, 1.0, 0.0, "", ""},
    {80, 3, "channel_number", UINT8, 1.0, 0.0, "", ""},
    {80, 4, "data", BYTE, 1.0, 0.0, "", ""},
    // ant_tx (81)
    {81, 253, "timestamp", UINT32, 0.001, -631065600000.0, "ms", "date_time"},
    {81, 0, "fractional_timestamp", UINT16, 32768.0, 0.0, "s", "uint16"},
    {81, 1, "mesg_id", BYTE, 1.0, 0.0, "", ""},
    {81, 2, "mesg_data", BYTE, 1.0, 0.0, "", ""},
    {81, 3, "channel_number", UINT8, 1.0, 0.0, "", ""},
    {81, 4, "data", BYTE, 1.0, 0.0, "", ""},
    // ant_channel_id (82)
    {82, 0, "channel_number", UINT8, 1.0, 0.0, "", ""},
    {82, 1, "device_type", UINT8Z, 1.0, 0.0, "", ""},
    {82, 2, "device_number", UINT16Z, 1.0, 0.0, "", ""},
    {82, 3, "transmission_type", UINT8Z, 1.0, 0.0, "", ""},
    {82, 4, "device_index", UINT8, 1.0, 0.0, "", ""},
    // slave_device (106)
    {106, 0, "manufacturer", UINT16, 1.0, 0.0, "", ""},
    {106, 1, "product", UINT16, 1.0, 0.0, "", ""},
    // memo_glob (145)
    {145, 250, "part_index", UINT32, 1.0, 0.0, "", ""},
    {145, 0, "memo", BYTE, 1.0, 0.0, "", ""},
    {145, 1, "mesg_num", UINT16, 1.0, 0.0, "", ""},
    {145, 2, "parent_index", UINT16, 1.0, 0.0, "", ""},
    {145, 3, "field_num", UINT8, 1.0, 0.0, "", ""},
    {145, 4, "data", UINT8Z, 1.0, 0.0, "", ""},
    // exd_screen_configuration (200)
    {200, 0, "screen_index", UINT8, 1.0, 0.0, "", ""},
    {200, 1, "field_count", UINT8, 1.0, 0.0, "", ""},
    {200, 2, "layout", ENUM, 1.0, 0.0, "", ""},
    {200, 3, "screen_enabled", UINT8, 1.0, 0.0, "", ""},
    // exd_data_field_configuration (201)
    {201, 0, "screen_index", UINT8, 1.0, 0.0, "", ""},
    {201, 1, "concept_field", BYTE, 1.0, 0.0, "", ""},
    {201, 2, "field_id", UINT8, 1.0, 0.0, "", ""},
    {201, 3, "concept_count", UINT8, 1.0, 0.0, "", ""},
    {201, 4, "display_type", ENUM, 1.0, 0.0, "", ""},
    {201, 5, "title", STRING, 1.0, 0.0, "", ""},
    // exd_data_concept_configuration (202)
    {202, 0, "screen_index", UINT8, 1.0, 0.0, "", ""},
    {202, 1, "concept_field", BYTE, 1.0, 0.0, "", ""},
    {202, 2, "field_id", UINT8, 1.0, 0.0, "", ""},
    {202, 3, "concept_index", UINT8, 1.0, 0.0, "", ""},
    {202, 4, "data_page", UINT8, 1.0, 0.0, "", ""},
    {202, 5, "concept_key", UINT8, 1.0, 0.0, "", ""},
    {202, 6, "scaling", UINT8, 1.0, 0.0, "", ""},
    {202, 8, "data_units", ENUM, 1.0, 0.0, "", ""},
    {202, 9, "qualifier", ENUM, 1.0, 0.0, "", ""},
    {202, 10, "descriptor", ENUM, 1.0, 0.0, "", ""},
    {202, 11, "is_signed", UINT8, 1.0, 0.0, "", ""},
};

// Each row gives a field another name while a reference field of the same message holds a listed
// value. The seventh column is the reference field's number and the braces list the values that
// select the row. With count_type (field 2) at 1, a count of 5 in message 38 is max_per_file 5. A
// list of several values matches on any one of them, as the last row does on manufacturer.
constexpr SubField kSubFields[] = {
    {38, 3, "num_per_file", UINT16, 1.0, 0.0, 2, {0}},
    {38, 3, "max_per_file", UINT16, 1.0, 0.0, 2, {1}},
    {38, 3, "max_per_file_type", UINT16, 1.0, 0.0, 2, {2}},
    {106, 1, "favero_product", UINT16, 1.0, 0.0, 0, {263}},
    {106, 1, "garmin_product", UINT16, 1.0, 0.0, 0, {1, 15, 13, 89}},
};

} // namespace capability

// Bundles this file's three tables for the profile. The tables have static storage, so they
// outlive any RowGroup that refers to them.
RowGroup capabilityRows()
{
    // The order is messages, fields, sub-fields; the namespace prefix is needed because the tables
    // sit in the nested namespace.
    return {capability::kMessages, capability::kFields, capability::kSubFields};
}

} // namespace velmora::fit_profile_rows
