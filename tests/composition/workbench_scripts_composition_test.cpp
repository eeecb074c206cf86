// The user's session scripts in the workbench's multi-session graph, through the program's own
// start-up: a session script stored in the script store is offered by the graph and, once
// picked, drawn for every workbench session from what the script returned.
#include "features/custom_metrics/custom_script_repository.h"
#include "query/engine/queryable_metrics_provider.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/session_comparison/training_multi_session_graph_provider.h"
#include "views/session_explorer/explorer_page.h"
#include "views/session_explorer/session_explorer_state.h"
#include "views/session_explorer/session_explorer_workbench.h"

namespace velmora::test {
namespace {

// Adds nothing to the base fixture; it only gives the test a suite name of its own.
class WorkbenchScriptsComposition : public AppCompositionTest
{
};

// Doubles every heart-rate sample of the session it is given.
const char *const kScript = "Map<String, dynamic> hr_x2(Map session) {\n"
                            "  final out = [];\n"
                            "  for (final key in session.keys) {\n"
                            "    if (key.toString().endsWith('.training.hr_samples')) {\n"
                            "      for (final s in session[key]) {\n"
                            "        out.add({'time': s['time'], 'value': s['value'] * 2});\n"
                            "      }\n"
                            "    }\n"
                            "  }\n"
                            "  return {'hr_x2': out};\n"
                            "}\n";

TEST_F(WorkbenchScriptsComposition, a_session_script_is_offered_and_drawn_for_every_session)
{
    // Start-up comes first because the script store, the pages and the graph used below are all
    // reached through the running program.
    ASSERT_NE(startApp({.size = QSize(1500, 1000)}), nullptr);
    // The result is declared as custom.hr_x2, while the map key the script returns, and the name
    // the graph is asked for later, is plain hr_x2.
    VelmoraQuerableMetric result;
    result.variable = QStringLiteral("custom.hr_x2");
    ASSERT_TRUE(service<AbstractCustomScriptRepository>()
                    ->saveScript(QStringLiteral("hr_x2"), QString::fromLatin1(kScript),
                        ScriptType::session, {}, {result})
                    .isSuccess());
    ASSERT_GE(importReferenceSessions(2), 2);
    auto *explorer = qobject_cast<SessionExplorerPageWithDrawer *>(showPage(1));
    ASSERT_NE(explorer, nullptr);
    SessionExplorerState &state = *explorer->state();
    // Script and sessions were both stored after start-up, so the provider is refreshed and the
    // list loaded explicitly before either is looked for.
    QueryableMetricsProvider::instance().refresh();
    state.loadTrainingSessions();
    // At least two rows are needed because the loop below indexes rows 0 and 1 without a check of
    // its own.
    ASSERT_TRUE(
        waitUntil([&] { return !state.isLoading() && state.sessionRows().size() >= 2; }, 20000));
    SessionExplorerWorkbenchWidget *view = explorer->sessions();
    for (int i = 0; i < 2; ++i)
        view->toggleSessionSelection(SessionExplorerState::sessionIdOfRow(state.sessionRows()[i]));
    ASSERT_TRUE(waitUntil([&] { return state.workbenchSessions().size() == 2; }, 20000));

    TrainingMultiSessionGraphProvider *graph = view->graphProvider();
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(waitUntil([&] { return graph->sessionScripts().contains("hr_x2"); }, 20000))
        << "the graph was given no session scripts";
    graph->toggleVariable(QStringLiteral("hr_x2"));
    // Looks the series up afresh at each call, so that no pointer into the graph's list is held
    // from one poll to the next. Averages are left out, which makes the expected count one per
    // selected session.
    const auto scriptSeries = [&] {
        std::vector<const MultiSessionSeries *> out;
        for (const MultiSessionSeries &s : graph->chartSeries())
            if (s.variable == QLatin1String("hr_x2") && !s.isAverage)
                out.push_back(&s);
        return out;
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto series = scriptSeries();
            // The count is tested as well because all_of is true for an empty list; a series that
            // has no points yet does not count as drawn either.
            return series.size() == 2
                && std::all_of(series.begin(), series.end(),
                    [](const MultiSessionSeries *s) { return !s->points.empty(); });
        },
        30000))
        << "no series of the script for each session";
    EXPECT_TRUE(graph->availableChipVariables().contains(QStringLiteral("hr_x2")));
    // The reference heart rate runs from 128 to 150 bpm: doubled, 256 to 300.
    for (const MultiSessionSeries *s : scriptSeries()) {
        EXPECT_TRUE(s->name.endsWith(QStringLiteral(" (Custom)"))) << s->name.toStdString();
        for (const MultiSessionPoint &p : s->points) {
            // The bounds tell doubled samples from others: an unchanged 150 falls below 256, and
            // 128 doubled twice, 512, passes 300.
            EXPECT_GE(p.value, 256) << s->name.toStdString();
            EXPECT_LE(p.value, 300) << s->name.toStdString();
        }
    }
    settle();
    saveGrab(view, QStringLiteral("workbench_session_script"));
}

} // namespace
} // namespace velmora::test
