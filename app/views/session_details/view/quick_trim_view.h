#pragma once

#include "stores/training/model/training_session.h"
#include "views/session_details/view/session_graph_factory.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QTimer;

namespace velmora {

class GraphSettingsNotifier;
class ServiceRegistry;
class SessionSelectionNotifier;
class TrainingSessionDetailsController;
class TrainingMultiValueGraph;
class VelmoraButton;
class VelmoraCheckbox;
class VelmoraRangeSlider;

/// What the trim view makes and reaches, bound by its opener.
struct QuickTrimServices
{
    SessionGraphFactory makeGraph;
    /// Closes the floating detail window on top (the view's own on wide windows).
    std::function<void()> closeTopWindow;

    static QuickTrimServices fromRegistry(ServiceRegistry &registry);
};

/// Cuts a session to a range chosen with two handles; the graph bands follow 80 ms after the
/// last move and the trimmed session 300 ms after it.
class QuickTrimView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRangeDebounceMs = 80;
    static constexpr int kTrimDebounceMs = 300;

    QuickTrimView(TrainingSession session, QuickTrimServices services,
        std::function<void(const TrainingSession &)> onTrim,
        std::function<void(const TrainingSession &)> onTrimChanged = {}, bool hideButtons = false,
        QWidget *parent = nullptr);

    DateTime windowStart() const { return m_startTime; }
    DateTime windowEnd() const { return m_endTime; }
    std::pair<double, double> rangeValues() const { return m_range; }
    std::pair<double, double> graphRange() const { return m_graphRange; }
    const std::optional<TrainingSession> &trimmedSession() const { return m_trimmed; }
    VelmoraRangeSlider *rangeSlider() const { return m_slider; }
    /// As the slider does; the timers then run.
    void setRange(double start, double end);
    DateTime timeAt(double fraction) const;
    double trimmedDistance(const DateTime &start, const DateTime &end) const;
    QString afterTrimText() const;
    VelmoraButton *applyButton() const { return m_apply; }
    QTimer *trimTimer() const { return m_trimTimer; }
    QTimer *rangeTimer() const { return m_rangeTimer; }
    void applyTrim();

private:
    void refreshLabels();

    TrainingSession m_session;
    std::function<void(const TrainingSession &)> m_onTrim;
    std::function<void(const TrainingSession &)> m_onTrimChanged;
    DateTime m_startTime;
    DateTime m_endTime;
    std::pair<double, double> m_range {0.0, 1.0};
    std::pair<double, double> m_graphRange {0.0, 1.0};
    std::optional<TrainingSession> m_trimmed;
    QTimer *m_rangeTimer;
    QTimer *m_trimTimer;
    QuickTrimServices m_services;
    TrainingSessionDetailsController *m_controller;
    GraphSettingsNotifier *m_graphSettings;
    SessionSelectionNotifier *m_selection;
    TrainingMultiValueGraph *m_graph = nullptr;
    VelmoraRangeSlider *m_slider = nullptr;
    QLabel *m_after = nullptr;
    QLabel *m_times = nullptr;
    VelmoraButton *m_apply = nullptr;
};

/// "Save as new session" (ticked at first) and "Save".
class SaveTrimOptionsView : public QWidget
{
    Q_OBJECT
public:
    explicit SaveTrimOptionsView(
        std::function<void(bool saveAsNew)> onSave, QWidget *parent = nullptr);
    bool saveAsNew() const { return m_saveAsNew; }
    void setSaveAsNew(bool value);
    void save();

private:
    std::function<void(bool)> m_onSave;
    bool m_saveAsNew = true;
    VelmoraCheckbox *m_box;
};

/// Opens the trim view for a session: a floating detail window "Quick Trim - <type>" (a pushed
/// page below 850 px) whose "Apply Trim" asks how to save; after the save the window closes and
/// onSessionSaved gets the saved session.
void openTrimView(QWidget *context, ServiceRegistry &registry, const TrainingSession &session,
    std::function<void(const TrainingSession &)> onSessionSaved = {});

/// Stores the trimmed session on a worker and calls done on the interface thread with the saved
/// id, or an error text.
void saveTrimmedSessionInBackground(QObject *context, ServiceRegistry &registry, bool saveAsNew,
    const TrainingSession &session, std::function<void(Result<QString>)> done);

} // namespace velmora
