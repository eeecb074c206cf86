/*
 * Joins the static row groups into one list of message profiles, once, and answers lookups by
 * message and field number. The first call of instance() runs the constructor, which slices each
 * group's rows with buildMessage() and then sorts the list, as the binary search in message()
 * needs. Nothing changes the list afterwards, so the pointers and spans handed out stay valid.
 */
#include "models/fit/profile/profile_table.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velmora {

bool FieldProfile::isDateTime() const
{
    return std::strcmp(typeName, "date_time") == 0;
}

const FieldProfile *MessageProfile::field(int id) const
{
    // The index arrays have exactly 256 entries, so a number outside 0..255 must be turned away
    // before it is used as a subscript.
    if (id < 0 || id > 255)
        return nullptr;
    const int index = indexById[id];
    return index < 0 ? nullptr : &fields[index];
}

std::span<const SubField> MessageProfile::subFields(int fieldId) const
{
    if (fieldId < 0 || fieldId > 255 || subFieldCount[fieldId] == 0)
        return {};
    return subFieldRows.subspan(subFieldBegin[fieldId], subFieldCount[fieldId]);
}

namespace {

MessageProfile buildMessage(
    const fit_profile_rows::MessageRow &row, const fit_profile_rows::RowGroup &group)
{
    MessageProfile m;
    m.globalId = row.globalId;
    m.name = row.name;
    m.indexById.fill(-1);
    // A message's rows are contiguous, in profile order.
    const auto fields = group.fields;
    const auto first = std::find_if(fields.begin(), fields.end(),
        [&](const FieldProfile &f) { return f.globalId == row.globalId; });
    auto last = first;
    while (last != fields.end() && last->globalId == row.globalId)
        ++last;
    m.fields = std::span<const FieldProfile>(first, last);
    for (size_t i = 0; i < m.fields.size(); ++i) {
        // If a field number occurs twice in a message, its first row wins.
        if (m.indexById[m.fields[i].id] < 0)
            m.indexById[m.fields[i].id] = static_cast<int16_t>(i);
    }
    m.subFieldRows = group.subFields;
    for (size_t i = 0; i < group.subFields.size(); ++i) {
        const auto &s = group.subFields[i];
        if (s.globalId != row.globalId)
            continue;
        // Only the start and the count are kept, so the sub-field rows of one field must be
        // adjacent: rows 5, 6 and 7 give start 5 and count 3, and a foreign row between them would
        // shift the run.
        if (m.subFieldCount[s.fieldId] == 0)
            m.subFieldBegin[s.fieldId] = static_cast<uint16_t>(i);
        ++m.subFieldCount[s.fieldId];
    }
    return m;
}

} // namespace

struct ProfileTable::Data
{
    std::vector<MessageProfile> messages; // by ascending global number
};

ProfileTable::ProfileTable()
{
    static Data storage; // lives as long as the table
    auto *data = &storage;
    using namespace fit_profile_rows;
    for (const RowGroup &group : {activityRows(), workoutRows(), zoneRows(), courseRows(),
             settingsRows(), capabilityRows(), wellnessRows(), healthSensorRows(), weatherRows(),
             motionRows(), videoRows(), divingRows()}) {
        for (const auto &row : group.messages)
            data->messages.push_back(buildMessage(row, group));
    }
    std::sort(data->messages.begin(), data->messages.end(),
        [](const MessageProfile &a, const MessageProfile &b) { return a.globalId < b.globalId; });
    m_data = data;
}

const ProfileTable &ProfileTable::instance()
{
    static const ProfileTable table;
    return table;
}

const MessageProfile *ProfileTable::message(int globalId) const
{
    const auto &ms = m_data->messages;
    const auto it = std::lower_bound(ms.begin(), ms.end(), globalId,
        [](const MessageProfile &m, int id) { return m.globalId < id; });
    // The search stops at the first number not below globalId, which may be a larger one, hence
    // the equality test.
    return it != ms.end() && it->globalId == globalId ? &*it : nullptr;
}

std::span<const MessageProfile> ProfileTable::messages() const
{
    return m_data->messages;
}

} // namespace velmora
