// The template view kind: its controller, which picks a workout template for the document, and
// the card that shows its totals, tags and step structure.
#pragma once

#include "features/planning/workout_template.h"
#include "models/tags/tag_rows.h"
#include "models/widget_models/controllers/abstract_velmora_widget_controller.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QStackedLayout;
class QVariantAnimation;

namespace velmora {

class AbstractTrainingSessionTemplateRepository;
class BackgroundWork;
class Logger;
class TemplateGlyphText;

struct TrainingSessionTemplateConfiguration
{
    QString templateId;

    ValueMap toMap() const;
    QString toString() const;
    bool operator==(const TrainingSessionTemplateConfiguration &) const = default;
};

/// The first entity id of an entity selection, else the document's id.
TrainingSessionTemplateConfiguration templateConfigurationFromSpec(
    const VelmoraWidgetSpecV2 &widget);
/// The id an equal filter on a template-id field names, else none (only the first such filter
/// counts).
std::optional<QString> templateIdFromFilters(const VelmoraWidgetSpecV2 &widget);
/// The template a document shows: the filter's id, else the configured id, else the document's
/// id, else the title ignoring case, else the first. Null for an empty list.
const TrainingSessionTemplate *chooseTemplateForWidget(const VelmoraWidgetSpecV2 &widget,
    const TrainingSessionTemplateConfiguration &configuration,
    const std::vector<TrainingSessionTemplate> &templates);

/// Where the template view reads; each may be absent.
struct TemplateViewSources
{
    std::shared_ptr<AbstractTrainingSessionTemplateRepository> templates;
    std::function<Result<std::vector<TemplateTagWithAbstractTag>>(const QString &templateId)> tags;

    static TemplateViewSources fromRegistry(ServiceRegistry &registry);
};

struct TemplateViewFetchOutcome
{
    std::optional<TrainingSessionTemplateData> data;
    QString errorMessage; // empty on success
};
/// The whole fetch; plain synchronous code for a worker.
TemplateViewFetchOutcome runTemplateViewFetch(const TemplateViewSources &sources,
    const VelmoraWidgetSpecV2 &widget, const TrainingSessionTemplateConfiguration &configuration,
    Logger &log);

/// The per-widget controller of a template view.
class TrainingSessionTemplateWithQueryController : public AbstractVelmoraWidgetController
{
    Q_OBJECT
public:
    TrainingSessionTemplateWithQueryController(VelmoraWidgetSpecV2 widget,
        TemplateViewSources sources, BackgroundWork *work = nullptr, Logger *log = nullptr,
        QObject *parent = nullptr);

    const std::optional<TrainingSessionTemplateData> &data() const { return m_data; }
    bool isLoading() const { return m_isLoading; }
    bool hasError() const { return m_hasError; }
    const QString &errorMessage() const { return m_errorMessage; }
    const TrainingSessionTemplateConfiguration &configuration() const { return m_configuration; }

    void onStart() override { scheduleFirstUpdate(); }
    void updateWidget(const VelmoraWidgetSpecV2 &widget) override;
    void fetchData() override;

Q_SIGNALS:
    void changed();

private:
    TemplateViewSources m_sources;
    BackgroundWork *m_work;
    Logger *m_log;
    TrainingSessionTemplateConfiguration m_configuration;
    std::optional<TrainingSessionTemplateData> m_data;
    bool m_isLoading = false;
    bool m_hasError = false;
    QString m_errorMessage;
};

std::shared_ptr<TrainingSessionTemplateWithQueryController> createTemplateViewController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget);

/// Steps per row of the flow: (width - 16 + 30) / 150, at least 1, at most the count.
int templateStepsPerRow(double width, int stepCount);
/// The step indices row by row as shown: even rows left to right, odd rows right to left.
std::vector<std::vector<int>> templateStepRows(int stepCount, int perRow);
/// The left border colour of a step by its intensity class.
uint32_t templateIntensityColor(const QString &intensityClass);
/// "5x Intervals" or the name.
QString workoutStepTitle(const WorkoutStepData &step);
/// "10 minute @ 140-150 heartRate".
QString workoutStepDetail(const WorkoutStepData &step);
/// The header's chips: "1.5h", "TSS 72", "12.0 km", "IF 0.85", "650 kcal", "120m".
QStringList templateMetricTexts(const TrainingSessionTemplateData &data);

/// The step cards in rows that turn back at each end, with arrows between them.
class TemplateStepFlow : public QWidget
{
    Q_OBJECT
public:
    explicit TemplateStepFlow(std::vector<WorkoutStepData> steps, QWidget *parent = nullptr);
    int perRow() const { return m_perRow; }
    /// The card titles in the order drawn, row by row.
    QStringList shownOrder() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild(int width);

    std::vector<WorkoutStepData> m_steps;
    int m_perRow = 0;
    QWidget *m_body = nullptr;
};

/// The template's card: title, description, planned totals and tags; a tap on the header
/// unfolds the structure.
class TrainingSessionTemplateWidget : public QFrame
{
    Q_OBJECT
public:
    TrainingSessionTemplateWidget(QString widgetId, TrainingSessionTemplateData data,
        bool expanded = false, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void toggleExpanded();
    const TrainingSessionTemplateData &data() const { return m_data; }
    /// Null until the structure first unfolds, and for a template without steps.
    TemplateStepFlow *stepFlow() const { return m_flow; }
    QWidget *header() const { return m_header; }
    QWidget *structurePanel() const { return m_body; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setChevron(char32_t glyph);
    void buildStructure();

    QString m_widgetId;
    TrainingSessionTemplateData m_data;
    bool m_expanded = false;
    QWidget *m_header = nullptr;
    TemplateGlyphText *m_chevron = nullptr;
    QWidget *m_body = nullptr;
    bool m_structureBuilt = false;
    TemplateStepFlow *m_flow = nullptr;
    QVariantAnimation *m_unfold = nullptr;
};

/// The tile body: progress while loading, the error text, "No template data available." or
/// the card.
class TrainingSessionTemplateWithQuery : public QWidget
{
    Q_OBJECT
public:
    TrainingSessionTemplateWithQuery(
        std::shared_ptr<TrainingSessionTemplateWithQueryController> controller,
        QWidget *parent = nullptr);

    /// "empty", "loading", "error", "none" or "card".
    QString shownState() const { return m_state; }
    QString shownError() const { return m_errorText; }
    TrainingSessionTemplateWidget *card() const { return m_card; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    std::shared_ptr<TrainingSessionTemplateWithQueryController> m_controller;
    QStackedLayout *m_stack;
    QWidget *m_blank;
    QWidget *m_loading;
    QWidget *m_errorHolder;
    QWidget *m_error = nullptr;
    QString m_errorText;
    QPointer<TrainingSessionTemplateWidget> m_card;
    QString m_state;
};

} // namespace velmora
