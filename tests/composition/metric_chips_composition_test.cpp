// The metrics area's small parts as the chat shows them, over the program's own start-up: a
// query call waiting for approval lists its metrics as chips in their domains' colours (light and
// dark), and a rendered widget goes onto the dashboard picked in the "Add to dashboard" form,
// which "Cancel" closes without adding.
#include "core/foundation/types/json.h"
#include "features/agent/ui/models/agent_message.h"
#include "features/agent/ui/state/agent_chat_session_store.h"
#include "features/agent/ui/state/agent_chat_state_notifier.h"
#include "features/dashboards/dashboard/data/models/dashboard_model.h"
#include "features/dashboards/dashboard/data/repositories/abstract_dashboard_repository.h"
#include "features/dashboards/home/home_page_controller.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "models/graph_data/graph_model_mapping.h"
#include "models/widget_models/widget_spec_v2/chart_presentation.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/agent_chat/agent_chat_service.h"
#include "views/agent_messages/agent_message_widget.h"
#include "views/agent_messages/rendered_widget_container.h"
#include "views/agent_messages/tool_views.h"
#include "views/metric_chips/add_widget_to_dashboard_content.h"
#include "views/metric_chips/metric_chips.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace velmora::test {
namespace metric_chips_composition {

// Drives the chat's message view inside a started program, checking what the view shows and what
// reaches the dashboard repository. Both tests start the app first, because the services, the
// registry and the window they use come from it. The first builds a pending call by hand and
// inspects its expanded card. The second turns the map from sleepChart into JSON inside a message,
// runs the widget's action and follows the form through to storage. The theme outlives the
// widgets, so the tests go back to light when they are done with dark.
ValueMap sleepChart(const QString &title)
{
    // One variable feeds both the query metrics and the chart series, so the data and the
    // presentation of the spec describe the same series.
    VelmoraVariable v;
    v.key = QStringLiteral("s");
    v.metric = QStringLiteral("sleep.sleepScore");
    v.name = QStringLiteral("Sleep score");
    v.colorArgb = 0xFF00BCD4u;
    auto data = std::make_shared<AnalyticsQueryData>();
    data->metrics = queryMetricsFromVelmoraVariables({v});
    auto chart = std::make_shared<ChartPresentation>();
    chart->series = chartSeriesFromVelmoraVariables({v});
    // Title and view come from the small version 2 map; copyWith then lays the typed data,
    // presentation and time range over what was read.
    const VelmoraWidgetSpecV2 spec
        = VelmoraWidgetSpecV2::read(ValueMap {{"version", 2}, {"title", title},
                                        {"presentation", ValueMap {{"view", "chart"}}}})
              .copyWith({.data = WidgetDataPtr(data),
                  .presentation = WidgetPresentationPtr(chart),
                  .timeRange = velmoraWidgetTimeRangeFromQuickSelection(
                      VelmoraTimeRangeQuickSelection::pastRolling28Days)});
    ValueMap map = spec.toMap();
    // The embedded JSON carries no id, so the tests recognise the widget by its title.
    map.remove(u"id");
    return map;
}

// The helpers search afresh on each call, forms among the window's descendants and widgets through
// the repository, so no pointer to a closed form is kept between steps.
class MetricChipsComposition : public AppCompositionTest
{
protected:
    void TearDown() override
    {
        // A failed ASSERT leaves only the test body, so this still runs and a test stopped halfway
        // through its dark pass does not hand the dark theme on.
        applyApplicationTheme(false);
        AppCompositionTest::TearDown();
    }

    /// The visible picker form, once its dialog is up.
    AddWidgetToDashboardContent *openForm()
    {
        AddWidgetToDashboardContent *form = nullptr;
        // The result of the wait is not used: on a timeout the pointer stays null and the caller's
        // ASSERT_NE reports it. Visibility is tested because a form can still be in the object
        // tree while it is not on screen.
        waitUntil([&] {
            for (auto *f : window()->findChildren<AddWidgetToDashboardContent *>())
                if (f->isVisible())
                    form = f;
            return form != nullptr;
        });
        return form;
    }

