/*
 * Converts between Value trees and JSON text. Writing goes straight from Value to UTF-8 bytes by
 * recursion, while reading first checks the nesting depth, then lets nlohmann parse, and finally
 * copies its tree into Values. The ordered JSON type is used so that object keys keep their order.
 * Dates are written as ISO-8601 strings and come back as strings, since JSON has no date type.
 */
#include "core/types/json.h"

#include "core/types/json_internal.h"
#include "core/types/number_text.h"

#include <cmath>

namespace velmora {
namespace {

// Works on UTF-8 bytes: quotes, backslashes and control characters are escaped, and bytes of
// multi-byte characters are copied unchanged.
void appendString(QByteArray &out, const QString &s)
{
    out += '"';
    const QByteArray utf8 = s.toUtf8();
    for (char c : utf8) {
        // Plain char may be signed, so a byte such as 0xC3 would be negative and pass the u < 0x20
        // test below without this cast.
        auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (u < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", u);
                out += buf;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// A negative indent gives compact output on one line; zero gives line breaks without leading
// spaces. With indent 2, the 1 in {"a":[1]} stands on its own line after four spaces, because its
// depth is 2.
void write(QByteArray &out, const Value &v, int indent, int depth)
{
    auto newline = [&](int d) {
        if (indent >= 0) {
            out += '\n';
            out += QByteArray(indent * d, ' ');
        }
    };
    switch (v.type()) {
    case Value::Type::Null: out += "null"; break;
    case Value::Type::Bool: out += v.toBool() ? "true" : "false"; break;
    case Value::Type::Int: out += QByteArray::number(qlonglong(v.toInt())); break;
    case Value::Type::Double: out += doubleToJsonText(v.toDouble()).toLatin1(); break;
    case Value::Type::String: appendString(out, v.toString()); break;
    case Value::Type::DateTime: appendString(out, v.toDateTime().toIso8601String()); break;
    case Value::Type::List: {
        const ValueList &list = v.toList();
        // Returns early so that an empty list stays "[]" when indenting, instead of being split
        // over two lines.
        if (list.empty()) {
            out += "[]";
            break;
        }
        out += '[';
        for (size_t i = 0; i < list.size(); ++i) {
            if (i)
                out += ',';
            newline(depth + 1);
            write(out, list[i], indent, depth + 1);
        }
        // The closing bracket goes back to the depth of the container, one level less than its
        // items.
        newline(depth);
        out += ']';
        break;
    }
    case Value::Type::Map: {
        const ValueMap &map = v.toMap();
        if (map.isEmpty()) {
            out += "{}";
            break;
        }
        out += '{';
        bool first = true;
        for (const auto &[key, item] : map) {
            if (!first)
                out += ',';
            first = false;
            newline(depth + 1);
            appendString(out, key);
            out += indent >= 0 ? ": " : ":";
            write(out, item, indent, depth + 1);
        }
        newline(depth);
        out += '}';
        break;
    }
    }
}

} // namespace

QByteArray toJsonBytes(const Value &value, int indent)
{
    QByteArray out;
    write(out, value, indent, 0);
    return out;
}

QString toJsonText(const Value &value, int indent)
{
    return QString::fromUtf8(toJsonBytes(value, indent));
}

// Copies the parsed tree into Values, one recursion per nesting level; parseJson limits that depth
// beforehand.
Value fromOrderedJson(const nlohmann::ordered_json &j)
{
    using J = nlohmann::ordered_json;
    switch (j.type()) {
    case J::value_t::null: return Value();
    case J::value_t::boolean: return Value(j.get<bool>());
    case J::value_t::number_integer: return Value(j.get<int64_t>());
    // The parser stores non-negative integers as unsigned, so an ordinary 5 arrives here and
    // becomes an Int. Values above INT64_MAX, such as 9223372036854775808, do not fit and become a
    // Double, which may lose low digits.
    case J::value_t::number_unsigned: {
        auto u = j.get<uint64_t>();
        return u > uint64_t(INT64_MAX) ? Value(double(u)) : Value(int64_t(u));
    }
    case J::value_t::number_float: return Value(j.get<double>());
    case J::value_t::string: return Value(QString::fromStdString(j.get_ref<const std::string &>()));
    case J::value_t::array: {
        ValueList list;
        list.reserve(j.size());
        for (const auto &item : j)
            list.push_back(fromOrderedJson(item));
        return Value(std::move(list));
    }
    case J::value_t::object: {
        ValueMap map;
        map.reserve(j.size());
        for (auto it = j.begin(); it != j.end(); ++it)
            map.insert(QString::fromStdString(it.key()), fromOrderedJson(it.value()));
        return Value(std::move(map));
    }
    // Kinds that JSON text cannot produce, such as binary, become null.
    default: return Value();
    }
}

nlohmann::ordered_json toOrderedJson(const Value &v)
{
    using J = nlohmann::ordered_json;
    switch (v.type()) {
    case Value::Type::Null: return nullptr;
    case Value::Type::Bool: return v.toBool();
    case Value::Type::Int: return v.toInt();
    case Value::Type::Double: {
        double d = v.toDouble();
        // JSON has no NaN or infinity, so these become null.
        return std::isfinite(d) ? J(d) : J(nullptr);
    }
    case Value::Type::String: return v.toString().toStdString();
    case Value::Type::DateTime: return v.toDateTime().toIso8601String().toStdString();
    case Value::Type::List: {
        J arr = J::array();
        for (const Value &item : v.toList())
            arr.push_back(toOrderedJson(item));
        return arr;
    }
    case Value::Type::Map: {
        J obj = J::object();
        // A new key is appended to the ordered object, which keeps the map's order.
        for (const auto &[key, item] : v.toMap())
            obj[key.toStdString()] = toOrderedJson(item);
        return obj;
    }
    }
    return nullptr;
}

namespace {

// Reading and converting recurse once per level, so untrusted text nested deeper than any
// document of ours is refused before it can exhaust the stack.
constexpr int kMaxJsonDepth = 512;

// Scans the bytes without recursion or building anything. With limit 2, "[[[" is refused at its
// third bracket, while depth equal to the limit is accepted.
bool nestsDeeperThan(QByteArrayView json, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : json) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            // Unmatched closers can take the depth below zero; such text is left for the parser to
            // reject.
            --depth;
        }
    }
    return false;
}

} // namespace

Result<Value> parseJson(QByteArrayView text)
{
    if (nestsDeeperThan(text, kMaxJsonDepth))
        return Result<Value>::failure(
            QStringLiteral("JSON nests too deeply"), QStringLiteral("parse"));
    // The final false turns exceptions off, so malformed text yields a discarded value, which is
    // tested next.
    auto j = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded())
        return Result<Value>::failure(QStringLiteral("Invalid JSON"), QStringLiteral("parse"));
    return fromOrderedJson(j);
}

// The temporary UTF-8 bytes live until the full expression ends, so the view stays valid
// throughout the call.
Result<Value> parseJson(const QString &text) { return parseJson(QByteArrayView(text.toUtf8())); }

} // namespace velmora
