// The template view: which template a document shows, the fetch's failures, the step flow's
// rows and texts, and the card in both themes.
#include "core/foundation/common/background_work.h"
#include "features/planning/training_session_template_repository.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "support/recording_logger.h"
#include "support/wait_until.h"
#include "views/calendar_widgets/training_session_template_widget.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

// Sets the fields these tests share. The fixed creation date is the same for each template built
// here, so it can't tell two of them apart; planned metrics and structure are added by the tests
// that need them.
TrainingSessionTemplate templateOf(const QString &id, const QString &title)
{
    TrainingSessionTemplate t;
    t.id = id;
    t.title = title;
    t.workoutType = WorkoutType::run;
    t.createdDate = DateTime::local(2026, 1, 5);
    return t;
}

// The id and title given here compete with the filters and the selected entity when a template is
// chosen, so callers pick them to match a stored template or to miss on purpose.
VelmoraWidgetSpecV2 docOf(const QString &id, const QString &title,
    std::vector<VelmoraFilter> filters = {}, WidgetDataPtr data = nullptr)
{
    return VelmoraWidgetSpecV2(id, title, WidgetKind::visualization, WidgetLayout {},
        std::move(data), std::make_shared<TrainingSessionTemplatePresentation>(),
        VelmoraTimeRange(), std::nullopt, std::move(filters));
}

VelmoraFilter filterOn(const QString &field, QuerableItemFilterComparison c, const QString &v)
{
    return VelmoraFilter(field, c, ValueList {Value(v)}, QStringLiteral("f"));
}

// Lengths are stored in seconds: 10 minutes becomes 600, which is the number the detail texts
// further down show.
WorkoutStep step(const QString &name, IntensityClass c, double minutes)
{
    WorkoutStep s;
    s.name = name;
    s.intensityClass = c;
    s.length = {LengthUnit::second, minutes * 60};
    return s;
}

} // namespace

// In each case the candidates lower in the order point at other templates where they can, so
// skipping a rule changes the answer. In the first case the filter says "b" while the document id
// alone would give "w1".
TEST(TemplateViewChoice, FilterThenConfiguredIdThenDocumentIdThenTitleThenFirst)
{
    // The order matters: "a" stands first and so is the last resort. "Tempo Run" differs in case
    // from the documents' "tempo run", which makes the title cases check a match that ignores
    // case.
    const std::vector<TrainingSessionTemplate> list {templateOf("a", "Easy run"),
        templateOf("b", "Tempo Run"), templateOf("w1", "Long ride"), templateOf("x", "Intervals")};
    using C = QuerableItemFilterComparison;
    auto entity = std::make_shared<EntitySelectionData>();
    // "x" is neither first in the list nor the id or title of a document below, so it can be
    // chosen through the configured entity alone.
    entity->entityIds = QStringList {"x"};
    struct Case
    {
        VelmoraWidgetSpecV2 doc;
        const char *chosen;
    };
    const std::vector<Case> cases {
        {docOf("w1", "tempo run", {filterOn("templateId", C::equal, "b")}), "b"},
        {docOf("w1", "tempo run", {filterOn("TEMPLATE.ID", C::equal, "a")}), "a"},
        // A missing filter id falls back in order: the document id, the title, the first.
        {docOf("w1", "tempo run", {filterOn("templateId", C::equal, "gone")}), "w1"},
        {docOf("w9", "tempo run", {filterOn("templateId", C::equal, "gone")}), "b"},
        {docOf("w9", "nothing", {filterOn("templateId", C::equal, "gone")}), "a"},
        // Only an equal comparison counts.
        {docOf("w9", "tempo run", {filterOn("template.id", C::notEqual, "a")}), "b"},
        // The configured entity id ranks after the filter, before the document's id.
        {docOf("w1", "tempo run", {}, entity), "x"},
        {docOf("w1", "tempo run", {filterOn("template_id", C::equal, "a")}, entity), "a"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // The configuration is derived from the same document that is passed beside it, because
        // the choice needs both: filters and title from the document, the configured id from the
        // configuration.
        const auto *t = chooseTemplateForWidget(
            cases[i].doc, templateConfigurationFromSpec(cases[i].doc), list);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->id, cases[i].chosen);
    }
    // With no templates even the last fallback has nothing to give, so callers must handle a null
    // result.
    EXPECT_EQ(chooseTemplateForWidget(docOf("w1", "x"), {"w1"}, {}), nullptr);
    // Without a selected entity the configuration takes the document's own id; with one, as in the
    // next check, it takes the entity's id "x".
    EXPECT_EQ(templateConfigurationFromSpec(docOf("w1", "t")).toString(),
        "TrainingSessionTemplateConfiguration(templateId: w1)");
    EXPECT_EQ(templateConfigurationFromSpec(docOf("w1", "t", {}, entity)).toMap(),
        ValueMap({{"templateId", "x"}}));
}

