/*
 * Lets a user type values for custom metrics, store them, and look through or delete the stored
 * ones. The form keeps its state in a controller; each user action changes that state, the
 * controller emits changed(), and the view throws its content away and builds it anew from the
 * controller. Reads and writes go through a set of functions that run on workers and answer with a
 * Result, which the completion half turns into state and a redraw. The list of stored values has
 * no controller: it keeps its own copy of the values and redraws itself after the read and after a
 * successful delete.
 */
#include "views/custom_metrics/manual_input_form.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/write_lanes.h"
#include "core/foundation/l10n/texts/manual_input_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/custom_metrics/custom_metric_repository.h"
#include "features/training_queries/queries/training_session_queries.h"
#include "kit/query_pickers/datetime/date_format_helper.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/card/velmora_card.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "stores/database/velmora_database.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollArea>
#include <QTabBar>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {

Logger &manualLog()
{
    return getLogger("custom_metrics");
}

// Takes a copy first, because remove() edits the string in place. Every occurrence of the prefix
// goes, not just a leading one: "custom.weight" becomes "weight". The result serves for labels and
// object names, while lookups and stored rows keep the full name.
QString bareName(const CustomMetric &metric)
{
    return QString(metric.name).remove(QStringLiteral("custom."));
}

/// Decimal and exponent forms, and the words NaN and Infinity, with blanks around ignored.
bool parsesAsNumber(const QString &text)
{
    // Not-a-number and infinities parse but are no values a query can add up.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

QProgressBar *busyIndicator(QWidget *parent)
{
    auto *busy = new QProgressBar(parent);
    // An empty range makes Qt draw a moving bar with no percentage, which suits a read of unknown
    // length.
    busy->setRange(0, 0);
    busy->setMaximumWidth(200);
    busy->setTextVisible(false);
    return busy;
}

} // namespace

QString toText(InputMode mode)
{
    return mode == InputMode::datetime ? QStringLiteral("InputMode.datetime")
                                       : QStringLiteral("InputMode.session");
}

// Builds functions that look their store up in the registry at each call, so a store registered
// later is still found and a missing one becomes a failure. They hold a plain pointer to the
// registry, which must therefore outlive every copy of them, including copies still held by a
// worker.
ManualInputServices ManualInputServices::fromRegistry(ServiceRegistry &registry)
{
    ServiceRegistry *r = &registry;
    ManualInputServices services;
    services.readSessions = [r]() -> Result<std::vector<ManualInputSession>> {
        auto database = r->tryFind<VelmoraDatabase>();
        if (!database)
            return Result<std::vector<ManualInputSession>>::failure(QStringLiteral("no database"));
        // The velmora:: prefix is needed: inside this struct the bare name would find the member
        // readSessions, not the free function. The free function returns a callable, which the
        // second pair of parentheses runs.
        auto read = velmora::readSessions(*database, *r)();
        if (!read.isSuccess())
            return read.error();
        std::vector<ManualInputSession> sessions;
        sessions.reserve(read.value().size());
        // Keeps just the three fields the form lists; the session's date becomes the start shown
        // under its type.
        for (const TrainingSession &session : read.value())
            sessions.push_back({session.id, session.type, session.date});
        return sessions;
    };
    services.readMetrics = [r]() -> Result<std::vector<CustomMetric>> {
        auto store = r->tryFind<AbstractCustomMetricRepository>();
        if (!store)
            return Result<std::vector<CustomMetric>>::failure(QStringLiteral("no store"));
        return store->getCustomMetrics();
    };
    services.saveValues = [r](const std::vector<ManualInputRow> &rows) -> VoidResult {
        auto database = r->tryFind<VelmoraDatabase>();
        if (!database)
            return VoidResult::failure(QStringLiteral("no database"));
        // One transaction: a failed row leaves none of the pass, so saving again doubles none.
        return database->transaction([&rows](DatabaseExecutor &tx) -> VoidResult {
            // Rows are written in the order given, and the first failure ends the loop and becomes
            // the result of the whole transaction. An empty list of rows succeeds without writing.
            for (const ManualInputRow &row : rows)
                if (VoidResult done = saveCustomMetricManualInputValue(
                        tx, row.datetime, row.metricName, row.type, row.value, row.sessionId);
                    !done.isSuccess())
                    return done;
            return {};
        });
    };
    services.readValues
        = [r](const QStringList &names) -> Result<std::vector<CustomMetricManualInputValueModel>> {
        auto database = r->tryFind<VelmoraDatabase>();
        if (!database)
            return Result<std::vector<CustomMetricManualInputValueModel>>::failure(
                QStringLiteral("no database"));
        return getCustomMetricManualInputValues(*database)(names);
    };
    services.deleteValue = [r](const QString &id) -> VoidResult {
        auto database = r->tryFind<VelmoraDatabase>();
        if (!database)
            return VoidResult::failure(QStringLiteral("no database"));
        return deleteCustomMetricManualInputValue(*database)(id);
    };
    return services;
}

