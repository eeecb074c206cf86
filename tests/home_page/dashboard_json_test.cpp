/*
 * Checks how dashboards are read from JSON text and written back to it. parseDashboardJson turns a
 * document into a list of name and widget-list pairs, or into an error whose message the user
 * sees; dashboardExportJson goes the other way, and one test sends its output straight back
 * through the parser. Most inputs start from a valid widget map turned into text and then changed
 * where the case needs it. The rest covers message language, trimming, suggested file names and
 * the UTF-8 check on picked files. No window or store is needed.
 */
#include "home_test_support.h"

#include "core/foundation/types/json.h"
#include "support/in_each_language.h"
#include "views/home/import_export/dashboard_json.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

QString widgetJson(const QString &id, int version = 2, const QString &title = "Steps")
{
    auto w = widgetOf(WidgetView::note, id, slot(0, 0), title).toMap();
    // Overwrites the version after the map is built, so a document with an old version is
    // otherwise a complete widget and can fail for its version alone.
    w.insert("version", version);
    return toJsonText(w);
}

TEST(DashboardJson, ParserCases)
{
    const QString one = "{\"Run\": [" + widgetJson("a") + "]}";
    struct Case
    {
        QString text;
        std::optional<QString> error; // a part of the message
        std::vector<std::pair<QString, size_t>> dashboards;
    };
    // A leading byte order mark and outer white space are ignored, and a mark with nothing after
    // it counts as empty input. Under a dashboard name, a value that is not an array is passed
    // over without an error, so "Run": 3 gives no dashboard, but a bad entry inside an array fails
    // the whole document. An empty array still gives a dashboard, with no widgets.
    const Case cases[] = {
        {one, std::nullopt, {{"Run", 1}}},
        {QString(QChar(0xFEFF)) + "\n\n  " + one + "  \n", std::nullopt, {{"Run", 1}}},
        {"", "Please enter JSON data", {}}, {" \n\t ", "Please enter JSON data", {}},
        {QString(QChar(0xFEFF)), "Please enter JSON data", {}},
        {"[" + widgetJson("a") + "]", "Invalid dashboard format", {}},
        {"\"text\"", "Invalid dashboard format", {}},
        {"{\"Run\": [" + widgetJson("a", 1) + "]}", "Unsupported widget schema version", {}},
        {"{\"Run\": [3]}", "Invalid widget payload", {}},
        {"{\"Run\": 3, \"Other\": {\"x\": 1}}", std::nullopt, {}},
        {"{\"Run\": 3, \"Two\": [" + widgetJson("a") + "," + widgetJson("b") + "]}", std::nullopt,
            {{"Two", 2}}},
        {"{\"A\": [], \"B\": []}", std::nullopt, {{"A", 0}, {"B", 0}}},
        {"{\"Run\": [", "", {}}, // the parser's own message
    };
    for (const Case &c : cases) {
        const auto parsed = parseDashboardJson(c.text);
        if (c.error) {
            ASSERT_FALSE(parsed) << c.text.toStdString();
            EXPECT_TRUE(parsed.error().message.contains(*c.error))
                << parsed.error().message.toStdString();
            continue;
        }
        ASSERT_TRUE(parsed) << c.text.toStdString() << ": " << parsed.error().message.toStdString();
        // The sizes must agree before the loop below, which indexes both lists with the same i.
        ASSERT_EQ(parsed.value().size(), c.dashboards.size()) << c.text.toStdString();
        for (size_t i = 0; i < c.dashboards.size(); ++i) {
            EXPECT_EQ(parsed.value()[i].first, c.dashboards[i].first);
            EXPECT_EQ(parsed.value()[i].second.size(), c.dashboards[i].second);
        }
    }
}

