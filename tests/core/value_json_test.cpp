#include "core/foundation/types/json.h"
#include "core/foundation/types/number_text.h"
#include "core/foundation/types/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora;

TEST(NumberText, doubles_print_shortest_round_trip_with_real_marker)
{
    struct Case
    {
        double value;
        const char *text;
    };
    const Case cases[] = {
        {70.0, "70.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e21, "1e+21"},
        {1e20, "100000000000000000000.0"},
        {1.5e-7, "1.5e-7"},
        {0.000001, "0.000001"},
        {123.456, "123.456"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0 / 3.0, "0.3333333333333333"},
        {2.5e22, "2.5e+22"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(doubleToString(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(ValueJson, round_trip_keeps_key_order_and_number_kinds)
{
    const char *texts[] = {
        R"({"z":1,"a":2.0,"m":[1,2.5,{"k":null,"b":true}],"s":"äö \"q\"\n"})",
        R"([])",
        R"({})",
        R"([[],{},[{}]])",
        R"({"big":9007199254740993,"neg":-3,"r":1e+21})",
    };
    for (const char *text : texts) {
        auto parsed = parseJson(QByteArrayView(text));
        ASSERT_TRUE(parsed.isSuccess()) << text;
        EXPECT_EQ(toJsonBytes(parsed.value()), QByteArray(text));
    }
}

TEST(ValueJson, integers_and_reals_stay_distinct)
{
    auto v = parseJson(QByteArrayView(R"({"i":2,"d":2.0})")).value();
    EXPECT_TRUE(v["i"].isInt());
    EXPECT_TRUE(v["d"].isDouble());
    EXPECT_NE(v["i"], v["d"]);
}

TEST(ValueJson, invalid_text_is_a_failure)
{
    for (const char *text : {"{\"a\":", "", "{} x", "[1,]", "{\"a\" 1}", "nul", "\"\\x\"", "1e400"})
        EXPECT_TRUE(parseJson(QByteArrayView(text)).isFailure()) << text;
}

TEST(ValueJson, a_repeated_key_keeps_its_first_place_and_its_last_value)
{
    auto v = parseJson(QByteArrayView(R"({"a":1,"b":2,"a":{"c":3}})"));
    ASSERT_TRUE(v.isSuccess());
    EXPECT_EQ(toJsonBytes(v.value()), QByteArray(R"({"a":{"c":3},"b":2})"));
}

TEST(ValueJson, nesting_beyond_any_document_is_refused_without_exhausting_the_stack)
{
    const QByteArray deep = QByteArray(200000, '[') + QByteArray(200000, ']');
    EXPECT_TRUE(parseJson(QByteArrayView(deep)).isFailure());
    // Brackets inside strings are text, not nesting.
    const QByteArray quoted = "[\"" + QByteArray(2000, '[') + "\"]";
    EXPECT_TRUE(parseJson(QByteArrayView(quoted)).isSuccess());
    const QByteArray fine = QByteArray(100, '[') + QByteArray(100, ']');
    EXPECT_TRUE(parseJson(QByteArrayView(fine)).isSuccess());
}

TEST(ValueJson, indented_output)
{
    ValueMap m {{"a", 1}, {"b", ValueList {Value(1.5), Value("x")}}, {"c", ValueMap {}}};
    EXPECT_EQ(toJsonText(Value(m), 2),
        QStringLiteral("{\n  \"a\": 1,\n  \"b\": [\n    1.5,\n    \"x\"\n  ],\n  \"c\": {}\n}"));
}

TEST(ValueMap, replacing_a_key_keeps_its_position_and_copies_are_independent)
{
    ValueMap m {{"a", 1}, {"b", 2}};
    m.insert("a", 3);
    EXPECT_EQ(m.keys(), (QStringList {"a", "b"}));
    Value outer(m);
    Value copy = outer;
    copy.asMap().insert("c", 4);
    EXPECT_EQ(outer.toMap().size(), 2);
    EXPECT_EQ(copy.toMap().size(), 3);
    EXPECT_EQ(outer["a"].toInt(), 3);
}