CustomMetricAddManualInputController::CustomMetricAddManualInputController(
    ManualInputServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
}

// Starts two independent loads, sessions and metrics, which may finish in either order; each one
// redraws the form when it arrives. The flag makes a second call do nothing, so a view built on a
// controller already in use does not load again.
void CustomMetricAddManualInputController::onInit()
{
    if (m_initialized)
        return;
    m_initialized = true;
    auto *sessionsContext = new QObject(this);
    // The function is copied into the worker's lambda so that the worker touches no member of the
    // controller.
    auto readSessions = m_services.readSessions;
    runInBackground(
        sessionsContext,
        [readSessions]() -> Result<std::vector<ManualInputSession>> {
            // Calling an empty std::function throws, so a service that was not supplied is turned
            // into an ordinary failure here.
            if (!readSessions)
                return Result<std::vector<ManualInputSession>>::failure(QStringLiteral("none"));
            return readSessions();
        },
        [this](Result<std::vector<ManualInputSession>> read) {
            if (read.isSuccess())
                m_sessions = std::move(read).value();
            else
                manualLog().warning(
                    QStringLiteral("Could not read the sessions"), read.error().message);
            // Cleared after a failure too. The form then leaves the busy bar and shows its "no
            // sessions" text, and the reason is found in the log.
            m_loadingSessions = false;
            Q_EMIT changed();
        });
    auto *metricsContext = new QObject(this);
    auto readMetrics = m_services.readMetrics;
    runInBackground(
        metricsContext,
        [readMetrics]() -> Result<std::vector<CustomMetric>> {
            if (!readMetrics)
                return Result<std::vector<CustomMetric>>::failure(QStringLiteral("none"));
            return readMetrics();
        },
        [this](Result<std::vector<CustomMetric>> read) {
            // A failed read leaves the metric list empty, so the form offers no checkboxes; a
            // metric selected beforehand is not affected.
            if (read.isSuccess())
                m_availableMetrics = std::move(read).value();
            else
                manualLog().warning(
                    QStringLiteral("Could not read the custom metrics"), read.error().message);
            Q_EMIT changed();
        });
}

void CustomMetricAddManualInputController::initializeWithDate(const DateTime &date)
{
    m_selectedDate = date;
    Q_EMIT changed();
}

void CustomMetricAddManualInputController::setSelectedDate(const DateTime &date)
{
    m_selectedDate = date;
    Q_EMIT changed();
}

// Swaps the time of day and keeps the day of the earlier pick, or takes today's on the first one.
// That day carries no meaning: selectedDateTime() takes the day from m_selectedDate.
void CustomMetricAddManualInputController::setSelectedTime(int hour, int minute, int second)
{
    const DateTime base = m_selectedTime.value_or(DateTime::nowLocal());
    const QDateTime local = base.toLocal().toQDateTime();
    m_selectedTime = DateTime::fromLocalDate(local.date(), QTime(hour, minute, second));
    Q_EMIT changed();
}

