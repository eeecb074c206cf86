/*
 * Checks JSON text from its parsing to its colours on screen. The first tests work on plain
 * functions: the text is cut into pieces with a kind, each kind has a colour, and a value is
 * turned into indented text. The widget tests then look for the same colours in a real editor,
 * including lines that get their colours only when they are drawn. The colours are written out as
 * numbers, so a change to the palette has to be made here too.
 */
#include "kit/components/json/json_highlighted_widget.h"
#include "kit/components/json/json_syntax_rules.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/velmora_theme.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The kind of every piece that covers the fragment's first character.
JsonTokenKind kindAt(const QString &text, const QString &fragment, int from = 0)
{
    // Only the first occurrence from the given start is looked at, so a fragment must not occur
    // earlier in the text. In {"key": 1} the "1" is found at position 8, and the piece covering
    // that position gives the kind. A position that no piece covers counts as plain.
    const int at = int(text.indexOf(fragment, from));
    EXPECT_GE(at, 0) << fragment.toStdString();
    for (const JsonSpan &span : parseJsonToSpans(text))
        if (at >= span.start && at < span.start + span.length)
            return span.kind;
    return JsonTokenKind::plain;
}

TEST(JsonSyntaxRules, pieces_cover_the_text_in_order)
{
    // The word "junk" makes this invalid JSON on purpose: such text must be covered by pieces as
    // well.
    const QString text = QStringLiteral("{\"a\": [1, true, null, \"x\"], junk 2.5}");
    int position = 0;
    for (const JsonSpan &span : parseJsonToSpans(text)) {
        // Each piece must start where the one before it ended, and none may be empty. Together
        // with the final check on the size, this rules out gaps, overlaps and a missing tail.
        EXPECT_EQ(span.start, position);
        EXPECT_GT(span.length, 0);
        position += span.length;
    }
    EXPECT_EQ(position, text.size());
}

struct KindCase
{
    const char *text;
    const char *fragment;
    JsonTokenKind kind;
};

class JsonTokenKinds : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(JsonTokenKinds, colour_by_kind)
{
    const KindCase c = GetParam();
    EXPECT_EQ(kindAt(QString::fromUtf8(c.text), QString::fromUtf8(c.fragment)), c.kind)
        << c.text << " at " << c.fragment;
}

// A quoted text is a key if a colon follows it, even after spaces. A minus sign stays plain while
// its digits are a number. In 1e5 no part is a number, not even the 5, and words that merely begin
// with null or true stay plain.
INSTANTIATE_TEST_SUITE_P(Cases, JsonTokenKinds,
    ::testing::Values(KindCase {R"({"key": 1})", R"("key")", JsonTokenKind::key},
        KindCase {R"({"key": 1})", "1", JsonTokenKind::number},
        KindCase {R"({"key"   : 1})", R"("key")", JsonTokenKind::key},
        KindCase {R"(["text"])", R"("text")", JsonTokenKind::string},
        KindCase {R"([true, false])", "true", JsonTokenKind::boolean},
        KindCase {R"([true, false])", "false", JsonTokenKind::boolean},
        KindCase {R"([null])", "null", JsonTokenKind::null},
        KindCase {R"([-5])", "-", JsonTokenKind::plain},
        KindCase {R"([-5])", "5", JsonTokenKind::number},
        KindCase {R"([12.75])", "12.75", JsonTokenKind::number},
        KindCase {R"([1e5])", "1e5", JsonTokenKind::plain},
        KindCase {R"([1e5])", "5", JsonTokenKind::plain},
        KindCase {R"({"a\"b": 1})", R"("a\"b")", JsonTokenKind::key},
        KindCase {"plain words 42 and \"quoted\"", "words", JsonTokenKind::plain},
        KindCase {"plain words 42 and \"quoted\"", "42", JsonTokenKind::number},
        KindCase {"plain words 42 and \"quoted\"", "\"quoted\"", JsonTokenKind::string},
        KindCase {"nullable trueish", "nullable", JsonTokenKind::plain},
        KindCase {R"({"a": {}})", "{", JsonTokenKind::plain}));

TEST(JsonSyntaxRules, colours_of_the_kinds)
{
    // An arbitrary colour that none of the kinds uses, so that plain text can be seen to take the
    // colour passed in.
    const QColor ink(0x11, 0x22, 0x33);
    EXPECT_EQ(jsonTokenColor(JsonTokenKind::key, ink).rgba(), 0xFF1976D2u);
    EXPECT_EQ(jsonTokenColor(JsonTokenKind::string, ink).rgba(), 0xFF388E3Cu);
    EXPECT_EQ(jsonTokenColor(JsonTokenKind::number, ink).rgba(), 0xFFF57C00u);
    EXPECT_EQ(jsonTokenColor(JsonTokenKind::boolean, ink).rgba(), 0xFFD32F2Fu);
    EXPECT_EQ(jsonTokenColor(JsonTokenKind::null, ink).rgba(), 0xFF757575u);
    EXPECT_EQ(jsonTokenColor(JsonTokenKind::plain, ink), ink);
}