    // Answers for this moment without waiting, so it serves both as a condition to poll after
    // "Cancel" and as a check right after "Add".
    bool formShown()
    {
        for (auto *f : window()->findChildren<AddWidgetToDashboardContent *>())
            if (f->isVisible())
                return true;
        return false;
    }

    size_t storedWidgets(const QString &dashboard, const QString &title)
    {
        const auto stored = service<AbstractDashboardRepository>()->getDashboardByName(dashboard);
        // A dashboard that is not found counts as 0, just like one without the title, so a zero
        // says only that no such widget was found under that name.
        if (!stored)
            return 0;
        return size_t(std::count_if(stored->widgets().begin(), stored->widgets().end(),
            [&](const VelmoraWidgetSpecV2 &w) { return w.title() == title; }));
    }
};

TEST_F(MetricChipsComposition, a_query_call_on_the_approval_card_shows_its_metrics_as_domain_chips)
{
    ASSERT_NE(startApp(), nullptr);
    // The card answers through the chat's service, as on the assistant page.
    auto factory = service<AgentChatServiceFactory>();
    ASSERT_NE(factory, nullptr);
    // The session and the provider carry the same chat id, and the provider works on this
    // session's notifier. The store is reached through a shared instance, so the test clears the
    // id again at its end.
    AgentChatSession &session = AgentChatSessionStore::instance().getOrCreate("chips-chat");
    AgentChatProvider provider(session.notifier.get(), QStringLiteral("chips-chat"));
    // Held for the length of the test, so the service stays alive while the views below are built
    // and destroyed.
    const std::shared_ptr<AgentChatService> held = factory->create(provider);
    ASSERT_NE(held, nullptr);
    auto call = std::make_shared<PendingToolCall>();
    call->id = QStringLiteral("q1");
    call->toolName = QStringLiteral("velmora_query");
    // Three different prefixes, sleep, training and activity, so three different colours are
    // expected. The order matters too: chip i is compared with metrics[i].
    const QStringList metrics {"sleep.sleepScore", "training.duration", "activity.steps"};
    // These arguments are the source of the texts checked later: orderBy with "asc" must read
    // "Order: by training.duration, ascending", and limit 3 must read "Limit: 3 results".
    call->arguments = ValueMap {{"metrics", ValueList {metrics[0], metrics[1], metrics[2]}},
        {"dateRange", ValueMap {{"type", "pastRolling7days"}}}, {"orderBy", "training.duration"},
        {"orderDirection", "asc"}, {"limit", 3}};
    call->status = ToolCallApprovalStatus::pending;
    const AgentMessage message = AgentMessage::assistant().copyWith({.content = "Let me look.",
        .status = AgentMessageStatus::pendingApproval,
        .pendingToolCalls = QList<PendingToolCallRef> {call}});

    // Two widths by two themes give four passes. The theme is applied before the host and the view
    // are built, so each pass starts from new widgets.
    for (const int width : {849, 1400})
        for (const bool dark : {false, true}) {
            applyApplicationTheme(dark);
            // A stack object with the window as parent: at the end of a pass its destructor takes
            // it out of the window and deletes the view with it, so the next pass finds only its
            // own card.
            QWidget host(window());
            host.setObjectName(QStringLiteral("VelmoraPage"));
            host.setAttribute(Qt::WA_StyledBackground);
            auto *column = new QVBoxLayout(&host);
            auto *view = new AgentMessageWidget(message,
                AgentMessageServices::fromRegistry(registry()), {provider, nullptr, std::nullopt});
            // The view was made without a parent; adding it to the layout hands it to the host.
            // The stretch after it takes the spare height.
            column->addWidget(view);
            column->addStretch(1);
            host.resize(width, 700);
            host.show();
            ASSERT_NE(view->approvalCard(), nullptr);
            // The row is addressed by the call's id. The chip list is looked up only after this
            // toggle and the settling that follows.
            view->approvalCard()->toggleExpanded(QStringLiteral("q1"));
            settle();

            auto *list = view->findChild<VelmoraMetricChipList *>();
            ASSERT_NE(list, nullptr);
            // An ASSERT, because the loop and the position checks below index chips 0 to 2.
            ASSERT_EQ(list->chips().size(), 3);
            std::set<QRgb> colours;
            for (int i = 0; i < 3; ++i) {
                VelmoraMetricChip *chip = list->chips()[i];
                EXPECT_EQ(chip->variable(), metrics[i]);
                EXPECT_DOUBLE_EQ(chip->scale(), 1.1);
                EXPECT_TRUE(chip->isVisible());
                EXPECT_EQ(chip->color(),
                    getColorForVariable(metrics[i], dark ? Brightness::Dark : Brightness::Light));
                colours.insert(chip->color().rgb());
            }
            // The comparison with the colour mapping would also pass if the mapping gave one
            // colour for everything. The set reaches size 3 only when the three values differ, and
            // rgb() leaves alpha out, so a difference in opacity alone would not count.
            EXPECT_EQ(colours.size(), 3u);
            // One line on a wide card, in list order.
            EXPECT_LT(list->chips()[0]->x(), list->chips()[1]->x());
            EXPECT_LT(list->chips()[1]->x(), list->chips()[2]->x());
            const auto *visualizer = view->findChild<VelmoraQueryParameterVisualizerWidget *>();
            ASSERT_NE(visualizer, nullptr);
            // QStringList::contains matches whole entries, so the metric name must stand as a text
            // of its own; being part of the order line is not enough.
            EXPECT_TRUE(visualizer->texts().contains(QStringLiteral("training.duration")));
            // Every parameter that changes the result reads: the order a limit keeps too.
            EXPECT_TRUE(visualizer->texts().contains(
                QStringLiteral("Order: by training.duration, ascending")))
                << visualizer->texts().join(u" | ").toStdString();
            EXPECT_TRUE(visualizer->texts().contains(QStringLiteral("Limit: 3 results")));
            EXPECT_FALSE(saveGrab(&host,
                QStringLiteral("metric_chips_approval_%1_%2")
                    .arg(width)
                    .arg(dark ? "dark" : "light"))
                             .isEmpty());
        }
    applyApplicationTheme(false);
    AgentChatSessionStore::instance().clear(QStringLiteral("chips-chat"));
}

TEST_F(MetricChipsComposition, the_picker_adds_a_chat_widget_to_the_chosen_dashboard_or_cancels)
{
    ASSERT_NE(startApp(), nullptr);
    auto home = service<HomePageController>();
    ASSERT_NE(home, nullptr);
    bool added = false;
    // The dashboard starts without widgets, so one stored later comes from the form. The callback
    // sets the flag, and the names are read only after it.
    home->addDashboard(QStringLiteral("Running"), std::vector<VelmoraWidgetSpecV2> {},
        DashboardLayoutType::grid, [&] { added = true; });
    ASSERT_TRUE(waitUntil([&] { return added; }));
    const QStringList names = home->dashboardNames();
    ASSERT_GE(names.size(), 2);
    ASSERT_TRUE(names.contains(QStringLiteral("Running")));
    // The preselected name and the one chosen later must differ; otherwise an addition that
    // ignored the choice would still look right.
    ASSERT_NE(names.first(), QStringLiteral("Running"));

    const QString title = QStringLiteral("Sleep this month");
    // The message text is a widget marker followed by the spec as JSON on the same line; the
    // rendered container looked up below comes from it.
    const QString embed
        = QStringLiteral("@@widget[sleep_chart] ") + toJsonText(Value(sleepChart(title)));
    auto *view = new AgentMessageWidget(AgentMessage::assistant().copyWith({.content = embed}),
        AgentMessageServices::fromRegistry(registry()), AgentMessageChat {});
    // Over the whole window, as the assistant page stands.
    QWidget host(window());
    host.setObjectName(QStringLiteral("VelmoraPage"));
    host.setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(&host);
    column->addWidget(view);
    column->addStretch(1);
    host.setGeometry(window()->rect());
    host.show();
    host.raise();
    settle();
    auto *container = view->findChild<RenderedWidgetContainer *>();
    ASSERT_NE(container, nullptr);
    auto toaster = service<VelmoraToaster>();

    // "Cancel" closes the form and adds nothing; opened in each theme and drawn.
    for (const bool dark : {false, true}) {
        applyApplicationTheme(dark);
        settle();
        // Runs the action by its id, with no menu or pointer involved.
        container->runAction(QStringLiteral("add_to_dashboard"));
        AddWidgetToDashboardContent *shown = openForm();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->selectedDashboard(), names.first());
        settle();
        EXPECT_FALSE(saveGrab(
            window(), QStringLiteral("metric_chips_picker_%1").arg(dark ? "dark" : "light"))
                         .isEmpty());
        auto *cancel
            = shown->findChild<VelmoraTextButton *>(QStringLiteral("addToDashboardCancel"));
        ASSERT_NE(cancel, nullptr);
        cancel->click();
        // The form must be gone before the next pass, or openForm could return the old one while
        // it is still visible.
        ASSERT_TRUE(waitUntil([&] { return !formShown(); }));
    }
    applyApplicationTheme(false);
    settle();
    // Checked over the names read before the form was first opened, after both cancels.
    for (const QString &name : names)
        EXPECT_EQ(storedWidgets(name, title), 0u) << name.toStdString();