// Tab 1 means sessions and every other index means date and time. The chosen sessions, date and
// time are left alone, so switching back and forth loses nothing; the mode decides which of them a
// save uses.
void CustomMetricAddManualInputController::setActiveTab(int index)
{
    m_activeTab = index;
    m_inputMode = index == 1 ? InputMode::session : InputMode::datetime;
    Q_EMIT changed();
}

// Joins two separate picks in local time: the day of m_selectedDate and the hour and minute of
// m_selectedTime. With 3 May chosen and 14:35:50 picked, the result is 3 May 14:35:00; with no
// time picked it is 3 May 00:00.
DateTime CustomMetricAddManualInputController::selectedDateTime() const
{
    const QDate day = m_selectedDate.toLocal().toQDateTime().date();
    QTime time(0, 0);
    if (m_selectedTime) {
        const QTime picked = m_selectedTime->toLocal().toQDateTime().time();
        time = QTime(picked.hour(), picked.minute());
    }
    return DateTime::fromLocalDate(day, time);
}

// Metrics are told apart by name. Selecting one that is already there returns without a signal, so
// a metric has one input and is planned once per save.
void CustomMetricAddManualInputController::selectMetric(const CustomMetric &metric)
{
    for (const CustomMetric &selected : m_selectedMetrics)
        if (selected.name == metric.name)
            return;
    m_selectedMetrics.push_back(metric);
    // try_emplace adds an entry without an error for a new name and leaves an existing entry as it
    // is, so a mark from an earlier save comes back with the metric.
    m_metricErrors.try_emplace(metric.name);
    Q_EMIT changed();
}

// The typed text and the error stay in their maps under the metric's name, so ticking the metric
// again brings both back.
void CustomMetricAddManualInputController::unselectMetric(const CustomMetric &metric)
{
    std::erase_if(m_selectedMetrics,
        [&](const CustomMetric &selected) { return selected.name == metric.name; });
    Q_EMIT changed();
}

// A metric nobody has typed into gives an empty string, which saveMultipleValues() treats as a
// missing value.
QString CustomMetricAddManualInputController::textForMetric(const CustomMetric &metric) const
{
    const auto found = m_texts.find(metric.name);
    return found == m_texts.end() ? QString() : found->second;
}

void CustomMetricAddManualInputController::setTextForMetric(
    const CustomMetric &metric, const QString &text)
{
    // No notification: the input that typed it already shows it.
    m_texts[metric.name] = text;
}

// A name without an entry and an entry without an error look the same to the caller: both give
// nullopt.
std::optional<QString> CustomMetricAddManualInputController::getErrorForMetric(
    const CustomMetric &metric) const
{
    const auto found = m_metricErrors.find(metric.name);
    return found == m_metricErrors.end() ? std::nullopt : found->second;
}

// Signals just when there was an error to remove. Without that test, clearing would rebuild the
// form even when nothing on it changes.
void CustomMetricAddManualInputController::clearErrorForMetric(const CustomMetric &metric)
{
    auto found = m_metricErrors.find(metric.name);
    if (found != m_metricErrors.end() && found->second) {
        found->second.reset();
        Q_EMIT changed();
    }
}

// Copies the session out of the loaded list, so an id that is not in that list changes nothing and
// sends no signal.
void CustomMetricAddManualInputController::selectSession(const QString &id)
{
    for (const ManualInputSession &session : m_sessions)
        if (session.id == id) {
            m_selectedSessions.push_back(session);
            Q_EMIT changed();
            return;
        }
}

void CustomMetricAddManualInputController::unselectSession(const QString &id)
{
    std::erase_if(
        m_selectedSessions, [&](const ManualInputSession &session) { return session.id == id; });
    Q_EMIT changed();
}

// Returns the message of the first rule the text breaks, or nullopt when it may be stored. For a
// number metric "abc" is refused; a metric with no value type skips the number rule and takes any
// text that is not empty, blanks included. The last rule concerns the form and not the text:
// session mode needs at least one chosen session, which also ensures that a planned metric has a
// row to go into.
std::optional<QString> CustomMetricAddManualInputController::check(
    const CustomMetric &metric, const QString &text) const
{
    if (text.isEmpty())
        return tx(l10n::miEnterValue);
    if (metric.valueType == QStringLiteral("number") && !parsesAsNumber(text))
        return tx(l10n::miEnterNumber);
    if (m_inputMode == InputMode::session && m_selectedSessions.empty())
        return tx(l10n::miSelectSession);
    return std::nullopt;
}

