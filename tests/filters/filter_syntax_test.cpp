// The one-line filter syntax without widgets: the check, the parser, the printer, the
// number-or-date rule and the value replacement, as tables.

#include "kit/filter_editors/filter_syntax.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using CFilterSyntax = QuerableItemFilterComparison;

// Gives the values as text, so the tables below can list them as plain strings, whatever type a
// Value holds.
QStringList texts(const ValueList &values)
{
    QStringList out;
    for (const Value &v : values)
        out << v.toDisplayString();
    return out;
}

// A line and whether isValidFilter() must accept it.
struct CheckCase
{
    const char *text;
    bool valid;
};

// The check is stricter than the parser in the next test: it wants at least two characters per
// value and refuses empty list entries.
TEST(FilterSyntax, CheckAcceptsTheLinesOfTheSyntaxOnly)
{
    // "hr > 5" fails and "hr > 50" passes on length alone. "hr > -5" has two characters but starts
    // with a hyphen and fails, while "hr > -50" passes. In a list, both "x,,y" and "x, ,y" fail
    // for the empty entry.
    const CheckCase cases[] = {
        {"training.distance > 500", true}, {"sport = run, bike ,swim", true}, {"sport=run", true},
        {"hr > 1,5", true}, {"hr > -50", true},
        {"hr > -5", false}, // two characters, the first a hyphen
        {"hr > 5", false}, // one-character values stay refused
        {"hr > 50", true}, {"hr > abc", true}, // numbers are not the check's business
        {"hr >= 150", false}, // "<=" and ">=" cannot be typed
        {"hr <= 150", false}, {"training..distance = x1", false}, {"= x1", false},
        {"a = b = c", false}, {"a = x,,y", false}, {"a = x, ,y", false}, {"a != xy", true},
        {"training.type = Trail Run", true}, {"  tags = long run  ", true},
        {"tags = ab,", false}, // the value part must end with a word character
        {"hr > 1.5.2024", true}, {"", false}, {"hr 50", false}, {"hr > 5 0", true},
        {"sport = ru_n", true}, {"sport = j\u00f6g", false}, // \w is ASCII only
        {"sp\u00f6rt = jog", false}, {"hr > \u0661\u0662", false}, // Arabic-Indic digits are not \d
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidFilter(QString::fromUtf8(c.text)), c.valid) << c.text;
}

// For a row with parses false, the metric, comparison and values are fillers and are not compared.
struct ParseCase
{
    const char *text;
    bool parses;
    const char *metric;
    CFilterSyntax comparison;
    QStringList values;
};

TEST(FilterSyntax, ParserTrimsFieldOperatorAndValuesAndKeepsInnerBlanks)
{
    // The comma separates values only after "=" and "!=". After ">" it belongs to the value, so
    // "hr > 1,5" gives the single value "1,5". Empty entries are dropped: "run,,bike" gives two
    // values, although the check above refuses such a list.
    const ParseCase cases[] = {
        {"training.distance > 500", true, "training.distance", CFilterSyntax::moreThan, {"500"}},
        {"sport = run, bike ,swim", true, "sport", CFilterSyntax::equal, {"run", "bike", "swim"}},
        {"sport=run", true, "sport", CFilterSyntax::equal, {"run"}},
        {"hr > 1,5", true, "hr", CFilterSyntax::moreThan, {"1,5"}},
        {"hr < -50", true, "hr", CFilterSyntax::lessThan, {"-50"}},
        {"sport != run,,bike", true, "sport", CFilterSyntax::notEqual, {"run", "bike"}},
        // Blanks inside a value are part of it: "Trail Run" must still match.
        {"training.type = Trail Run", true, "training.type", CFilterSyntax::equal, {"Trail Run"}},
        {"training.type = Trail Run, Road  Run", true, "training.type", CFilterSyntax::equal,
            {"Trail Run", "Road  Run"}},
        {"note > a b", true, "note", CFilterSyntax::moreThan, {"a b"}},
        {"hr >= 150", false, "", CFilterSyntax::moreThan, {}},
        {"hr <= 150", false, "", CFilterSyntax::lessThan, {}},
        {"a = b = c", false, "", CFilterSyntax::equal, {}},
        {"hr 150", false, "", CFilterSyntax::equal, {}},
    };
    for (const auto &c : cases) {
        const auto filter = parseFilterLine(QString::fromUtf8(c.text));
        // Asserted, not just expected, because a row that should parse but does not must not reach
        // the comparisons below.
        ASSERT_EQ(filter.has_value(), c.parses) << c.text;
        if (!filter)
            continue;
        EXPECT_EQ(filter->metric(), QString::fromUtf8(c.metric)) << c.text;
        EXPECT_EQ(filter->comparison(), c.comparison) << c.text;
        EXPECT_EQ(texts(filter->values()), c.values) << c.text;
    }
}

// Ids tell filters apart even when their text is equal, so two parses of one line must differ. An
// edit passes the old id in so that the filter keeps its identity.
TEST(FilterSyntax, ParserGivesANewIdOrKeepsTheOneGiven)
{
    const auto a = parseFilterLine(QStringLiteral("hr > 50"));
    const auto b = parseFilterLine(QStringLiteral("hr > 50"));
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->id().isEmpty());
    EXPECT_NE(a->id(), b->id());
    EXPECT_EQ(parseFilterLine(QStringLiteral("hr > 60"), QStringLiteral("kept"))->id(),
        QStringLiteral("kept"));
}

