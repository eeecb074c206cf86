#include "core/foundation/types/json.h"

#include "core/foundation/types/number_text.h"

// The one file that includes the JSON library: it costs seconds of compile time per file.
#include <nlohmann/json.hpp>

#include <cmath>

namespace velmora {
namespace {

void appendString(QByteArray &out, const QString &s)
{
    out += '"';
    const QByteArray utf8 = s.toUtf8();
    for (char c : utf8) {
        auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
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

void write(QByteArray &out, const Value &v, int indent, int depth)
{
    auto newline = [&](int d) {
        if (indent >= 0) {
            out += '\n';
            out += QByteArray(indent * d, ' ');
        }
    };
    switch (v.type()) {
    case Value::Type::Null:
        out += "null";
        break;
    case Value::Type::Bool:
        out += v.toBool() ? "true" : "false";
        break;
    case Value::Type::Int:
        out += QByteArray::number(qlonglong(v.toInt()));
        break;
    case Value::Type::Double:
        out += doubleToJsonText(v.toDouble()).toLatin1();
        break;
    case Value::Type::String:
        appendString(out, v.toString());
        break;
    case Value::Type::DateTime:
        appendString(out, v.toDateTime().toIso8601String());
        break;
    case Value::Type::List: {
        const ValueList &list = v.toList();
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

namespace {

// Reading and converting recurse once per level, so untrusted text nested deeper than any
// document of ours is refused before it can exhaust the stack.
constexpr int kMaxJsonDepth = 512;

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
            --depth;
        }
    }
    return false;
}

/// Builds the Value straight from the parser's events: no intermediate document, so a file is
/// read with half the allocations. A repeated key keeps its first place and its last value.
class ValueBuilder
{
public:
    using Json = nlohmann::ordered_json;

    bool null() { return add(Value()); }
    bool boolean(bool b) { return add(Value(b)); }
    bool number_integer(Json::number_integer_t i) { return add(Value(int64_t(i))); }
    bool number_unsigned(Json::number_unsigned_t u)
    {
        return add(u > uint64_t(INT64_MAX) ? Value(double(u)) : Value(int64_t(u)));
    }
    bool number_float(Json::number_float_t d, const Json::string_t &) { return add(Value(d)); }
    bool string(Json::string_t &s) { return add(Value(QString::fromStdString(s))); }
    bool binary(Json::binary_t &) { return false; }
    bool start_object(std::size_t)
    {
        m_stack.emplace_back(true);
        return true;
    }
    bool key(Json::string_t &k)
    {
        m_stack.back().key = QString::fromStdString(k);
        return true;
    }
    bool end_object()
    {
        ValueMap map = std::move(m_stack.back().map);
        m_stack.pop_back();
        return add(Value(std::move(map)));
    }
    bool start_array(std::size_t)
    {
        m_stack.emplace_back(false);
        return true;
    }
    bool end_array()
    {
        ValueList list = std::move(m_stack.back().list);
        m_stack.pop_back();
        return add(Value(std::move(list)));
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &)
    {
        return false;
    }

    bool done() const { return m_stack.empty() && m_hasRoot; }
    Value take() && { return std::move(m_root); }

private:
    struct Frame
    {
        explicit Frame(bool isMap) : isMap(isMap) { }
        bool isMap;
        ValueList list;
        ValueMap map;
        QString key;
    };

    bool add(Value v)
    {
        if (m_stack.empty()) {
            m_root = std::move(v);
            m_hasRoot = true;
        } else if (Frame &top = m_stack.back(); top.isMap) {
            top.map.insert(top.key, std::move(v));
        } else {
            top.list.push_back(std::move(v));
        }
        return true;
    }

    std::vector<Frame> m_stack;
    Value m_root;
    bool m_hasRoot = false;
};

} // namespace

Result<Value> parseJson(QByteArrayView text)
{
    if (nestsDeeperThan(text, kMaxJsonDepth))
        return Result<Value>::failure(QStringLiteral("JSON nests too deeply"), FailureKind::parse);
    ValueBuilder builder;
    if (!nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &builder) || !builder.done())
        return Result<Value>::failure(QStringLiteral("Invalid JSON"), FailureKind::parse);
    return std::move(builder).take();
}

Result<Value> parseJson(const QString &text)
{
    return parseJson(QByteArrayView(text.toUtf8()));
}

} // namespace velmora