TEST(TemplateViewChoice, RowsTextsAndColours)
{
    // The count per row follows the width but stays within bounds: at least 1 on a narrow card,
    // and no more than the number of steps, so 2000 wide with 3 steps gives 3.
    EXPECT_EQ(templateStepsPerRow(320, 7), 2);
    EXPECT_EQ(templateStepsPerRow(100, 7), 1);
    EXPECT_EQ(templateStepsPerRow(2000, 3), 3);
    // Rows run in a snake: the second is reversed, so step 3 lies under step 2 and the flow goes
    // on without jumping back to the left edge. The last row holds the remainder.
    EXPECT_EQ(templateStepRows(7, 3), (std::vector<std::vector<int>> {{0, 1, 2}, {5, 4, 3}, {6}}));
    EXPECT_EQ(templateStepRows(1, 3), (std::vector<std::vector<int>> {{0}}));

    WorkoutStep reps = step("Intervals", IntensityClass::active, 4);
    reps.type = StepType::repetition;
    reps.steps = std::vector<WorkoutStep> {step("On", IntensityClass::active, 3)};
    // The repeat count is a double and is rounded for the title: 4.6 gives "5x".
    reps.repeatCondition = RepeatCondition {RepeatConditionType::stepCount, 4.6, std::nullopt};
    EXPECT_EQ(workoutStepTitle(toWorkoutStepData(reps)), "5x Intervals");
    // The value is still 4.6, but under a time condition it is no number of rounds, so the title
    // loses its prefix.
    reps.repeatCondition->type = RepeatConditionType::time;
    EXPECT_EQ(workoutStepTitle(toWorkoutStepData(reps)), "Intervals");
    WorkoutStep hr = step("Steady", IntensityClass::active, 10);
    // With both bounds present the text shows the range and leaves out the single value, here 0.
    // The next target has no bounds, so its value 250 is shown instead.
    hr.intensityTarget = IntensityTarget {IntensityUnit::heartRate, 0, 140.0, 150.0};
    EXPECT_EQ(workoutStepDetail(toWorkoutStepData(hr)), "600 second @ 140-150 heartRate");
    hr.intensityTarget = IntensityTarget {IntensityUnit::power, 250, std::nullopt, std::nullopt};
    EXPECT_EQ(workoutStepDetail(toWorkoutStepData(hr)), "600 second @ 250 power");

    // Names are accepted in camel case and in snake case, as "warmUp" and "cool_down" show.
    EXPECT_EQ(templateIntensityColor("warmUp"), 0xFFFF9800u);
    EXPECT_EQ(templateIntensityColor("cool_down"), 0xFF9C27B0u);
    EXPECT_EQ(templateIntensityColor("recovery"), 0xFF2196F3u);
    EXPECT_EQ(templateIntensityColor("sprint"), 0xFF9E9E9Eu);

    TrainingSessionTemplate t = templateOf("a", "Tempo");
    // 1.25 is exact in binary, so it is a true tie at one decimal, and the expected "1.3h" means
    // ties go up. The others round to the nearest: 12345 metres give 12.3 km, 0.856 gives 0.86.
    t.totalTimePlanned = 1.25;
    t.tssPlanned = 72.4;
    t.distancePlanned = 12345;
    t.ifPlanned = 0.856;
    t.elevationGainPlanned = 120.4;
    EXPECT_EQ(templateMetricTexts(toTrainingSessionTemplateData(t, {})),
        QStringList({"1.3h", "TSS 72", "12.3 km", "IF 0.86", "120m"}));
}

// The three stages share one document, one set of sources and one log, and each stage changes the
// sources left by the one before.
TEST(TemplateViewFetch, EmptyStoreFailingTagsAndAFailingStore)
{
    QTemporaryDir dir;
    RecordingLogger log;
    TemplateViewSources sources;
    auto repo = std::make_shared<FileTrainingSessionTemplateRepository>(dir.path(), log);
    sources.templates = repo;
    const VelmoraWidgetSpecV2 doc = docOf("w", "Tempo");
    TemplateViewFetchOutcome out = runTemplateViewFetch(sources, doc, {"w"}, log);
    EXPECT_FALSE(out.data);
    EXPECT_EQ(out.errorMessage, "No training session templates found.");

    ASSERT_TRUE(repo->saveTemplate(templateOf("t1", "Tempo")).isSuccess());
    // Tags are an extra: when their read fails, the template still arrives with an empty tag list,
    // and the failure shows up in the log alone.
    sources.tags = [](const QString &) -> Result<std::vector<TemplateTagWithAbstractTag>> {
        return Result<std::vector<TemplateTagWithAbstractTag>>::failure(QStringLiteral("locked"));
    };
    out = runTemplateViewFetch(sources, doc, {"w"}, log);
    ASSERT_TRUE(out.data);
    EXPECT_EQ(out.data->id, "t1");
    EXPECT_TRUE(out.data->tags.empty());
    EXPECT_TRUE(log.contains("Failed to load template tags: "));

    // This empties the pointer in the sources; the repository itself lives on through the local
    // variable. The user gets a fixed message, different from the one for an empty store, and the
    // log gets its own entry.
    sources.templates.reset();
    out = runTemplateViewFetch(sources, doc, {"w"}, log);
    EXPECT_FALSE(out.data);
    EXPECT_EQ(out.errorMessage, "Failed to load template.");
    EXPECT_TRUE(log.contains("Failed to load template widget data: "));
}