// A comparison with its values, and the line expected for them; the metric is the same in all
// rows.
struct PrintCase
{
    CFilterSyntax comparison;
    QStringList values;
    const char *line;
};

TEST(FilterSyntax, PrinterWritesTheLineBackForEditing)
{
    // "=" joins all values with a comma and no blank, while "<" prints only the first, so {1, 2}
    // becomes "training.type < 1". With no value the line ends after the operator and its blank,
    // ready for typing.
    const PrintCase cases[] = {
        {CFilterSyntax::equal, {"running", "cycling"}, "training.type = running,cycling"},
        {CFilterSyntax::moreThan, {"150"}, "training.type > 150"},
        {CFilterSyntax::equal, {"Trail Run"}, "training.type = Trail Run"},
        {CFilterSyntax::moreThanOrEqual, {"150"}, "training.type >= 150"},
        {CFilterSyntax::lessThan, {"1", "2"},
            "training.type < 1"}, // from another editor: the first only
        {CFilterSyntax::notEqual, {}, "training.type != "},
        {CFilterSyntax::equal, {"x"}, "training.type = x"},
    };
    for (const auto &c : cases) {
        ValueList values;
        for (const QString &v : c.values)
            values.push_back(Value(v));
        const VelmoraFilter filter(QStringLiteral("training.type"), c.comparison, values);
        EXPECT_EQ(printFilterLine(filter), QString::fromUtf8(c.line));
    }
    // Numbers from stored filters print as numbers.
    EXPECT_EQ(printFilterLine(VelmoraFilter(
                  QStringLiteral("hr"), CFilterSyntax::moreThan, {Value(int64_t(150))})),
        QStringLiteral("hr > 150"));
}

// Compares filters, not text, so the printer is free to space a line differently from how it was
// typed. What counts is that opening a filter for editing and storing it unchanged leaves it
// equal.
TEST(FilterSyntax, PrintedLinesParseBackToTheSameFilter)
{
    for (const char *line : {"training.type = running,cycling", "hr > 150",
             "training.type = Trail Run", "sport != a b,c"}) {
        // Both parses are given the same id. With new ids the two filters would differ even if all
        // else matched.
        const auto filter = parseFilterLine(QString::fromUtf8(line), QStringLiteral("id"));
        ASSERT_TRUE(filter) << line;
        const auto again = parseFilterLine(printFilterLine(*filter), QStringLiteral("id"));
        ASSERT_TRUE(again) << line;
        EXPECT_EQ(*again, *filter) << line;
    }
    // ">=" prints with its symbol and then fails both the check and the parser.
    const VelmoraFilter atLeast(
        QStringLiteral("hr"), CFilterSyntax::moreThanOrEqual, {Value(QStringLiteral("150"))});
    EXPECT_FALSE(isValidFilter(printFilterLine(atLeast)));
    EXPECT_FALSE(parseFilterLine(printFilterLine(atLeast)));
}

// Accepts a number, with sign, fraction or exponent, or a date written day, month, year.
TEST(FilterSyntax, NumberOrDateRule)
{
    // Blanks around the text are ignored, as in " 42 ". A date needs a year of four digits, so
    // "1.2.24" is refused, and its separators may be mixed, as in "1.12-2024". Words such as "NaN"
    // and digits outside ASCII do not count as numbers.
    const std::pair<const char *, bool> cases[] = {
        {"12.5", true},
        {"-3", true},
        {"1e3", true},
        {" 42 ", true},
        {"+2.5E-3", true},
        {".5", true},
        {"1.2.2024", true},
        {"01.12.2024", true},
        {"1.12-2024", true},
        {"31.02.2024", true}, // the date overflows rather than being refused
        {"2024-12-01", false},
        {"1/2/2024", false},
        {"abc", false},
        {"", false},
        {"1.2.24", false},
        {"12e", false},
        {"NaN", false},
        {"\u0661", false},
    };
    for (const auto &[text, counts] : cases)
        EXPECT_EQ(isNumberOrDate(QString::fromUtf8(text)), counts) << text;
}

// This is the text step behind taking a suggested value: everything after the first operator is
// replaced and the field name is kept.
TEST(FilterSyntax, ReplaceValueKeepsTheOperatorsBlanks)
{
    // A blank on either side of the operator gives blanks on both: "sport =ru" becomes "sport =
    // running", while "sport=ru" stays tight. Blanks before the field are dropped. Without an
    // operator there is nothing to replace and "sport" comes back unchanged; "a = b = c" loses all
    // after the first "=" and becomes "a = x".
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"sport = ru", "running", "sport = running"},
        {"sport=ru", "running", "sport=running"},
        {"sport =ru", "running", "sport = running"},
        {"  sport= ", "Trail Run", "sport = Trail Run"},
        {"sport != r", "run", "sport != run"},
        {"hr>", "150", "hr>150"},
        {"sport", "running", "sport"},
        {"a = b = c", "x", "a = x"},
    };
    for (const auto &[text, value, expected] : cases)
        EXPECT_EQ(replaceValueInFilter(QString::fromUtf8(text), QString::fromUtf8(value)),
            QString::fromUtf8(expected))
            << text;
}

} // namespace
} // namespace velmora
