/*
 * Prepares values for JSON text in two separate steps, both walking lists and maps recursively:
 * one rewrites what has a text form, the other reports numbers that JSON has no form for.
 */
#include "features/agent/ui/models/json_encodable.h"

#include <cmath>

namespace velmora {

// Keys stay as they are; only the values are converted.
ValueMap makeJsonEncodable(const ValueMap &map)
{
    ValueMap out;
    out.reserve(size_t(map.size()));
    for (const auto &[key, value] : map)
        out.insert(key, makeJsonEncodable(value));
    return out;
}

Value makeJsonEncodable(const Value &value)
{
    switch (value.type()) {
    case Value::Type::DateTime:
        return value.toDateTime().toIso8601String();
    case Value::Type::List: {
        ValueList out;
        out.reserve(value.toList().size());
        for (const Value &element : value.toList())
            out.push_back(makeJsonEncodable(element));
        return out;
    }
    case Value::Type::Map:
        return makeJsonEncodable(value.toMap());
    // Non-finite doubles pass through here unchanged, so a caller has to ask isJsonEncodable
    // before writing text.
    default:
        return value;
    }
}

bool isJsonEncodable(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Double:
        return std::isfinite(value.toDouble());
    // The only leaf that can fail; one such number fails each list and map around it, while empty
    // ones pass.
    case Value::Type::List:
        for (const Value &element : value.toList())
            if (!isJsonEncodable(element))
                return false;
        return true;
    case Value::Type::Map:
        for (const auto &[key, element] : value.toMap())
            if (!isJsonEncodable(element))
                return false;
        return true;
    default:
        return true;
    }
}

} // namespace velmora