TEST(JsonSyntaxRules, text_is_indented_by_two_and_other_text_stays)
{
    const JsonViewText json = jsonViewText(QStringLiteral("{\"a\":1,\"b\":[true,null,\"x\"]}"));
    EXPECT_TRUE(json.highlighted);
    EXPECT_EQ(json.text,
        QStringLiteral("{\n  \"a\": 1,\n  \"b\": [\n    true,\n    null,\n    \"x\"\n  ]\n}"));
    // Text that cannot be parsed is returned unchanged, without new indentation.
    const JsonViewText words = jsonViewText(QStringLiteral("not json: \"a\" 3"));
    EXPECT_EQ(words.text, QStringLiteral("not json: \"a\" 3"));
    EXPECT_TRUE(words.highlighted) << "its quoted parts and numbers are still coloured";
}

TEST(JsonSyntaxRules, a_date_time_falls_back_to_plain_iso_text)
{
    ValueMap map;
    // JSON has no type for a date and time, so this value takes the fallback path, which also
    // turns the highlighting off.
    map.insert(QStringLiteral("at"), Value(DateTime::utc(2025, 3, 14, 6, 30)));
    const JsonViewText shown = jsonViewText(Value(map));
    EXPECT_FALSE(shown.highlighted);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("2025-03-14T06:30:00")))
        << shown.text.toStdString();
}

TEST(JsonHighlightedWidget, shows_coloured_text_framed_at_most_200_px_high)
{
    QString big = QStringLiteral("[");
    for (int i = 0; i < 200; ++i)
        big += QStringLiteral("{\"n\": %1},").arg(i);
    // Each object in the loop ends with a comma, so an empty object is added before the bracket.
    // Without it the trailing comma would make the text invalid.
    big += QStringLiteral("{}]");
    JsonHighlightedWidget view(big);
    view.resize(400, view.sizeHint().height());
    view.show();
    EXPECT_LE(view.sizeHint().height(), JsonHighlightedWidget::defaultMaxHeight);
    EXPECT_LE(view.maximumHeight(), JsonHighlightedWidget::defaultMaxHeight);
    EXPECT_TRUE(view.editor()->isReadOnly());
    EXPECT_TRUE(view.editor()->textInteractionFlags() & Qt::TextSelectableByMouse);
    const QString text = view.text();
    // Positions are looked up in the text the view shows, since indentation has moved everything
    // from its place in the input.
    EXPECT_EQ(view.colorAt(int(text.indexOf(QStringLiteral("\"n\"")))).rgba(), 0xFF1976D2u);
    // Of the numbers 0 to 199 only the last contains "199", so the search cannot hit an earlier
    // one.
    EXPECT_EQ(view.colorAt(int(text.indexOf(QStringLiteral("199")))).rgba(), 0xFFF57C00u);

    JsonHighlightedWidget small(QStringLiteral("{\"a\": 1}"));
    EXPECT_LT(small.sizeHint().height(), JsonHighlightedWidget::defaultMaxHeight);
    JsonHighlightedWidget limited(big, QSize(300, 120));
    EXPECT_LE(limited.sizeHint().height(), 120);
}

TEST(JsonHighlightedWidget, lines_scrolled_into_view_are_drawn_coloured_in_the_current_theme)
{
    // 3000 entries are far more than fit into 300 pixels, so the last line is surely out of sight
    // at first.
    QString big = QStringLiteral("[");
    for (int i = 0; i < 3000; ++i)
        big += QStringLiteral("{\"n\": %1, \"s\": \"x\"},").arg(i);
    big += QStringLiteral("{\"last\": true}]");
    JsonHighlightedWidget view(big, QSize(400, 300));
    view.resize(400, 300);
    view.show();
    QPlainTextEdit *editor = view.editor();
    // The view is scrolled to the end, and the grab then forces a paint, which is when the lines
    // in view get their colours.
    editor->verticalScrollBar()->setValue(editor->verticalScrollBar()->maximum());
    (void)view.grab();
    // The search runs backwards because closing brackets follow the wanted line. If it is not
    // found, the block becomes invalid, its text is empty and the ASSERT stops the test.
    QTextBlock last = editor->document()->lastBlock();
    while (last.isValid() && !last.text().contains(QStringLiteral("\"last\"")))
        last = last.previous();
    ASSERT_TRUE(last.text().contains(QStringLiteral("\"last\"")));
    // The formats are read from the block's layout, which holds what was really drawn, whereas
    // colorAt() is the view's own answer.
    const auto drawn = last.layout()->formats();
    ASSERT_FALSE(drawn.isEmpty()) << "the block on screen is coloured when it is drawn";
    // The first quote in the line opens the key, as only indentation and possibly a brace stand
    // before it.
    const int keyAt = int(last.text().indexOf(u'"'));
    bool keyBlue = false;
    for (const QTextLayout::FormatRange &range : drawn)
        if (keyAt >= range.start && keyAt < range.start + range.length)
            keyBlue = range.format.foreground().color().rgba() == 0xFF1976D2u;
    EXPECT_TRUE(keyBlue);
    EXPECT_EQ(
        view.colorAt(last.position() + int(last.text().indexOf(QStringLiteral("true")))).rgba(),
        0xFFD32F2Fu);

    // A new theme recolours the plain text of lines already drawn.
    const int colon = last.position() + int(last.text().indexOf(u':'));
    // Only the text colour of the palette is changed, and the colon is plain text, so it must take
    // the new colour at once without another scroll or load.
    QPalette dark = view.palette();
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    view.setPalette(dark);
    EXPECT_EQ(view.colorAt(colon).rgb(), QColor(0xEE, 0xEE, 0xEE).rgb());
}

} // namespace
} // namespace velmora
