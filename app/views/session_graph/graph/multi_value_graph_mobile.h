#pragma once

#include "stores/settings/models/athlete_settings.h"
#include "views/session_graph/graph/training_multi_value_graph.h"

#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace velmora {

class AbstractAthleteSettingsRepository;
class GraphSettingsNotifier;

/// The settings (gear) button of the graph's header on mobile sizes.
QWidget *buildMobileControlButton(std::function<void()> onPressed, QWidget *parent);

/// The "Metrics" sheet: variables with their axis sides, zone and threshold toggles and the
/// multiple-graphs mode, all on the graph's notifier and axis sides. onChange runs after each
/// change, onClosed once when the sheet closes.
void openVariableSelectionSheet(TrainingMultiValueGraph *graph, GraphSettingsNotifier *settings,
    std::function<void()> onChange, std::function<void()> onClosed);

/// The sheet's body, rebuilt from the notifier at every change.
class VariableSelectionSheet : public QWidget
{
    Q_OBJECT
public:
    VariableSelectionSheet(TrainingMultiValueGraph *graph, GraphSettingsNotifier *settings,
        std::function<void()> onChange, std::function<void()> onClose, QWidget *parent = nullptr);

    /// Row labels in order, for tests ("Heart Rate", "Axis", "Show HR Zones", …).
    QStringList rowLabels() const { return m_rowLabels; }
    void toggleRow(const QString &label);
    void chooseSide(const QString &variable, YAxisSide side);
    void manageThresholds();

    static inline const QString kObjectName = QStringLiteral("variable_selection_sheet");

private:
    void rebuild();

    QPointer<TrainingMultiValueGraph> m_graph;
    QPointer<GraphSettingsNotifier> m_settings;
    std::function<void()> m_onChange;
    std::function<void()> m_onClose;
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_body = nullptr;
    QStringList m_rowLabels;
};

/// Loads the athlete settings once (on a worker), stores them in the details controller and
/// then shows the graph with the fixed lap palette and graph id "training_graph".
class TrainingMultiValueGraphWithSettings : public QWidget
{
    Q_OBJECT
public:
    TrainingMultiValueGraphWithSettings(std::shared_ptr<const TrainingSession> session,
        std::function<void(const DateTime &)> onTimeHovered,
        std::function<void(const TrainingSession &, const DateTime &, const DateTime &)> onTrim,
        std::optional<DateTime> trimStart, std::optional<DateTime> trimEnd,
        TrainingSessionDetailsController *detailsController, GraphSettingsNotifier *settings,
        SessionSelectionNotifier *selection,
        std::shared_ptr<AbstractAthleteSettingsRepository> repository, ServiceRegistry *registry,
        QWidget *parent = nullptr);

    TrainingMultiValueGraph *graph() const { return m_graph; }
    QString shownText() const;
    int loadsStarted() const { return m_loads; }

    static const std::vector<QColor> &fixedLapColors();

private:
    void onLoaded(const Result<AthleteSettings> &result);

    TrainingMultiValueGraphConfig m_config;
    QPointer<GraphSettingsNotifier> m_settings;
    QPointer<SessionSelectionNotifier> m_selection;
    ServiceRegistry *m_registry;
    QVBoxLayout *m_layout;
    QWidget *m_placeholder = nullptr;
    TrainingMultiValueGraph *m_graph = nullptr;
    int m_loads = 0;
};

} // namespace velmora
