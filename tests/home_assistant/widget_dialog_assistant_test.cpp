#include "core/foundation/types/json.h"
#include "models/widget_models/widget_spec_v2/chart_presentation.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "views/home_assistant/ai_side_panel.h"
#include "views/home_assistant/widget_dialog_assistant.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The key doubles as the name, so a metric can be recognised by its key alone after a merge.
QueryMetric metric(const char *key)
{
    QueryMetric m;
    m.key = QString::fromLatin1(key);
    m.metric = QStringLiteral("training.distance");
    m.name = QString::fromLatin1(key);
    return m;
}

// Uses the metric's own serialised form, so a patch built from it has the shape the merge reads
// back.
ValueMap metricMap(const char *key)
{
    return metric(key).toMap();
}

// Gives an equal widget on every call, so a test can compare against a new one to show that
// nothing changed.
VelmoraWidgetSpecV2 workingCopy()
{
    auto data = std::make_shared<AnalyticsQueryData>();
    // Three metrics, so that replacing the list and merging it entry by entry lead to different
    // results.
    data->metrics = {metric("a"), metric("b"), metric("c")};
    WidgetLayout layout;
    layout.x = 2;
    layout.y = 3;
    layout.width = 4;
    layout.height = 3;
    return VelmoraWidgetSpecV2(QStringLiteral("preview_w1"), QStringLiteral("Volume"),
        WidgetKind::visualization, layout, data, std::make_shared<ChartPresentation>(),
        VelmoraTimeRange());
}

// The working copy as the dialog holds it, for the handler and the accept action.
struct Dialog
{
    VelmoraWidgetSpecV2 current = workingCopy();
    int highlights = 0;
    // The callbacks capture this, so the Dialog must outlive the target and stay where it is in
    // memory.
    WidgetDialogAssistantTarget target()
    {
        WidgetDialogAssistantTarget t;
        t.current = [this] { return current; };
        t.transition = [this](const VelmoraWidgetSpecV2 &w) { current = w; };
        // Counts calls, so that a highlight too many is noticed as well as one that didn't come.
        t.highlight = [this] { ++highlights; };
        return t;
    }
};

TEST(WidgetDialogAssistant, the_decorator_wraps_the_text_in_the_instructions)
{
    const QString sent = aiWidgetMessageDecorator("make it red", R"({"id":"x"})");
    const QStringList lines = sent.split(u'\n');
    // The message and the widget JSON are one line each, so the count and the positions below
    // hold; a line break in either would shift what comes after it. A line break at the end would
    // add an empty 25th entry.
    ASSERT_EQ(lines.size(), 24);
    EXPECT_EQ(lines[0], "<extra_instructions>");
    EXPECT_EQ(lines[3],
        "Based on the user's request, call the 'create_or_update_dashboard_widget' tool with the "
        "complete widget configuration ('velmora_widget').");
    EXPECT_EQ(lines[7],
        "IMPORTANT: If the user asks for \"this year\" or \"current year\", use "
        "`currentCalendarYear` instead of `pastRolling28Days`.");
    // The widget JSON stands on a line of its own, unchanged, as does the user's text further
    // down.
    EXPECT_EQ(lines[11], R"({"id":"x"})");
    EXPECT_EQ(lines[15], "- \"✓ Created a new Sleep Analysis chart\"");
    EXPECT_EQ(lines[17], "- \"✓ Changed the time range to 30 days\"");
    EXPECT_EQ(lines[21], "make it red");
    EXPECT_EQ(lines[23], "</extra_instructions>");
    EXPECT_FALSE(sent.endsWith(u'\n'));
}

