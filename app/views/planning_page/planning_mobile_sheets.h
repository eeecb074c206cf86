// The narrow planning layout's bottom sheets: scheduling a session from a template.
#pragma once

#include "core/foundation/types/date_time.h"
#include "features/planning/workout_template.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"

#include <QDate>
#include <QTime>
#include <QWidget>

#include "views/template_editor/template_list_items.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QTimeEdit;

namespace velmora {

class PlanningEmptyState;
class PlanningState;
class VelmoraIconButton;

/// The schedule sheet's date picker: a month calendar from 1 January 2000 to 1 January 2100.
class PlanningDatePickerContent : public QWidget
{
    Q_OBJECT
public:
    PlanningDatePickerContent(QDate initial, DialogCloser<QDate> close, QWidget *parent = nullptr);
    QCalendarWidget *calendar() const { return m_calendar; }

private:
    QCalendarWidget *m_calendar;
};

/// "Schedule Training Session": every template of the state to pick one, the date and the time;
/// the header's Schedule stores a planned session and closes the sheet.
class PlanningScheduleSheetContent : public QWidget
{
    Q_OBJECT
public:
    PlanningScheduleSheetContent(DateTime initial, std::shared_ptr<PlanningState> planning,
        std::function<void()> onScheduled, DialogCloser<bool> close, QWidget *parent = nullptr);

    std::optional<QString> selectedTemplateId() const;
    DateTime selectedDateTime() const { return m_selected; }
    bool isScheduling() const { return m_scheduling; }
    VelmoraIconButton *scheduleButton() const { return m_schedule; }
    QWidget *dateRow() const { return m_dateRow; }
    QTimeEdit *timeField() const { return m_time; }
    /// The template rows, in the state's order.
    std::vector<QWidget *> templateRows() const { return m_rowWidgets; }

    void selectTemplate(const QString &id);
    /// Opens the date picker; a picked day keeps the chosen hour and minute.
    void openDatePicker();
    void pickDate(QDate day);
    void pickTime(QTime time);
    void schedule();

private:
    void rebuildRows();
    void refreshHeader();

    std::shared_ptr<PlanningState> m_planning;
    std::function<void()> m_onScheduled;
    DialogCloser<bool> m_close;
    std::optional<TrainingSessionTemplate> m_template;
    DateTime m_selected;
    bool m_scheduling = false;
    VelmoraIconButton *m_schedule = nullptr;
    QLabel *m_spinner = nullptr;
    QWidget *m_rows = nullptr;
    std::vector<QWidget *> m_rowWidgets;
    QWidget *m_dateRow = nullptr;
    QLabel *m_dateText = nullptr;
    QTimeEdit *m_time = nullptr;
};

/// Opens the schedule sheet at the calendar's focused date and time; onScheduled runs after a
/// stored session (the calendar reloads).
void showPlanningScheduleSheet(QWidget *context, DateTime initial,
    std::shared_ptr<PlanningState> planning, std::function<void()> onScheduled);

/// "Templates": new, refresh and close, the search field and the matching templates' cards with
/// Edit and a confirmed Delete.
class PlanningTemplatesSheetContent : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void()> create;
        std::function<void()> refresh;
        std::function<void(const TrainingSessionTemplate &)> edit;
        /// The page's search text follows the sheet's field.
        std::function<void(const QString &)> queryChanged;
    };
    PlanningTemplatesSheetContent(std::shared_ptr<PlanningState> planning,
        TemplateCardServices cards, QString query, Callbacks callbacks, DialogCloser<bool> close,
        QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    VelmoraIconButton *refreshButton() const { return m_refresh; }
    const std::vector<TrainingSessionTemplate> &shownTemplates() const { return m_shown; }
    const std::vector<MobileTemplateListItem *> &cards() const { return m_cards; }
    PlanningEmptyState *emptyState() const { return m_empty; }
    /// The destructive confirmation for a template's card.
    void askDelete(const TrainingSessionTemplate &t);

private:
    void rebuild();

    std::shared_ptr<PlanningState> m_planning;
    TemplateCardServices m_cardServices;
    Callbacks m_callbacks;
    DialogCloser<bool> m_close;
    QString m_query;
    QLineEdit *m_search = nullptr;
    VelmoraIconButton *m_refresh = nullptr;
    QVBoxLayout *m_list = nullptr;
    std::vector<TrainingSessionTemplate> m_shown;
    std::vector<MobileTemplateListItem *> m_cards;
    PlanningEmptyState *m_empty = nullptr;
};

void showPlanningTemplatesSheet(QWidget *context, std::shared_ptr<PlanningState> planning,
    TemplateCardServices cards, QString query, PlanningTemplatesSheetContent::Callbacks callbacks);

} // namespace velmora