    // Opened again: the first name preselected, Running chosen in the drop-down, "Add".
    container->runAction(QStringLiteral("add_to_dashboard"));
    AddWidgetToDashboardContent *form = openForm();
    ASSERT_NE(form, nullptr);
    VelmoraDropdownButton<QString> *picker = form->picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->placeholder(), QStringLiteral("Select a dashboard"));
    EXPECT_EQ(picker->value(), std::optional<QString>(names.first()));
    EXPECT_EQ(picker->itemLabels(), names);
    picker->open();
    ASSERT_TRUE(waitUntil([&] { return picker->openMenu() != nullptr; }));
    QAction *running = nullptr;
    for (QAction *a : picker->openMenu()->actions())
        if (a->text() == QStringLiteral("Running"))
            running = a;
    ASSERT_NE(running, nullptr);
    // Triggering the action from code picks the entry but does not close the menu as a mouse click
    // would, so the menu is closed separately.
    running->trigger();
    picker->openMenu()->close();
    settle();
    EXPECT_EQ(form->selectedDashboard(), QStringLiteral("Running"));
    EXPECT_EQ(picker->value(), std::optional<QString>(QStringLiteral("Running")));
    // Clears a toast that may still be showing, so the wait for "Success" below cannot be met by
    // an earlier one.
    toaster->dismiss();
    form->addButton()->click();
    // The form closes at once; the adding finishes after.
    EXPECT_FALSE(formShown());
    ASSERT_TRUE(
        waitUntil([&] { return toaster->hasToast() && toaster->title() == "Success"; }, 20000));
    EXPECT_EQ(toaster->message(), QStringLiteral("Widget added to dashboard successfully"));
    // The toast is only a message, so the repository is asked as well. The last check then shows
    // that the widget did not also land on the dashboard that was preselected.
    ASSERT_TRUE(
        waitUntil([&] { return storedWidgets(QStringLiteral("Running"), title) == 1; }, 20000));
    EXPECT_EQ(storedWidgets(names.first(), title), 0u);
}

} // namespace metric_chips_composition
} // namespace velmora::test