// Keys the patch doesn't name keep their values, and null counts as not named: a null title leaves
// "Volume" in place.
TEST(WidgetDialogAssistant, the_merge_lays_the_patch_over_the_working_copy)
{
    struct Case
    {
        const char *name;
        ValueMap patch;
        std::function<void(const VelmoraWidgetSpecV2 &)> check;
    };
    const Case cases[] = {
        {"title only", ValueMap {{"title", "New"}},
            [](const VelmoraWidgetSpecV2 &w) {
                EXPECT_EQ(w.title(), "New");
                EXPECT_EQ(w.view(), WidgetView::chart);
                EXPECT_EQ(w.layout().width, 4);
                auto *d = dynamic_cast<const AnalyticsQueryData *>(w.data().get());
                ASSERT_NE(d, nullptr);
                // A patch without data leaves all three metrics alone.
                EXPECT_EQ(d->metrics.size(), 3u);
            }},
        {"one metric replaces three",
            ValueMap {{"data", ValueMap {{"metrics", ValueList {metricMap("only")}}}}},
            [](const VelmoraWidgetSpecV2 &w) {
                auto *d = dynamic_cast<const AnalyticsQueryData *>(w.data().get());
                ASSERT_NE(d, nullptr);
                // Lists are replaced whole. Merging by position would have put "only" over "a" and
                // left "b" and "c" behind it.
                ASSERT_EQ(d->metrics.size(), 1u);
                EXPECT_EQ(d->metrics[0].key, "only");
            }},
        {"content null keeps the title", ValueMap {{"content", Value()}, {"title", Value()}},
            [](const VelmoraWidgetSpecV2 &w) { EXPECT_EQ(w.title(), "Volume"); }},
        {"own id and version", ValueMap {{"id", "other"}, {"version", 7}},
            [](const VelmoraWidgetSpecV2 &w) {
                // The patch can't change the identity or the schema version: "other" and 7 are
                // dropped for the working copy's id and 2.
                EXPECT_EQ(w.id(), "preview_w1");
                EXPECT_EQ(w.version(), 2);
            }},
        {"another view", ValueMap {{"presentation", ValueMap {{"view", "statCard"}}}},
            [](const VelmoraWidgetSpecV2 &w) {
                EXPECT_EQ(w.view(), WidgetView::statCard);
                // A change of view keeps the widget where it is on the dashboard.
                EXPECT_EQ(w.layout().x, 2);
                EXPECT_EQ(w.layout().y, 3);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case merges into a new working copy, so the cases don't depend on their order.
        c.check(mergeWidgetFromAIJson(c.patch, workingCopy()));
    }
    // A time range is replaced whole, at any depth.
    const ValueMap merged = deepMergeMaps(
        ValueMap {{"timeRange", ValueMap {{"start", "a"}, {"end", "b"}}}, {"keep", 1}},
        ValueMap {{"timeRange", ValueMap {{"quickSelection", "pastRolling28Days"}}}});
    // An ordinary deep merge would leave start and end next to quickSelection, giving a range
    // described in two ways at once.
    EXPECT_EQ(merged.value(u"timeRange").toMap().keys(), QStringList({"quickSelection"}));
    // The maps around the time range are still merged key by key, so a key that only the base has
    // survives.
    EXPECT_EQ(merged.value(u"keep").toInt(), 1);
    // Text where a list belongs makes the merge throw. The tool handler has to catch this kind of
    // error, as its "bad metrics" case shows.
    EXPECT_THROW(
        mergeWidgetFromAIJson(ValueMap {{"data", ValueMap {{"metrics", "x"}}}}, workingCopy()),
        std::exception);
}

TEST(WidgetDialogAssistant, the_tool_previews_the_change_and_answers_the_assistant)
{
    struct Case
    {
        const char *name;
        Value widget;
        bool success;
        QString message; // start
        // Left empty for the successful cases, where the reply's error is then not looked at.
        QString error = {}; // start
    };
    const Case cases[] = {
        {"a map", ValueMap {{"title", "Mapped"}}, true,
            "Widget preview updated successfully. Click Save to apply changes."},
        {"JSON text", R"({"title":"Texted"})", true, "Widget preview updated successfully."},
        {"missing", Value(), false, "velmora_widget parameter is required",
            "velmora_widget parameter is required"},
        {"a number", 5, false, "Invalid widget format",
            "velmora_widget must be Map or JSON string, got: int"},
        {"bad JSON", "{nope", false,
            "Failed to parse widget JSON: ", "Invalid JSON string for velmora_widget parameter: "},
        {"bad metrics", ValueMap {{"data", ValueMap {{"metrics", 3}}}}, false,
            "Invalid widget configuration: ", "Failed to merge widget changes: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dialog dialog;
        ValueMap args;
        // A null widget leaves the key out of the arguments, so "missing" tests an absent
        // parameter and not a null one.
        if (!c.widget.isNull())
            args.insert("velmora_widget", c.widget);
        const ValueMap reply = handleCreateOrUpdateWidgetFromAI(args, dialog.target());
        EXPECT_EQ(reply.value(u"success").toBool(), c.success);
        EXPECT_TRUE(reply.value(u"message").toString().startsWith(c.message))
            << reply.value(u"message").toString().toStdString();
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(reply.value(u"error").toString().startsWith(c.error))
                << reply.value(u"error").toString().toStdString();
        }
        // The highlight goes with a preview that took effect: once on success, not at all on
        // failure.
        EXPECT_EQ(dialog.highlights, c.success ? 1 : 0);
        if (c.success) {
            EXPECT_EQ(reply.value(u"widget_id").toString(), "preview_w1");
            EXPECT_EQ(reply.value(u"widget_type").toString(), "chart");
            EXPECT_EQ(reply.value(u"action").toString(), "previewed");
            EXPECT_EQ(dialog.current.id(), "preview_w1");
        } else {
            // A failed call must leave the working copy as it was, so the merge has to succeed
            // before the transition is made.
            EXPECT_EQ(dialog.current, workingCopy());
        }
    }
    Dialog card;
    const ValueMap reply = handleCreateOrUpdateWidgetFromAI(
        ValueMap {{"velmora_widget", ValueMap {{"presentation", ValueMap {{"view", "statCard"}}}}}},
        card.target());
    // The type comes from the merged widget: the working copy was a chart, and the patch made it a
    // stat card.
    EXPECT_EQ(reply.value(u"widget_type").toString(), "statCard");
}

TEST(WidgetDialogAssistant, applying_a_rendered_widget_replaces_the_working_copy)
{
    Dialog dialog;
    auto t = dialog.target();
    // The lane of the target takes the place of the document's own x, which is 2.
    t.laneIndex = 5;
    // A complete document this time, not a patch, because accepting replaces the working copy
    // without merging.
    ValueMap rendered = workingCopy().toMap();
    rendered.insert("title", "From chat");
    rendered.insert("id", "chat-id");
    AcceptOutcome ok = acceptRenderedWidget(rendered, t);
    EXPECT_TRUE(ok.applied);
    EXPECT_EQ(ok.message, "Widget updated successfully");
    EXPECT_EQ(dialog.current.title(), "From chat");
    EXPECT_EQ(dialog.current.layout().x, 5);
    // Accepting doesn't highlight, unlike the tool handler.
    EXPECT_EQ(dialog.highlights, 0);

    // A title of blanks only is refused as empty, and the title accepted before stays.
    rendered.insert("title", "  ");
    const AcceptOutcome empty = acceptRenderedWidget(rendered, t);
    EXPECT_FALSE(empty.applied);
    EXPECT_EQ(empty.title, "Validation Error");
    EXPECT_EQ(empty.message, "Widget title cannot be empty");
    EXPECT_EQ(dialog.current.title(), "From chat");

    // The title is still blank here, yet the version message comes back, so the version is checked
    // before the title. An absent version is refused like a wrong one.
    rendered.remove(u"version");
    const AcceptOutcome old = acceptRenderedWidget(rendered, t);
    EXPECT_EQ(old.message,
        "Failed to apply widget changes: Unsupported widget schema version. Expected "
        "VelmoraWidgetSpecV2 with version: 2.");
}

TEST(ConfirmedWidgetCreation, the_gated_tool_runs_the_registered_one_only_on_save)
{
    const ValueMap doc = workingCopy().toMap();
    // Here the document itself is the argument map, with no velmora_widget around it, and a
    // dashboard name beside its fields.
    ValueMap bare = doc;
    bare.insert("dashboard_name", "Other");
    struct Case
    {
        const char *name;
        ValueMap arguments;
        std::optional<WidgetConfirmationResult> answer; // none: the panel has gone
        QString error; // empty: the registered tool's reply
        bool expectUpdate = false;
    };
    ValueMap v1 = doc;
    v1.insert("version", 1);
    // The "a number" and "version 1" cases carry a saving answer, so only the parsing can make
    // them fail.
    const Case cases[] = {
        {"bare document, saved", bare, WidgetConfirmationResult {true, {}}, {}, true},
        {"as JSON text, saved", ValueMap {{"velmora_widget", toJsonText(doc)}},
            WidgetConfirmationResult {true, {}}, {}, false},
        {"a number", ValueMap {{"velmora_widget", 4}}, WidgetConfirmationResult {true, {}},
            "Failed to parse widget definition"},
        {"version 1", ValueMap {{"velmora_widget", v1}}, WidgetConfirmationResult {true, {}},
            "Failed to parse widget definition"},
        {"cancelled", ValueMap {{"velmora_widget", doc}}, WidgetConfirmationResult {false, {}},
            "Widget creation cancelled by user"},
        {"feedback", ValueMap {{"velmora_widget", doc}},
            WidgetConfirmationResult {false, QStringLiteral("bars, not lines")},
            "Widget creation cancelled by user.\n\nUser feedback: bars, not lines"},
        {"panel gone", ValueMap {{"velmora_widget", doc}}, std::nullopt,
            "Context no longer available"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty unless the registered tool runs, which is how the failing cases show that
        // the gate held it back.
        std::optional<ValueMap> received;
        std::optional<bool> askedUpdate;
        // The question is an update only if the dashboard meant already has the id. The bare
        // document names "Other", which lists preview_w1, so it is an update. The text form names
        // none, so the selected "Current" counts, and as that has no widgets it is a creation.
        GatedWidgetServices services;
        // The widget's id is on "Other" only; "Current" is selected.
        services.dashboardWidgetIds = [] {
            return std::vector<std::pair<QString, std::vector<QString>>> {
                {"Current", {}}, {"Other", {"preview_w1"}}};
        };
        services.selectedDashboard = [] { return QStringLiteral("Current"); };
        services.confirm = [&](bool isUpdate, const VelmoraWidgetSpecV2 &) {
            askedUpdate = isUpdate;
            return c.answer;
        };
        const ToolOverrides overrides
            = createAiSidePanelToolOverrides(services, [&](const ValueMap &args) -> Value {
                  received = args;
                  return ValueMap {{"success", true}, {"from", "registered"}};
              });
        const Value reply = overrides.at("create_or_update_dashboard_widget")(c.arguments);
        if (c.error.isEmpty()) {
            ASSERT_TRUE(received);
            EXPECT_EQ(*received, c.arguments); // as they came, not normalised
            EXPECT_EQ(reply.toMap().value(u"from").toString(), "registered");
            // Compared as an optional, so the check also fails if the question was never asked.
            EXPECT_EQ(askedUpdate, std::optional<bool>(c.expectUpdate));
            continue;
        }
        EXPECT_FALSE(received);
        EXPECT_FALSE(reply.toMap().value(u"success").toBool());
        // Compared in full, so the feedback has to follow the cancel message after exactly one
        // blank line.
        EXPECT_EQ(reply.toMap().value(u"error").toString(), c.error);
    }
}

} // namespace
} // namespace velmora