// Runs in three steps: sort the selected metrics into planned and left out, expand the planned
// ones into rows, then write the rows on a worker. Metrics that were left out do not stop the
// others from being written, but they make the answer false. A call during a running save returns
// at once and never calls onDone.
void CustomMetricAddManualInputController::saveMultipleValues(std::function<void(bool)> onDone)
{
    if (m_saving)
        return;
    // Nothing has been started yet, so onDone runs here, before this call returns.
    if (m_selectedMetrics.empty()) {
        m_errorMessage = tx(l10n::miSelectMetric);
        Q_EMIT changed();
        if (onDone)
            onDone(false);
        return;
    }
    bool leftOut = false;
    std::vector<Planned> planned;
    for (const CustomMetric &metric : m_selectedMetrics) {
        const QString text = textForMetric(metric);
        if (text.isEmpty()) {
            // A missing value is marked at the metric's own input, while a text that check()
            // refuses sets the message for the whole form.
            m_metricErrors[metric.name] = tx(l10n::miRequired);
            leftOut = true;
            continue;
        }
        if (auto refused = check(metric, text)) {
            m_errorMessage = refused;
            leftOut = true;
            continue;
        }
        planned.push_back({metric, text});
    }
    if (!planned.empty())
        m_errorMessage.reset();
    // Set before the signal so that the redraw already shows a disabled "Save" button. The flag
    // stays up until the completion half below clears it.
    m_saving = true;
    Q_EMIT changed();

    // The time, the targets and the rows are fixed here, before the worker starts, so edits made
    // during the save do not reach it.
    const DateTime when = selectedDateTime();
    // Each target is one row per metric. In session mode there is one target per chosen session;
    // otherwise a single nullopt stands for a row tied to no session.
    std::vector<std::optional<QString>> targets;
    if (m_inputMode == InputMode::session)
        for (const ManualInputSession &session : m_selectedSessions)
            targets.emplace_back(session.id);
    else
        targets.emplace_back(std::nullopt);
    std::vector<ManualInputRow> rows;
    for (const Planned &item : planned) {
        // A metric without a value type is stored as "text", in line with check(), which does not
        // ask for a number there.
        const QString type = item.metric.valueType.value_or(QStringLiteral("text"));
        // Two metrics and three sessions give six rows, and two metrics in date mode give two.
        // Every row of a pass carries the same datetime, in session mode too.
        for (const auto &session : targets)
            rows.push_back({when, item.metric.name, type, item.text, session});
    }
    auto save = m_services.saveValues;
    // A new object for each pass, released in the completion half; without that, repeated saves
    // would pile up children on the controller.
    auto *context = new QObject(this);
    writeInBackground(
        write_lanes::customMetrics(), context,
        [save, rows] {
            // Holds at most one message, because the service stores all rows or none. It stays
            // empty when there is nothing to write, but then every metric was left out and leftOut
            // already makes the answer false.
            QStringList failures;
            if (rows.empty())
                return failures;
            const VoidResult written
                = save ? save(rows) : VoidResult::failure(QStringLiteral("no store"));
            if (!written.isSuccess())
                failures << written.error().message;
            return failures;
        },
        [this, context, leftOut, onDone](QStringList failures) {
            context->deleteLater();
            for (const QString &failure : failures) {
                manualLog().error(QStringLiteral("Failed to save value: "), failure);
                m_errorMessage = tx(l10n::miSaveFailed).arg(failure);
            }
            // Cleared before the signal and the callback: the redraw can enable "Save" again, and
            // onDone could start another pass.
            m_saving = false;
            Q_EMIT changed();
            if (onDone)
                onDone(!leftOut && failures.isEmpty());
        });
}

