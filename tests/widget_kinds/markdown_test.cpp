/*
 * Pins down how widget text is turned into views: splitting Markdown from dollar-delimited math,
 * parsing and measuring formulas, and assembling both into a body. The splitter's segments feed
 * that body, which asks the formula parser about each math segment and shows the raw source where
 * parsing fails. Further tests cover link filtering, line breaks, empty and plain notes, the
 * header editor's edit callback and the shortening of long errors. The tests build real Qt
 * widgets, so a running QApplication is needed.
 */
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/velmora_widgets/error/velmora_error_text.h"
#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_math.h"
#include "kit/ui_kit/velmora_widgets/markdown/velmora_tex.h"
#include "kit/ui_kit/velmora_widgets/note/note_widget.h"
#include "views/widget_kinds/editor/widget_header_editor.h"
#include "widget_kind_fixtures.h"

#include <QLabel>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Kind = VelmoraMarkdownSegment::Kind;
VelmoraMarkdownSegment md(const QString &t)
{
    return {Kind::markdown, t};
}
VelmoraMarkdownSegment inl(const QString &t)
{
    return {Kind::inlineMath, t};
}
VelmoraMarkdownSegment block(const QString &t)
{
    return {Kind::blockMath, t};
}

TEST(MarkdownSegments, ExampleTexts)
{
    // Math content is trimmed, and a pair with nothing but spaces inside stays text. Inline math
    // may not cross a line break, while block math may. Prices are not special: in "costs $5 and
    // $10" the second dollar closes the first, giving the formula "5 and" and the text "10". In
    // "$$x$" the double opener finds no partner, so its first dollar stays text and the second
    // opens inline "x".
    const std::vector<std::pair<QString, std::vector<VelmoraMarkdownSegment>>> cases {
        {"Mass $E=mc^2$ here", {md("Mass "), inl("E=mc^2"), md(" here")}},
        {"Before\n$$\nx^2 + y^2\n$$\nAfter", {md("Before\n"), block("x^2 + y^2"), md("\nAfter")}},
        {"`$x$` and $y$", {md("`$x$` and "), inl("y")}},
        {"costs $5 and $10", {md("costs "), inl("5 and"), md("10")}},
        {"$$$$", {md("$$$$")}},
        {"$$  $$", {md("$$  $$")}},
        {"$ $", {md("$ $")}},
        {"$$x", {md("$$x")}},
        {"$$x$", {md("$"), inl("x")}},
        {"a $b\nc$ d", {md("a $b\nc$ d")}},
        {"", {}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(splitVelmoraMarkdownSegments(text), expected) << text.toStdString();
}

TEST(TexFormula, SupportedConstructsRenderAndOthersFallBack)
{
    const QStringList supported {"E=mc^2", "x_i", "x_{i+1}^{2}", "\\frac{a}{b}", "\\sqrt{x}",
        "\\sqrt[3]{x}", "\\alpha + \\beta \\leq \\Omega", "a \\times b \\cdot c \\pm d",
        "\\sum_{i=1}^{n} x_i", "\\int_0^1 f(x)\\,dx", "\\left( \\frac{1}{2} \\right)",
        "\\text{pace} = \\frac{t}{d}", "x \\neq \\infty"};
    QFont font("Inter");
    font.setPointSizeF(11);
    for (const QString &tex : supported) {
        const auto f = TexFormula::parse(tex);
        // Must be an ASSERT, because the next line dereferences the result.
        ASSERT_TRUE(f) << tex.toStdString();
        const TexFormula::Box b = f->measure(font, false);
        EXPECT_GT(b.width, 0) << tex.toStdString();
        EXPECT_GT(b.ascent + b.descent, 0) << tex.toStdString();
    }
    // A fraction stands taller than its parts.
    EXPECT_GT(TexFormula::parse("\\frac{a}{b}")->measure(font, false).ascent,
        TexFormula::parse("a")->measure(font, false).ascent);
    // In order: an unclosed group, an unknown command, a superscript without an argument, a stray
    // closing brace, two superscripts on one base, and an environment.
    for (const QString &tex : {QString("\\frac{"), QString("\\unknowncommand"), QString("x^"),
             QString("}"), QString("x^1^2"), QString("\\begin{matrix}")})
        EXPECT_FALSE(TexFormula::parse(tex)) << tex.toStdString();
}

TEST(MarkdownBody, FormulasTheRendererRejectsShowTheirSource)
{
    const VelmoraMarkdownStyleSheet sheet = createVelmoraMarkdownStyleSheet(velmoraThemeLight());
    VelmoraMarkdownBody body("Text $\\frac{$ and $$\\frac{$$ and $x^2$", true, sheet);
    // Fallbacks are listed in text order with their original delimiters. Only x^2 parses, so the
    // inline count below is 1.
    EXPECT_EQ(body.fallbacks(), (QStringList {"$\\frac{$", "$$\\frac{$$"}));
    EXPECT_EQ(body.inlineFormulaCount(), 1);
    const auto views = body.findChildren<VelmoraMarkdownView *>();
    ASSERT_EQ(views.size(), 2); // the text around the block formula, which stands alone
    // The inline fallback is shown as written, dollar signs and all.
    EXPECT_TRUE(views[0]->plainText().contains("$\\frac{$")) << views[0]->plainText().toStdString();
    // Only the failed block formula gets a label of its own; the failed inline one stays within
    // the text view.
    EXPECT_EQ(body.findChildren<QLabel *>("mathFallback").size(), 1);
}

TEST(MarkdownBody, LinksAndImages)
{
    EXPECT_TRUE(velmoraMarkdownLinkMayOpen(QUrl("https://example.org/a")));
    // QUrl lowercases the scheme when parsing, so capitals make no difference.
    EXPECT_TRUE(velmoraMarkdownLinkMayOpen(QUrl("HTTP://example.org")));
    EXPECT_FALSE(velmoraMarkdownLinkMayOpen(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(velmoraMarkdownLinkMayOpen(QUrl("javascript:alert(1)")));
    const VelmoraMarkdownStyleSheet sheet = createVelmoraMarkdownStyleSheet(velmoraThemeDark());
    VelmoraMarkdownView view(
        "![x](https://example.org/x.png) | a | b |\n|---|---|\n| 1 | 2 |", false, sheet);
    // Nothing is fetched for the image: the document has no resource for it.
    EXPECT_FALSE(view.document()
                     ->resource(QTextDocument::ImageResource, QUrl("https://example.org/x.png"))
                     .isValid());
    // Two trailing spaces are Markdown's hard break. The "b" before the blank line gets none,
    // since a paragraph ends there, and fenced code is left untouched.
    EXPECT_EQ(velmoraMarkdownKeepLineBreaks("a\nb\n\nc"), QString("a  \nb\n\nc"));
    EXPECT_EQ(velmoraMarkdownKeepLineBreaks("```\na\nb\n```"), QString("```\na\nb\n```"));
}

TEST(MarkdownAndNoteViews, EmptyTextsAndPlainNotes)
{
    MarkdownWidgetDisplay empty("");
    ASSERT_TRUE(empty.body());
    // The splitter returns no segments for an empty string, so the placeholder has to come from
    // the display.
    EXPECT_EQ(empty.body()->segments(), std::vector<VelmoraMarkdownSegment> {md("No content")});
    NoteWidget note("# not a heading $x$");
    EXPECT_EQ(note.label()->text(), "# not a heading $x$");
    EXPECT_EQ(note.label()->textFormat(), Qt::PlainText);
}

TEST(WidgetHeaderEditor, TitleFieldFollowsShowTitle)
{
    VelmoraWidgetSpecV2 w
        = test::kindWidget("h", "training.distance", std::make_shared<StatCardPresentation>());
    w = w.copyWithLayout({.hideHeader = true});
    std::vector<VelmoraWidgetSpecV2> sent;
    // As an owner does: each edit applied to its own current document.
    VelmoraWidgetSpecV2 current = w;
    // The editor hands out a function from document to document, not a finished document. Applying
    // each one to current lets edits accumulate.
    WidgetHeaderEditor editor(w, [&](const WidgetEdit &edit) {
        current = edit(current);
        sent.push_back(current);
    });
    EXPECT_FALSE(editor.isTitleFieldShown());
    EXPECT_FALSE(editor.showTitleBox()->isChecked());
    editor.showTitleBox()->click();
    EXPECT_TRUE(editor.isTitleFieldShown());
    ASSERT_EQ(sent.size(), size_t(1));
    EXPECT_FALSE(sent.back().layout().hideHeader);
    EXPECT_EQ(sent.back().title(), w.title());
    editor.titleField()->field()->setText("");
    editor.titleField()->saveButton()->click();
    // Exactly two edits in total: changing the text sends nothing until the save button is
    // clicked.
    ASSERT_EQ(sent.size(), size_t(2));
    EXPECT_EQ(sent.back().title(), "");
    // Still false because the title edit was applied on top of the first edit, not on w.
    EXPECT_FALSE(sent.back().layout().hideHeader);
    // Another document sets the field from its own layout again.
    editor.setWidget(w.copyWith({.id = "other"}));
    // w itself was never modified and still has hideHeader set, so its copy under a new id hides
    // the field again.
    EXPECT_FALSE(editor.isTitleFieldShown());
}

TEST(VelmoraErrorText, LongMessagesEndInAnEllipsis)
{
    // 21 characters repeated 20 times give 420, too many for a 200 by 120 widget.
    VelmoraErrorText text(QString("Failed to load data. ").repeated(20));
    text.resize(200, 120);
    text.show();
    EXPECT_TRUE(text.shownText().endsWith(QChar(0x2026)));
    EXPECT_EQ(text.iconSize(), 32); // a window of 200 px is mobile-sized
    text.resize(700, 200);
    // The icon size follows the current width, so resizing a visible widget is enough to change
    // it.
    EXPECT_EQ(text.iconSize(), 48);
}

} // namespace
} // namespace velmora
