// A typed filter read in the words the sessions table shows, in each language, as a table; the
// lines a person may type wrong among them.

#include "kit/filter_editors/filter_shown_words.h"
#include "support/in_each_language.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Turns the values into their display strings, so a row can state them as plain words and a
// mismatch prints readable text.
QStringList valueTexts(const ValueList &values)
{
    QStringList out;
    for (const Value &v : values)
        out << v.toDisplayString();
    return out;
}

// A row gives one typed filter and what must come of it. In Finnish "tyyppi" with "Juoksu" reads
// as "type" with "Running"; words that cannot be read stay as typed and are listed in
// notUnderstood.
TEST(FilterShownWords, a_shown_field_and_sport_read_as_keys_and_the_rest_is_named)
{
    struct Case
    {
        // The language in which the row is checked.
        bool finnish;
        const char *field;
        QStringList values;
        const char *readField;
        QStringList readValues;
        QStringList notUnderstood;
    };
    const Case cases[] = {
        {true, "type", {"Pyöräily"}, "type", {"Cycling"}, {}},
        {true, "tyyppi", {"pyöräily", "Juoksu"}, "type", {"Cycling", "Running"}, {}},
        {true, "Matka", {"5000"}, "distance", {"5000"}, {}},
        {false, "Type", {"cycling"}, "type", {"cycling"}, {}},
        {false, "type", {"Cycling"}, "type", {"Cycling"}, {}},
        {false, "training.type", {"run"}, "training.type", {"run"}, {}},
        {false, "distance", {"5000"}, "distance", {"5000"}, {}},
        // In English the Finnish title is no field: kept as typed and named.
        {false, "tyyppi", {"Cycling"}, "tyyppi", {"Cycling"}, {"tyyppi"}},
        {true, "tyyppi", {"Lumilautailu"}, "type", {"Lumilautailu"}, {"Lumilautailu"}},
        {true, "", {"x"}, "", {"x"}, {""}},
        {true, "??", {"Juoksu"}, "??", {"Juoksu"}, {"??"}},
        {true, "type", {""}, "type", {""}, {""}},
    };
    for (const Case &c : cases) {
        test::inEachLanguage([&](bool finnish) {
            // The callback runs for each language, so rows meant for the other one are passed
            // over.
            if (finnish != c.finnish)
                return;
            ValueList values;
            for (const QString &v : c.values)
                values.push_back(Value(v));
            const VelmoraFilter typed(QString::fromUtf8(c.field),
                QuerableItemFilterComparison::equal, values, QStringLiteral("id-1"));
            const FilterReading read = readShownWords(typed);
            EXPECT_EQ(read.filter.metric(), QString::fromUtf8(c.readField)) << c.field;
            EXPECT_EQ(valueTexts(read.filter.values()), c.readValues) << c.field;
            // Reading may change only the words; id and comparison have to come through untouched.
            EXPECT_EQ(read.filter.id(), QStringLiteral("id-1"));
            EXPECT_EQ(read.filter.comparison(), QuerableItemFilterComparison::equal);
            EXPECT_EQ(read.notUnderstood, c.notUnderstood) << c.field;
        });
    }
}

} // namespace
} // namespace velmora