// The order matters. The date and the given metric are set before the connection, so their signals
// do not build the form early; onInit() comes after it, so the results of the loads reach
// rebuild(). The call at the end draws the first content, with the loads usually still under way.
AddManualInputView::AddManualInputView(
    std::shared_ptr<CustomMetricAddManualInputController> controller,
    std::function<void()> onDismiss, DateTime initialDate, std::optional<CustomMetric> metric,
    QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller)), m_onDismiss(std::move(onDismiss)),
      m_metric(std::move(metric))
{
    setObjectName(QStringLiteral("AddManualInputView"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_controller->initializeWithDate(initialDate);
    if (m_metric)
        m_controller->selectMetric(*m_metric);
    connect(m_controller.get(), &CustomMetricAddManualInputController::changed, this,
        &AddManualInputView::rebuild);
    m_controller->onInit();
    rebuild();
}

// Gives nullptr for a metric without an input. The pointer is good until the next redraw, which
// replaces every input, so callers should ask again and not keep it.
VelmoraDenseTextField *AddManualInputView::inputFor(const QString &metricName) const
{
    const auto found = m_inputs.find(metricName);
    return found == m_inputs.end() ? nullptr : found->second.data();
}

void AddManualInputView::save()
{
    // The write may finish after the form was closed, and the shared controller can outlive the
    // view. The QPointer turns null in that case, and the callback does nothing.
    QPointer<AddManualInputView> self(this);
    m_controller->saveMultipleValues([self](bool allStored) {
        // A pass that left a metric out keeps the form open with its marks.
        if (self && allStored && self->m_onDismiss)
            self->m_onDismiss();
    });
}

// Builds the whole content again from the controller's state; nothing the widgets hold is carried
// over except which value input had the focus. Anything that must survive a redraw therefore has
// to live in the controller.
void AddManualInputView::rebuild()
{
    // The focused input keeps its widget (and the caret) across redraws.
    QWidget *focused = focusWidget();
    if (m_content) {
        // The old content is hidden now and deleted from the event loop, because a redraw can
        // start inside a signal of one of its own widgets. This also keeps the focused widget
        // alive for the name comparison below. Hiding moves the focus, which is why it was read
        // first.
        m_content->hide();
        m_content->deleteLater();
    }
    m_inputs.clear();
    m_content = new QWidget(this);
    m_layout->addWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    CustomMetricAddManualInputController *c = m_controller.get();

    if (!m_metric) {
        auto *heading = new QLabel(tx(l10n::miSelectMetrics), m_content);
        heading->setStyleSheet(QStringLiteral("font-weight: 600;"));
        column->addWidget(heading);
        // Offers just the metrics whose values are typed by hand. The tick is worked out from the
        // controller's selection by name, not remembered by the checkbox.
        for (const CustomMetric &metric : c->availableMetrics()) {
            if (metric.type != CustomMetricType::manualInput)
                continue;
            bool ticked = false;
            for (const CustomMetric &selected : c->selectedMetrics())
                ticked = ticked || selected.name == metric.name;
            auto *box = new VelmoraCheckbox(
                ticked,
                [this, metric](bool on) {
                    // Selecting a metric redraws the form and replaces this very checkbox, so the
                    // change waits until the checkbox's own callback has returned.
                    QMetaObject::invokeMethod(
                        this,
                        [this, metric, on] {
                            if (on)
                                m_controller->selectMetric(metric);
                            else
                                m_controller->unselectMetric(metric);
                        },
                        Qt::QueuedConnection);
                },
                bareName(metric), m_content);
            box->setObjectName(QStringLiteral("manual_input_metric_") + bareName(metric));
            column->addWidget(box);
        }
    } else {
        auto *label = new QLabel(tx(l10n::miMetric), m_content);
        column->addWidget(label);
        auto *value = new QLabel(m_metric->name, m_content);
        value->setStyleSheet(QStringLiteral("font-weight: 600;"));
        column->addWidget(value);
    }

    auto *tabs = new QTabBar(m_content);
    tabs->setObjectName(QStringLiteral("manual_input_tabs"));
    // "&&": a lone "&" would mark a shortcut letter.
    tabs->addTab(tx(l10n::miDateAndTime));
    tabs->addTab(tx(l10n::miTrainingSession));
    // The tab is set before the signal is connected. The other way round, restoring tab 1 would
    // call setActiveTab(), which redraws, which restores the tab again, without end.
    tabs->setCurrentIndex(c->activeTab());
    connect(tabs, &QTabBar::currentChanged, this, [this](int index) {
        QMetaObject::invokeMethod(
            this, [this, index] { m_controller->setActiveTab(index); }, Qt::QueuedConnection);
    });
    column->addWidget(tabs);
    if (c->activeTab() == 0) {
        auto *dateRow = new QHBoxLayout;
        dateRow->addWidget(new QLabel(tx(l10n::miDate), m_content));
        // The date goes in through the constructor, before the connection, so showing it is not
        // reported as a pick.
        auto *date = new QDateEdit(c->selectedDate().toLocal().toQDateTime().date(), m_content);
        date->setObjectName(QStringLiteral("manual_input_date"));
        date->setCalendarPopup(true);
        date->setDisplayFormat(DateFormatHelper::getSimpleDateFormatWithoutListening(this).pattern);
        connect(date, &QDateEdit::dateChanged, this, [this](QDate picked) {
            m_controller->setSelectedDate(DateTime::fromLocalDate(picked));
        });
        dateRow->addWidget(date);
        dateRow->addStretch(1);
        column->addLayout(dateRow);
        auto *timeRow = new QHBoxLayout;
        timeRow->addWidget(new QLabel(tx(l10n::miTime), m_content));
        // Midnight is shown when no time was picked, the same value selectedDateTime() then uses;
        // it is not written to the controller as a choice.
        QTime shown(0, 0, 0);
        if (c->selectedTime())
            shown = c->selectedTime()->toLocal().toQDateTime().time();
        auto *time = new QTimeEdit(shown, m_content);
        time->setObjectName(QStringLiteral("manual_input_time"));
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        connect(time, &QTimeEdit::timeChanged, this, [this](QTime picked) {
            m_controller->setSelectedTime(picked.hour(), picked.minute(), picked.second());
        });
        timeRow->addWidget(time);
        timeRow->addStretch(1);
        column->addLayout(timeRow);
    } else if (c->isLoadingSessions()) {
        column->addWidget(busyIndicator(m_content), 0, Qt::AlignHCenter);
    } else if (c->sessions().empty()) {
        auto *none = new QLabel(tx(l10n::miNoSessions), m_content);
        none->setObjectName(QStringLiteral("manual_input_no_sessions"));
        column->addWidget(none, 0, Qt::AlignHCenter);
    } else {
        auto *list = new QListWidget(m_content);
        list->setObjectName(QStringLiteral("manual_input_sessions"));
        list->setFixedHeight(200);
        const QColor primary = palette().color(QPalette::Highlight);
        for (const ManualInputSession &session : c->sessions()) {
            bool selected = false;
            for (const ManualInputSession &chosen : c->selectedSessions())
                selected = selected || chosen.id == session.id;
            // Passing the list as parent adds the item and makes the list its owner. The check
            // mark is part of the text, since a redraw after each click is what shows the
            // selection.
            auto *item = new QListWidgetItem((selected ? QStringLiteral("\u2713 ") : QString())
                    + session.type + QLatin1Char('\n')
                    + DateFormatHelper::formatDateTime(this, session.start),
                list);
            // The id and the selected state travel with the item, so the click handler can decide
            // between adding and removing without searching the controller.
            item->setData(Qt::UserRole, session.id);
            item->setData(Qt::UserRole + 1, selected);
            if (selected)
                item->setForeground(primary);
        }
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
            // Both values are copied out before the call is queued, because the item may be gone
            // by the time it runs.
            const QString id = item->data(Qt::UserRole).toString();
            const bool selected = item->data(Qt::UserRole + 1).toBool();
            QMetaObject::invokeMethod(
                this,
                [this, id, selected] {
                    if (selected)
                        m_controller->unselectSession(id);
                    else
                        m_controller->selectSession(id);
                },
                Qt::QueuedConnection);
        });
        column->addWidget(list);
    }

    QWidget *refocus = nullptr;
    for (const CustomMetric &metric : c->selectedMetrics()) {
        TextInputOptions options;
        options.label = bareName(metric);
        const bool number = metric.valueType == QStringLiteral("number");
        options.hint = number ? tx(l10n::miEnterNumberHint) : tx(l10n::miEnterValueHint);
        options.errorText = c->getErrorForMetric(metric).value_or(QString());
        // Every keystroke stores the text without a redraw. If the metric carries an error, the
        // first keystroke also queues its removal, which redraws once and takes the mark away; the
        // queue lets the input finish its own signal first.
        options.onChanged = [this, metric](const QString &text) {
            m_controller->setTextForMetric(metric, text);
            if (m_controller->getErrorForMetric(metric)) {
                QMetaObject::invokeMethod(
                    this, [this, metric] { m_controller->clearErrorForMetric(metric); },
                    Qt::QueuedConnection);
            }
        };
        auto *input = new VelmoraDenseTextField(options, m_content);
        input->setObjectName(QStringLiteral("manual_input_value_") + bareName(metric));
        // The text comes from the controller, so what was typed survives the change of widgets.
        input->setText(c->textForMetric(metric));
        // The new input takes over the focus when its editor will bear the name of the one that
        // had it. For "custom.weight" that name is "manual_input_value_weight_editor", so the
        // suffix here and the name set below must stay the same.
        if (focused && focused->objectName() == input->objectName() + QStringLiteral("_editor"))
            refocus = input;
        input->editor()->setObjectName(input->objectName() + QStringLiteral("_editor"));
        m_inputs[metric.name] = input;
        column->addWidget(input);
    }
    if (c->errorMessage()) {
        auto *error = new QLabel(*c->errorMessage(), m_content);
        error->setObjectName(QStringLiteral("manual_input_error"));
        error->setWordWrap(true);
        QPalette red = error->palette();
        red.setColor(QPalette::WindowText, getRed(this));
        error->setPalette(red);
        column->addWidget(error);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new VelmoraTextButton(
        tx(l10n::miCancel),
        [this] {
            if (m_onDismiss)
                m_onDismiss();
        },
        m_content);
    cancel->setObjectName(QStringLiteral("manual_input_cancel"));
    buttons->addWidget(cancel);
    auto *saveButton = new VelmoraButton(
        tx(l10n::miSave), [this] { save(); }, m_content);
    saveButton->setObjectName(QStringLiteral("manual_input_save"));
    saveButton->setEnabledFlag(!c->isSaving());
    buttons->addWidget(saveButton);
    column->addLayout(buttons);
    // Done last, once the new input is filled and in the layout. The caret goes to the end of the
    // text without selecting any of it, wherever it stood before.
    if (refocus) {
        auto *editor = static_cast<KitTextInput *>(refocus)->editor();
        editor->setFocus();
        if (auto *line = static_cast<KitTextInput *>(refocus)->lineEdit())
            line->end(false);
    }
}

// Draws once at the start, which shows the busy bar because m_loading begins as true, then reads
// the values of this one metric and draws again. There is no later read, so values stored
// elsewhere in the meantime do not appear.
ManualInputValuesList::ManualInputValuesList(
    ManualInputServices services, CustomMetric metric, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_metric(std::move(metric))
{
    setObjectName(QStringLiteral("ManualInputValuesList"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
    auto read = m_services.readValues;
    const QStringList names {m_metric.name};
    runInBackground(
        this,
        [read, names]() -> Result<std::vector<CustomMetricManualInputValueModel>> {
            if (!read)
                return Result<std::vector<CustomMetricManualInputValueModel>>::failure(
                    QStringLiteral("no store"));
            return read(names);
        },
        [this](Result<std::vector<CustomMetricManualInputValueModel>> values) {
            m_loading = false;
            if (values.isSuccess()) {
                m_values = std::move(values).value();
            } else {
                manualLog().error(QStringLiteral("Could not read the manual input values"),
                    values.error().message);
                // Kept apart from the empty list, so that a failed read is shown as an error and
                // not as "no values".
                m_error = values.error().message;
            }
            rebuild();
        });
}

// The value leaves the screen after the store has confirmed the delete, not at the click. On
// failure the list stays as it was and the reason goes to the log. The write uses the same lane as
// the form's saves.
void ManualInputValuesList::deleteValue(const QString &id)
{
    auto remove = m_services.deleteValue;
    auto *context = new QObject(this);
    writeInBackground(
        write_lanes::customMetrics(), context,
        [remove, id] {
            return remove ? remove(id) : VoidResult::failure(QStringLiteral("no store"));
        },
        [this, context, id](VoidResult result) {
            context->deleteLater();
            if (!result.isSuccess()) {
                manualLog().error(QStringLiteral("Could not delete the manual input value"),
                    result.error().message);
                return;
            }
            // Drops the value from the local copy instead of reading everything again; an id that
            // is no longer there removes nothing.
            std::erase_if(m_values,
                [&](const CustomMetricManualInputValueModel &value) { return value.id == id; });
            rebuild();
        });
}

// Shows one of four states, tested in this order: loading, error, empty, list. The order counts,
// because m_values is also empty during the read and after a failed one.
void ManualInputValuesList::rebuild()
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    m_layout->addWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_loading) {
        column->addWidget(busyIndicator(m_content), 0, Qt::AlignHCenter);
        return;
    }
    if (m_error) {
        auto *error = new QLabel(tx(l10n::miReadFailed).arg(*m_error), m_content);
        error->setObjectName(QStringLiteral("manual_input_values_error"));
        error->setWordWrap(true);
        column->addWidget(error);
        return;
    }
    if (m_values.empty()) {
        auto *none = new QLabel(tx(l10n::miNoValues), m_content);
        none->setObjectName(QStringLiteral("manual_input_values_empty"));
        column->addWidget(none, 0, Qt::AlignHCenter);
        return;
    }
    auto *scroll = new QScrollArea(m_content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(600);
    auto *rows = new QWidget;
    auto *list = new QVBoxLayout(rows);
    list->setContentsMargins(0, 0, 0, 0);
    for (const CustomMetricManualInputValueModel &value : m_values) {
        auto *inner = new QWidget;
        auto *lines = new QVBoxLayout(inner);
        lines->setContentsMargins(0, 0, 0, 0);
        auto *top = new QHBoxLayout;
        auto *text = new QLabel(value.value, inner);
        text->setStyleSheet(QStringLiteral("font-weight: 600;"));
        top->addWidget(text, 1);
        // The button needs its own copy of the id: the loop variable refers into m_values, whose
        // elements move or vanish when a value is deleted.
        const QString id = value.id;
        auto *remove = new VelmoraIconButton(
            glyph::trash2, [this, id] { deleteValue(id); }, tx(l10n::miDelete), 16, inner);
        remove->setObjectName(QStringLiteral("manual_input_value_delete"));
        top->addWidget(remove);
        lines->addLayout(top);
        lines->addWidget(
            new QLabel(DateFormatHelper::getDateTimeFormatterWithoutListening(this).format(
                           value.datetime.toLocal()),
                inner));
        // Values entered by date and time have no session, so their card ends with the date line.
        if (value.trainingSessionId)
            lines->addWidget(
                new QLabel(tx(l10n::miSessionOf).arg(*value.trainingSessionId), inner));
        auto *card = new VelmoraCard(inner, rows);
        card->setPadding(8);
        card->setObjectName(QStringLiteral("manual_input_value_card"));
        list->addWidget(card);
    }
    // Takes up the spare height, so a few cards stay together at the top instead of spreading out.
    list->addStretch(1);
    // The scroll area takes ownership of rows, which was created without a parent. Its layout has
    // to be in place before this call, or the content would not show.
    scroll->setWidget(rows);
    column->addWidget(scroll);
}

} // namespace velmora

#include "moc_manual_input_form.cpp"
