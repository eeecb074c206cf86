// The planning page's sidebar over 1,000 templates: built, laid out and painted at 1400 x 900
// (cards built as they scroll in); and one search keystroke filtered and its list rebuilt, typed
// back and forth, and the first keystroke whose cards were never built. Aims: 300 ms and 30 ms.
#include "core/foundation/logger.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/planning_state.h"
#include "features/planning/training_session_template_repository.h"
#include "views/planning_page/planning_page.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

struct ManyTemplates
{
    QTemporaryDir dir;
    std::unique_ptr<PlanningState> state;
    PlanningPageServices services;

    ManyTemplates()
    {
        const QString settingsDir = dir.filePath(QStringLiteral("settings"));
        QDir().mkpath(settingsDir);
        auto templates = std::make_shared<FileTrainingSessionTemplateRepository>(settingsDir);
        auto sessions = std::make_shared<FilePlannedTrainingSessionRepository>(settingsDir);
        std::vector<TrainingSessionTemplate> all;
        for (int i = 0; i < 1000; ++i) {
            TrainingSessionTemplate t;
            t.id = QStringLiteral("t-%1").arg(i);
            t.title = QStringLiteral("Session %1").arg(i);
            t.workoutType = i % 3 ? WorkoutType::run : WorkoutType::bike;
            t.description = QStringLiteral("Steady aerobic work %1").arg(i % 17);
            t.totalTimePlanned = 1.0 + i % 3;
            t.distancePlanned = 8000 + i;
            (void)templates->saveTemplate(t);
        }
        PlanningStateServices s;
        s.templates = templates;
        s.plannedSessions = sessions;
        s.saveTemplate = std::make_shared<SaveTrainingSessionTemplateUseCase>(templates);
        s.updateTemplate = std::make_shared<UpdateTrainingSessionTemplateUseCase>(templates);
        s.deleteTemplate = std::make_shared<DeleteTrainingSessionTemplateUseCase>(templates);
        s.savePlannedSession = std::make_shared<SavePlannedTrainingSessionUseCase>(sessions);
        s.updatePlannedSession = std::make_shared<UpdatePlannedTrainingSessionUseCase>(sessions);
        s.deletePlannedSession = std::make_shared<DeletePlannedTrainingSessionUseCase>(sessions);
        s.settings = std::make_shared<PlanningSettingsRepository>(settingsDir);
        state = std::make_unique<PlanningState>(std::move(s));
        while (state->isLoading() || state->templates().size() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The page's state is shared with its views; this one outlives them.
        services.cards.planning
            = std::shared_ptr<PlanningState>(state.get(), [](PlanningState *) {});
    }
};

void paint(QWidget *w)
{
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    w->render(&p);
}

void BM_SidebarOverThousandTemplates(benchmark::State &st)
{
    ManyTemplates many;
    for (auto _ : st) {
        TemplateSidebar sidebar(many.services, {});
        sidebar.resize(300, 900);
        sidebar.show();
        QCoreApplication::processEvents();
        paint(&sidebar);
        benchmark::DoNotOptimize(sidebar.rows().size());
    }
}
BENCHMARK(BM_SidebarOverThousandTemplates)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State &st)
{
    ManyTemplates many;
    TemplateSidebar sidebar(many.services, {});
    sidebar.resize(300, 900);
    sidebar.show();
    QCoreApplication::processEvents();
    bool narrow = false;
    for (auto _ : st) {
        // "session 1" and "session 2" in turn: each keystroke filters all 1,000 and, as the
        // matches differ, lays out other first rows (cards built once, then kept while typing).
        sidebar.searchField()->setText(
            narrow ? QStringLiteral("session 2") : QStringLiteral("session 1"));
        narrow = !narrow;
        QCoreApplication::processEvents();
        paint(&sidebar);
        benchmark::DoNotOptimize(sidebar.shownTemplates().size());
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_SearchKeystrokeOfUnbuiltCards(benchmark::State &st)
{
    ManyTemplates many;
    for (auto _ : st) {
        st.PauseTiming();
        auto sidebar
            = std::make_unique<TemplateSidebar>(many.services, TemplateSidebar::Callbacks {});
        sidebar->resize(300, 900);
        sidebar->show();
        QCoreApplication::processEvents();
        st.ResumeTiming();
        // None of the first rows it shows was built before: the keystroke builds them all.
        sidebar->searchField()->setText(QStringLiteral("session 1"));
        QCoreApplication::processEvents();
        paint(sidebar.get());
        benchmark::DoNotOptimize(sidebar->shownTemplates().size());
        st.PauseTiming();
        sidebar.reset();
        QCoreApplication::processEvents();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_SearchKeystrokeOfUnbuiltCards)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
