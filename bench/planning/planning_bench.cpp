// The planning stores as a worker meets them: reading 1,000 ten-step templates and saving one
// more into that file, reading 2,000 planned sessions, the link status of 500 plans in one
// statement, and one 40-step FIT workout file.
// Aims: templates read < 150 ms, one saved < 400 ms; sessions read < 40 ms; status < 50 ms;
// FIT file < 5 ms.

#include "features/planning/fit_workout_exporter.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/session_links.h"
#include "features/planning/training_session_template_repository.h"
#include "stores/database/velmora_database.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

// Fills stores through the real repositories and times reading them, saving into them, looking up
// links and encoding a FIT workout. The steps built here go into the templates, which feed both
// the template store and the FIT benchmark. Stores live in function statics because the benchmark
// library may call a function several times while it settles on an iteration count; they are
// filled on first use and kept, so filling stays out of the timed loops.
std::vector<WorkoutStep> tenSteps()
{
    std::vector<WorkoutStep> steps;
    for (int i = 0; i < 10; ++i) {
        WorkoutStep s;
        s.name = QStringLiteral("Step %1").arg(i);
        // Odd steps rest and even ones are active, so the kinds alternate. The lengths run from 60
        // to 69 s, so no two steps are equal.
        s.intensityClass = i % 2 ? IntensityClass::rest : IntensityClass::active;
        s.length = {LengthUnit::second, 60.0 + i};
        s.intensityTarget = IntensityTarget {IntensityUnit::heartRate, 145, 140, 150};
        steps.push_back(s);
    }
    return steps;
}

// The id depends on i alone: calling this again with the same i gives a template that takes the
// place of the earlier one when saved.
TrainingSessionTemplate aTemplate(int i)
{
    TrainingSessionTemplate t;
    t.id = QStringLiteral("template-%1").arg(i);
    t.title = QStringLiteral("Template %1").arg(i);
    t.workoutType = WorkoutType::run;
    t.structure = tenSteps();
    t.tagIds = {QStringLiteral("tempo")};
    t.createdDate = DateTime::local(2024, 1, 1);
    return t;
}

// Both template benchmarks get this one store, and whichever runs first fills it. The directory
// must be set up before the store, whose initializer reads its path.
FileTrainingSessionTemplateRepository &thousandTemplates()
{
    static QTemporaryDir *dir = new QTemporaryDir;
    static auto *store = [] {
        auto *s = new FileTrainingSessionTemplateRepository(dir->path());
        for (int i = 0; i < 1000; ++i)
            (void)s->saveTemplate(aTemplate(i));
        return s;
    }();
    return *store;
}

void BM_ReadThousandTemplates(benchmark::State &state)
{
    auto &store = thousandTemplates();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getTemplates());
}
BENCHMARK(BM_ReadThousandTemplates)->Unit(benchmark::kMillisecond);

void BM_SaveOneTemplateAmongThousand(benchmark::State &state)
{
    auto &store = thousandTemplates();
    // Number 500 lies within the stored 0 to 999, so the store stays at 1,000 templates however
    // many passes run, and the read benchmark finds the same size whether it runs before or after.
    const TrainingSessionTemplate t = aTemplate(500); // replaces the one with its id
    for (auto _ : state)
        benchmark::DoNotOptimize(store.saveTemplate(t));
}
BENCHMARK(BM_SaveOneTemplateAmongThousand)->Unit(benchmark::kMillisecond);

void BM_ReadTwoThousandPlannedSessions(benchmark::State &state)
{
    static QTemporaryDir *dir = new QTemporaryDir;
    static auto *store = [] {
        auto *s = new FilePlannedTrainingSessionRepository(dir->path());
        for (int i = 0; i < 2000; ++i) {
            PlannedTrainingSession p;
            p.id = QStringLiteral("plan-%1").arg(i);
            // 50 template ids over 2,000 sessions give 40 sessions to a template. The dates wrap
            // after 365 days, so the first 175 days hold six sessions and the rest five.
            p.templateId = QStringLiteral("template-%1").arg(i % 50);
            p.scheduledDate = DateTime::local(2024, 1, 1).addDays(i % 365);
            p.createdDate = DateTime::local(2024, 1, 1);
            (void)s->savePlannedSession(p);
        }
        return s;
    }();
    for (auto _ : state)
        benchmark::DoNotOptimize(store->getPlannedSessions());
}
BENCHMARK(BM_ReadTwoThousandPlannedSessions)->Unit(benchmark::kMillisecond);

void BM_LinkStatusOfFiveHundredPlans(benchmark::State &state)
{
    static QTemporaryDir *dir = new QTemporaryDir;
    // These statics build on one another in order: the database needs the directory, the link
    // repository needs the database, and filling the plans writes through the links.
    static auto database = std::make_shared<VelmoraDatabase>(dir->path());
    static auto links = std::make_shared<DatabaseSessionLinkRepository>(database);
    static std::vector<PlannedTrainingSession> plans = [] {
        std::vector<PlannedTrainingSession> out;
        for (int i = 0; i < 500; ++i) {
            PlannedTrainingSession p;
            p.id = QStringLiteral("plan-%1").arg(i);
            out.push_back(p);
            // Links the even plans alone, 250 of the 500, so the status lookup meets plans with a
            // link and plans without one.
            if (i % 2 == 0)
                (void)links->createSessionLink(
                    {QString(), p.id, QStringLiteral("session-%1").arg(i), SessionLinkType::manual,
                        DateTime::nowLocal(), {}});
        }
        return out;
    }();
    // Built outside the loop over the static repository and database, so a pass times the lookup
    // and not the setup.
    SessionLinkingService service(links, nullptr, database);
    for (auto _ : state)
        benchmark::DoNotOptimize(service.getSessionLinkingStatus(plans));
}
BENCHMARK(BM_LinkStatusOfFiveHundredPlans)->Unit(benchmark::kMillisecond);

void BM_FortyStepFitFile(benchmark::State &state)
{
    TrainingSessionTemplate t = aTemplate(0);
    std::vector<WorkoutStep> steps;
    // Four rounds of the ten steps make the 40. Names and lengths repeat from round to round.
    for (int i = 0; i < 4; ++i)
        for (const WorkoutStep &s : tenSteps())
            steps.push_back(s);
    t.structure = steps;
    PlannedTrainingSession p;
    p.id = QStringLiteral("plan");
    p.scheduledDate = DateTime::local(2024, 3, 5, 7);
    // The template is passed by address, so t has to stay alive and unchanged through the loop.
    for (auto _ : state)
        benchmark::DoNotOptimize(GarminFitWorkoutExporter::workoutFile(p, &t));
}
BENCHMARK(BM_FortyStepFitFile)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velmora