// The import dialog shows the parser's message after its own: in the interface's language.
TEST(DashboardJson, MessagesFollowTheLanguage)
{
    // ASSERT in this lambda leaves only the lambda, so a failure in one language does not by
    // itself end the test.
    test::inEachLanguage([](bool fi) {
        const std::pair<QString, QString> cases[] = {
            {"", fi ? "Syötä JSON-tiedot" : "Please enter JSON data"},
            {"[1]", fi ? "Virheellinen koontinäytön muoto" : "Invalid dashboard format"},
            {"{\"Run\": [3]}", fi ? "Virheelliset widgetin tiedot" : "Invalid widget payload"},
            {"{\"Run\": [" + widgetJson("a", 1) + "]}",
                fi ? "Widgetin versiota ei tueta. Odotettiin VelmoraWidgetSpecV2:ta, "
                     "versio 2."
                   : "Unsupported widget schema version. Expected VelmoraWidgetSpecV2 with "
                     "version: 2."},
        };
        for (const auto &[text, message] : cases) {
            const auto parsed = parseDashboardJson(text);
            ASSERT_FALSE(parsed) << text.toStdString();
            EXPECT_EQ(parsed.error().message, message);
        }
        // The bytes 0xFF and 0xFE never occur in UTF-8, so decoding must fail before any JSON is
        // looked at.
        const auto notText = decodeUtf8File(QByteArray("\xff\xfe{", 3));
        ASSERT_FALSE(notText);
        EXPECT_EQ(notText.error().message,
            fi ? "Tiedosto ei ole kelvollista UTF-8-tekstiä" : "The file is not valid UTF-8 text");
    });
}

TEST(DashboardJson, TextValuesAreTrimmedButKeysAndNoteTextAreNot)
{
    auto note = widgetOf(WidgetView::markdown, "m", slot(0, 0), "  Spaced  ").toMap();
    // The four leading spaces make a code block in Markdown, so trimming the note's text would
    // change how it is shown. The title and the dashboard's name have no such content, yet only
    // the title is trimmed.
    note.insert("content", ValueMap {{"text", "    indented code\nline  "}});
    const QString text = "{\"  Key  \": [" + toJsonText(note) + "]}";
    const auto parsed = parseDashboardJson(text);
    ASSERT_TRUE(parsed) << parsed.error().message.toStdString();
    EXPECT_EQ(parsed.value()[0].first, "  Key  ");
    const VelmoraWidgetSpecV2 &w = parsed.value()[0].second[0];
    EXPECT_EQ(w.title(), "Spaced");
    ASSERT_TRUE(w.content());
    EXPECT_EQ(w.content()->text, "    indented code\nline  ");
}

TEST(DashboardJson, ExportThenImportGivesTheSameDashboard)
{
    // Three views with different slots, one of them with the default title, so the comparison
    // below covers more than one kind of widget.
    const std::vector<VelmoraWidgetSpecV2> widgets {
        widgetOf(WidgetView::chart, "c", slot(0, 0, 4, 3)),
        widgetOf(WidgetView::table, "t", slot(4, 0, 4, 3), "Sessions"),
        widgetOf(WidgetView::note, "n", slot(0, 3, 2, 2), "Notes")};
    const QString json = dashboardExportJson("Running Log", widgets);
    EXPECT_TRUE(json.contains("\n  \"Running Log\"")) << "indented by two spaces";
    const auto parsed = parseDashboardJson(json);
    ASSERT_TRUE(parsed) << parsed.error().message.toStdString();
    ASSERT_EQ(parsed.value().size(), 1u);
    EXPECT_EQ(parsed.value()[0].first, "Running Log");
    EXPECT_EQ(parsed.value()[0].second, widgets);
    // A single widget is exported as a bare object with no dashboard name around it, so it is read
    // with parseJson; parseDashboardJson expects names that hold arrays.
    const auto single = parseJson(widgetExportJson(widgets[1]));
    ASSERT_TRUE(single);
    EXPECT_EQ(single.value()["id"].toString(), "t");
}

TEST(DashboardJson, FileNames)
{
    EXPECT_EQ(sanitizeFileName("a<b>c:d\"e/f\\g|h?i*j"), "a_b_c_d_e_f_g_h_i_j");
    // A run of white space becomes one underscore: the two spaces after "two" give a single one.
    EXPECT_EQ(sanitizeFileName("two  words\tand\nmore"), "two_words_and_more");
    EXPECT_EQ(suggestedDashboardFileName("Running Log"), "running_log_dashboard.json");
    // Replaced characters are not merged with the white space beside them: in "Run: 2024" the
    // colon and the space give one underscore each, hence "run__2024".
    EXPECT_EQ(suggestedDashboardFileName("Bike/Run: 2024"), "bike_run__2024_dashboard.json");
    EXPECT_EQ(suggestedWidgetFileName("Weekly Load"), "weekly_load_widget.json");
}

TEST(DashboardJson, PickedFilesMustBeUtf8)
{
    EXPECT_EQ(decodeUtf8File(QByteArray("{\"ä\": []}")).value(), QString::fromUtf8("{\"ä\": []}"));
    EXPECT_FALSE(decodeUtf8File(QByteArray("{\"\xff\xfe\": []}")));
}

} // namespace
} // namespace velmora::test