class TemplateViewCard : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        loadUiFonts();
        applyApplicationTheme(GetParam());
    }
    // The theme belongs to the whole application, so it is put back to light; otherwise the dark
    // run would leak into tests that follow in the same process.
    void TearDown() override { applyApplicationTheme(false); }
};

TEST_P(TemplateViewCard, TheControllerFeedsTheCardWhichUnfoldsItsStructure)
{
    QTemporaryDir dir;
    RecordingLogger log;
    auto repo = std::make_shared<FileTrainingSessionTemplateRepository>(dir.path(), log);
    TrainingSessionTemplate t = templateOf("t1", "Threshold builder");
    t.description = "Warm up well, then hold threshold.";
    t.totalTimePlanned = 1.5;
    t.tssPlanned = 88;
    t.distancePlanned = 15200;
    t.ifPlanned = 0.91;
    t.caloriesPlanned = 950;
    t.elevationGainPlanned = 140;
    // The seven steps are counted again below, both for the steps per row and for the order shown.
    t.structure = {step("Warm up", IntensityClass::warmUp, 15),
        step("Drills", IntensityClass::active, 5), step("Threshold", IntensityClass::active, 10),
        step("Float", IntensityClass::rest, 2), step("Threshold", IntensityClass::active, 10),
        step("Float", IntensityClass::rest, 2), step("Cool down", IntensityClass::coolDown, 10)};
    t.structure[2].intensityTarget = IntensityTarget {IntensityUnit::heartRate, 0, 160.0, 168.0};
    ASSERT_TRUE(repo->saveTemplate(t).isSuccess());
    TemplateViewSources sources;
    sources.templates = repo;
    sources.tags = [](const QString &) -> Result<std::vector<TemplateTagWithAbstractTag>> {
        TemplateTagWithAbstractTag a, b;
        a.abstractTag.tagTypeCode = "threshold";
        a.abstractTag.color = "#FFE53935";
        b.abstractTag.tagTypeCode = "base";
        // This tag has a code and a custom name; the card must show the custom name, as the check
        // on its second tag expects.
        b.abstractTag.customName = "Base block";
        b.abstractTag.color = "#FF43A047";
        return std::vector<TemplateTagWithAbstractTag> {a, b};
    };
    // Declared before the controller, which keeps a pointer to it, so that it is destroyed after
    // the window and the controller.
    BackgroundWork work;
    // Neither "w" nor "whatever" matches the stored template, so the card is filled through the
    // fallback to the first one.
    auto controller = std::make_shared<TrainingSessionTemplateWithQueryController>(
        docOf("w", "whatever"), sources, &work, &log);
    QWidget window;
    window.resize(520, 560);
    auto *l = new QVBoxLayout(&window);
    auto *body = new TrainingSessionTemplateWithQuery(controller, &window);
    l->addWidget(body);
    window.show();
    controller->fetchData();
    ASSERT_TRUE(waitUntil([&] { return body->shownState() == "card"; }, 10000));
    TrainingSessionTemplateWidget *card = body->card();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->data().tags.size(), 2u);
    EXPECT_EQ(card->data().tags[1].name, "Base block");
    EXPECT_FALSE(card->isExpanded());
    const QString theme = GetParam() ? "dark" : "light";
    // Pictures are written just when the environment names a folder. The theme is part of the file
    // name, so the two runs don't overwrite each other.
    const auto grab = [&](const QString &name) {
        const QString folder = qEnvironmentVariable("VELMORA_PNG_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            window.grab().save(folder + "/" + name + "-" + theme + ".png");
        }
    };
    grab("template-520x560-collapsed");
    QTest::mouseClick(card->header(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(card->isExpanded());
    // The expanded flag is set at once, while the panel's height limit is lifted later. The wait
    // ends when the limit is gone, so the picture below shows the whole panel.
    ASSERT_TRUE(
        waitUntil([&] { return card->structurePanel()->maximumHeight() == QWIDGETSIZE_MAX; }));
    ASSERT_NE(card->stepFlow(), nullptr);
    // The steps per row depend on the flow's real width, which settles as layout events are
    // handled; hence a wait and not a direct check.
    ASSERT_TRUE(waitUntil([&] {
        return card->stepFlow()->perRow() == templateStepsPerRow(card->stepFlow()->width(), 7);
    }));
    grab("template-520x560-expanded");
    EXPECT_EQ(card->stepFlow()->shownOrder().size(), 7);
    QTest::mouseClick(card->header(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(card->isExpanded());
}

// The generator names the runs "light" and "dark" in place of the indexes 0 and 1.
INSTANTIATE_TEST_SUITE_P(Themes, TemplateViewCard, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? std::string("dark") : std::string("light"); });

} // namespace velmora::test
