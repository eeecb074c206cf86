#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "features/custom_metrics/custom_metric.h"
#include "features/custom_metrics/manual_input_values.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velmora {

class ServiceRegistry;
class VelmoraDenseTextField;

enum class InputMode { datetime, session };
QString toText(InputMode mode); // "InputMode.<name>"

/// A session as the form lists it.
struct ManualInputSession
{
    QString id;
    QString type;
    DateTime start;
};

/// What the manual-input views read and write; every call runs on a worker.
/// One value a save pass writes.
struct ManualInputRow
{
    DateTime datetime;
    QString metricName;
    QString type;
    QString value;
    std::optional<QString> sessionId;
};

struct ManualInputServices
{
    std::function<Result<std::vector<ManualInputSession>>()> readSessions;
    std::function<Result<std::vector<CustomMetric>>()> readMetrics;
    /// Stores every row of one save pass, or none of them.
    std::function<VoidResult(const std::vector<ManualInputRow> &rows)> saveValues;
    std::function<Result<std::vector<CustomMetricManualInputValueModel>>(const QStringList &names)>
        readValues;
    std::function<VoidResult(const QString &id)> deleteValue;
    static ManualInputServices fromRegistry(ServiceRegistry &registry);
};

/// The state of the manual-input form: sessions and metrics loaded on workers, the chosen
/// date, time, mode, sessions and metrics, one text and one error per metric name.
class CustomMetricAddManualInputController : public QObject
{
    Q_OBJECT
public:
    explicit CustomMetricAddManualInputController(
        ManualInputServices services, QObject *parent = nullptr);

    void onInit();

    const std::vector<ManualInputSession> &sessions() const { return m_sessions; }
    bool isLoadingSessions() const { return m_loadingSessions; }
    const std::vector<CustomMetric> &availableMetrics() const { return m_availableMetrics; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    bool isSaving() const { return m_saving; }
    InputMode inputMode() const { return m_inputMode; }
    int activeTab() const { return m_activeTab; }
    const std::vector<ManualInputSession> &selectedSessions() const { return m_selectedSessions; }
    const std::vector<CustomMetric> &selectedMetrics() const { return m_selectedMetrics; }
    DateTime selectedDate() const { return m_selectedDate; }
    std::optional<DateTime> selectedTime() const { return m_selectedTime; }

    void initializeWithDate(const DateTime &date);
    void setSelectedDate(const DateTime &date);
    /// Hour, minute and second of the picked time on the chosen (or, without one, today's) time.
    void setSelectedTime(int hour, int minute, int second);
    void setActiveTab(int index);
    /// The day of the chosen date at the chosen hour and minute (00:00 without a time).
    DateTime selectedDateTime() const;

    void selectMetric(const CustomMetric &metric);
    void unselectMetric(const CustomMetric &metric);
    QString textForMetric(const CustomMetric &metric) const;
    void setTextForMetric(const CustomMetric &metric, const QString &text);
    std::optional<QString> getErrorForMetric(const CustomMetric &metric) const;
    void clearErrorForMetric(const CustomMetric &metric);
    void selectSession(const QString &id);
    void unselectSession(const QString &id);

    /// The save pass over the selected metrics; onDone(true) when every one was stored (the
    /// form then closes), false when one was left out or failed (the form stays with its marks).
    void saveMultipleValues(std::function<void(bool)> onDone);

Q_SIGNALS:
    void changed();

private:
    struct Planned
    {
        CustomMetric metric;
        QString text;
    };
    std::optional<QString> check(const CustomMetric &metric, const QString &text) const;

    ManualInputServices m_services;
    std::vector<ManualInputSession> m_sessions;
    bool m_loadingSessions = true;
    std::optional<QString> m_errorMessage;
    bool m_saving = false;
    InputMode m_inputMode = InputMode::datetime;
    std::vector<ManualInputSession> m_selectedSessions;
    int m_activeTab = 0;
    DateTime m_selectedDate = DateTime::nowLocal();
    std::optional<DateTime> m_selectedTime;
    std::vector<CustomMetric> m_availableMetrics;
    std::vector<CustomMetric> m_selectedMetrics;
    std::map<QString, QString> m_texts;
    std::map<QString, std::optional<QString>> m_metricErrors;
    bool m_initialized = false;
};

/// The form: metrics to fill in (or the one given), date and time or sessions, one input per
/// metric, "Cancel" and "Save".
class AddManualInputView : public QWidget
{
    Q_OBJECT
public:
    AddManualInputView(std::shared_ptr<CustomMetricAddManualInputController> controller,
        std::function<void()> onDismiss, DateTime initialDate,
        std::optional<CustomMetric> metric = std::nullopt, QWidget *parent = nullptr);

    CustomMetricAddManualInputController *controller() const { return m_controller.get(); }
    VelmoraDenseTextField *inputFor(const QString &metricName) const;
    void save();

private:
    void rebuild();

    std::shared_ptr<CustomMetricAddManualInputController> m_controller;
    std::function<void()> m_onDismiss;
    std::optional<CustomMetric> m_metric;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
    std::map<QString, QPointer<VelmoraDenseTextField>> m_inputs;
};

/// The stored values of one metric, read once when shown; each can be deleted.
class ManualInputValuesList : public QWidget
{
    Q_OBJECT
public:
    ManualInputValuesList(
        ManualInputServices services, CustomMetric metric, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::vector<CustomMetricManualInputValueModel> &values() const { return m_values; }
    void deleteValue(const QString &id);

private:
    void rebuild();

    ManualInputServices m_services;
    CustomMetric m_metric;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::vector<CustomMetricManualInputValueModel> m_values;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace velmora
