#pragma once

#include "core/foundation/types/date_time.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace velmora {

class Value;
class ValueMap;
using ValueList = std::vector<Value>;

/// A dynamically typed value: null, bool, integer, real, text, date-time, list or ordered map.
/// Integers and reals stay distinct (2 and 2.0 differ in type and in their text). Lists and maps
/// are shared until written (copy-on-write), so rows can be passed around cheaply.
class Value
{
public:
    enum class Type { Null, Bool, Int, Double, String, DateTime, List, Map };

    Value() = default;
    Value(std::nullptr_t) { }
    Value(bool b) : m_data(b) { }
    Value(int i) : m_data(int64_t(i)) { }
    Value(unsigned i) : m_data(int64_t(i)) { }
    Value(long i) : m_data(int64_t(i)) { }
    Value(long long i) : m_data(int64_t(i)) { }
    Value(unsigned long i) : m_data(int64_t(i)) { }
    Value(unsigned long long i) : m_data(int64_t(i)) { }
    Value(double d) : m_data(d) { }
    Value(float d) : m_data(double(d)) { }
    Value(const QString &s) : m_data(s) { }
    Value(QString &&s) : m_data(std::move(s)) { }
    Value(const char *s) : m_data(QString::fromUtf8(s)) { }
    Value(QLatin1String s) : m_data(QString(s)) { }
    Value(const DateTime &dt) : m_data(dt) { }
    Value(ValueList list);
    Value(ValueMap map);
    Value(const QStringList &list);
    template<typename T> Value(const std::optional<T> &v)
    {
        if (v)
            *this = Value(*v);
    }

    Type type() const { return static_cast<Type>(m_data.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isString() const { return type() == Type::String; }
    bool isDateTime() const { return type() == Type::DateTime; }
    bool isList() const { return type() == Type::List; }
    bool isMap() const { return type() == Type::Map; }

    // Plain accessors: the held value, or the given fallback when the type differs.
    bool toBool(bool fallback = false) const;
    int64_t toInt(int64_t fallback = 0) const; // a real is truncated toward zero
    double toDouble(double fallback = 0.0) const; // an integer is widened
    QString toString(const QString &fallback = {}) const; // text only; see toDisplayString
    DateTime toDateTime(const DateTime &fallback = {}) const;
    const ValueList &toList() const; // empty list when not a list
    const ValueMap &toMap() const; // empty map when not a map
    std::optional<double> asNumber() const; // ints and reals; nothing otherwise
    std::optional<int64_t> asInt() const; // ints only
    std::optional<QString> asString() const;

    /// Mutable access; turns a null value into an empty list or map first.
    ValueList &asList();
    ValueMap &asMap();

    /// Map lookup: the value under key, or null when this is not a map or has no such key.
    const Value &operator[](QStringView key) const;
    const Value &operator[](const char *key) const { return (*this)[QString::fromUtf8(key)]; }
    const Value &at(size_t index) const;

    /// Text as the language's toString gives it: 70.0, 1e+21, true, null, [1, 2], {a: 1}.
    QString toDisplayString() const;

    bool operator==(const Value &other) const;
    bool operator!=(const Value &other) const { return !(*this == other); }

private:
    std::variant<std::monostate, bool, int64_t, double, QString, DateTime,
        std::shared_ptr<ValueList>, std::shared_ptr<ValueMap>>
        m_data;
};

/// A map from text keys to values that keeps insertion order. Replacing a key keeps its place.
/// Small maps are searched in order; above a few dozen keys an index of entry positions by key
/// hash keeps lookups constant, so objects keyed by hundreds of time stamps build in linear time.
class ValueMap
{
public:
    using Entry = std::pair<QString, Value>;
    using const_iterator = std::vector<Entry>::const_iterator;
    using iterator = std::vector<Entry>::iterator;

    ValueMap() = default;
    ValueMap(std::initializer_list<Entry> entries);

    bool isEmpty() const { return m_entries.empty(); }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool contains(QStringView key) const { return find(key) != m_entries.end(); }
    /// The value under key, or null.
    const Value &value(QStringView key) const;
    const Value &operator[](QStringView key) const { return value(key); }
    const Value &operator[](const char *key) const { return value(QString::fromUtf8(key)); }
    /// The value under key, inserting null at the end when missing.
    Value &operator[](const QString &key);
    void insert(const QString &key, Value value);
    bool remove(QStringView key);
    void clear()
    {
        m_entries.clear();
        m_slots.clear();
    }
    QStringList keys() const;
    void reserve(size_t n) { m_entries.reserve(n); }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator find(QStringView key) const;
    iterator find(QStringView key);

    /// Same keys in the same order with equal values.
    bool operator==(const ValueMap &other) const { return m_entries == other.m_entries; }

private:
    void append(const QString &key, Value value);
    void rebuildIndex();
    size_t slotOf(QStringView key) const;

    std::vector<Entry> m_entries;
    // Open addressing over entry positions plus one (0 is a free slot); empty while small. Keys
    // are never changed in place, so positions stay right until an entry is removed.
    std::vector<uint32_t> m_slots;
};

} // namespace velmora
