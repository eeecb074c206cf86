/*
 * Checks the ordered list of %-wrapped patterns that generateSearchPatterns builds from typed text
 * and a current year. dateForms writes the eight expected spellings of one date, and both tests
 * compare against it. A full date adds them after the text itself, while a bare day and month
 * yields only date forms, for eleven years.
 */
#include "features/search/utils/search_patterns.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

QStringList dateForms(
    const QString &d, const QString &m, const QString &y, const QString &dd, const QString &mm)
{
    // The lists are compared by position, so this order is part of the expectation: four unpadded
    // forms, then the same four with padded day and month.
    return {"%" + y + "-" + m + "-" + d + "%", "%" + y + "/" + m + "/" + d + "%",
        "%" + d + "-" + m + "-" + y + "%", "%" + d + "/" + m + "/" + y + "%",
        "%" + y + "-" + mm + "-" + dd + "%", "%" + y + "/" + mm + "/" + dd + "%",
        "%" + dd + "-" + mm + "-" + y + "%", "%" + dd + "/" + mm + "/" + y + "%"};
}

TEST(SearchPatterns, TheTypedTextAndItsDateForms)
{
    const QStringList march15 = dateForms("15", "3", "2024", "15", "03");
    // Dots and a dot-dash mix expand; slashes, year-first dates, two-digit years and trailing
    // whitespace give the text alone.
    struct Case
    {
        const char *typed;
        QStringList patterns;
    } cases[] = {
        {"run", {"%run%"}}, {"15.3.2024", QStringList {"%15.3.2024%"} + march15},
        {"15.3-2024", QStringList {"%15.3-2024%"} + march15}, {"2024-03-15", {"%2024-03-15%"}},
        {"15/3/2024", {"%15/3/2024%"}}, {"1.2.24", {"%1.2.24%"}}, {"15.3.2024 ", {"%15.3.2024 %"}},
        {"15.3.2024\n", {"%15.3.2024\n%"}}, {"", {"%%"}},
        {"50%_a", {"%50%_a%"}}, // typed wildcards stay
        {"١٥.٣.٢٠٢٤", {"%١٥.٣.٢٠٢٤%"}}, // only ASCII digits make a date
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(generateSearchPatterns(QString::fromUtf8(c.typed), 2026), c.patterns);
    }
}

TEST(SearchPatterns, DayAndMonthGiveElevenYearsWithoutTheTextItself)
{
    const QStringList patterns = generateSearchPatterns("1.2", 2026);
    // Eleven years of eight forms make 88; with 2026 as the current year, its block is patterns 40
    // to 47.
    ASSERT_EQ(patterns.size(), 88);
    for (int i = 0; i < 11; ++i) {
        const QString year = QString::number(2021 + i);
        EXPECT_EQ(patterns.mid(i * 8, 8), dateForms("1", "2", year, "01", "02"))
            << year.toStdString();
    }
    EXPECT_FALSE(patterns.contains("%1.2%"));
    EXPECT_EQ(generateSearchPatterns("31-12", 2026).front(), "%2021-12-31%");
}

} // namespace
} // namespace velmora::test
