/*
 * Shows the custom metrics as a list with a form for adding or editing one beside or above it. The
 * controller holds the state (the metrics, whether they are loading, which one is being edited)
 * and emits changed() after altering it; the page answers by building its content anew in
 * rebuild(). Clicks go back to the controller through callbacks, so the widgets hold no state of
 * their own except what was typed in the form, which rebuild() carries over. The list is read once
 * on a worker and afterwards follows the repository's stream, which is also how a deletion becomes
 * visible.
 */
#include "views/custom_metrics/settings_custom_metrics_page.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/write_lanes.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/custom_metric_editor_texts.h"
#include "core/foundation/l10n/texts/custom_metrics_texts.h"
#include "core/foundation/l10n/texts/dialog_texts.h"
#include "core/foundation/logger.h"
#include "features/custom_metrics/custom_metric_repository.h"
#include "features/custom_metrics/custom_metric_use_cases.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/card/velmora_card.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/utils/ui_language.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

namespace {

Logger &pageLog()
{
    return getLogger("custom_metrics");
}

/// One dense row; a click anywhere but on its buttons edits the metric.
class CustomMetricRow : public QWidget
{
public:
    CustomMetricRow(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts on release, and only while the pointer is still inside the row, so a press can be
    // called off by dragging away. The tap runs last because it can lead to a rebuild that
    // replaces the list this row belongs to.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

// Builds one row per metric. Each row's callbacks hold their own copies of the handler and the
// metric, so the list is a snapshot: changed metrics need a new list. Only the delete handler is
// kept as a member, since it is called through requestDelete(). Empty handlers are allowed and
// make the click do nothing.
CustomMetricList::CustomMetricList(std::vector<CustomMetric> metrics, Handler onEdit,
    Handler onDelete, Handler onAddManualInput, Handler onShowValues, QWidget *parent)
    : QWidget(parent), m_onDelete(std::move(onDelete))
{
    setObjectName(QStringLiteral("CustomMetricList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const CustomMetric &metric : metrics) {
        auto *row = new CustomMetricRow(
            [onEdit, metric] {
                if (onEdit)
                    onEdit(metric);
            },
            this);
        row->setObjectName(QStringLiteral("custom_metric_row"));
        row->setProperty("metricName", metric.name);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 4, 8, 4);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto *title = new QLabel(metric.name, row);
        title->setObjectName(QStringLiteral("custom_metric_row_title"));
        title->setStyleSheet(QStringLiteral("font-weight: 600;"));
        texts->addWidget(title);
        auto *sub = new QLabel(row);
        sub->setObjectName(QStringLiteral("custom_metric_row_subtitle"));
        // A composed text: written again when the language changes.
        followUiLanguage(sub, [sub, metric] { sub->setText(subtitle(metric)); });
        QFont small = sub->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        sub->setFont(small);
        texts->addWidget(sub);
        // The texts take all the spare width, which pushes the buttons to the right edge of the
        // row.
        line->addLayout(texts, 1);
        // Only metrics with manually entered values have values to show or add; the other types
        // get just the delete button.
        if (metric.type == CustomMetricType::manualInput) {
            auto *values = new VelmoraIconButton(
                glyph::list,
                [onShowValues, metric] {
                    if (onShowValues)
                        onShowValues(metric);
                },
                tx(l10n::cmViewManualValues), 16, row);
            values->setObjectName(QStringLiteral("custom_metric_row_values"));
            line->addWidget(values);
            auto *add = new VelmoraIconButton(
                glyph::plus,
                [onAddManualInput, metric] {
                    if (onAddManualInput)
                        onAddManualInput(metric);
                },
                tx(l10n::cmAddManualValue), 16, row);
            add->setObjectName(QStringLiteral("custom_metric_row_add_value"));
            line->addWidget(add);
        }
        auto *remove = new VelmoraIconButton(
            glyph::trash2, [this, metric] { requestDelete(metric); }, tx(l10n::commonDelete), 16,
            row);
        remove->setObjectName(QStringLiteral("custom_metric_row_delete"));
        line->addWidget(remove);
        column->addWidget(row);
    }
}

// Looks its texts up on every call, so calling it again after a language change gives the new
// wording.
QString CustomMetricList::subtitle(const CustomMetric &metric)
{
    switch (metric.type) {
    case CustomMetricType::script:
        return tx(l10n::cmFromScript);
    case CustomMetricType::calculation:
        // The expression is shown in quotation marks: a + b appears as "a + b".
        return QStringLiteral("\"%1\"").arg(metric.expression);
    case CustomMetricType::manualInput: {
        // The stored kind is a key; the user reads its name as the editor offers it.
        const QString kind = metric.valueType.value_or(QString());
        // The stored kinds "number" and "text" become translated names. Any other kind is shown as
        // stored, and a missing one leaves the place empty.
        return tx(l10n::cmManualInputKind)
            .arg(kind == QStringLiteral("number")    ? tx(l10n::cmeValueNumber)
                    : kind == QStringLiteral("text") ? tx(l10n::cmeValueText)
                                                     : kind);
    }
    }
    // Reached only for a type value outside the cases above.
    return {};
}

QString CustomMetricList::deleteMessage(const CustomMetric &metric)
{
    return tx(l10n::dlgDeleteMetricQuestion).arg(metric.name);
}

// Asks first and calls the delete handler only on a clear yes; closing the dialog without an
// answer counts as no.
void CustomMetricList::requestDelete(const CustomMetric &metric)
{
    QPointer<CustomMetricList> self(this);
    // The answer comes in a callback, so it captures copies of the handler and the metric and uses
    // nothing of this list, which a rebuild may have replaced by then.
    Handler onDelete = m_onDelete;
    VelmoraDialog::confirmDestructive(this, deleteMessage(metric), tx(l10n::cmDeleteCustomMetric),
        [onDelete, metric](std::optional<bool> answer) {
            if (answer.value_or(false) && onDelete)
                onDelete(metric);
        });
}

// The use case comes from a factory that is called for each deletion, not held for the
// controller's lifetime.
SettingsMetricsPageController::SettingsMetricsPageController(
    std::shared_ptr<AbstractCustomMetricRepository> repository,
    std::function<std::shared_ptr<DeleteCustomMetricUseCase>()> deleteUseCase, QObject *parent)
    : QObject(parent), m_repository(std::move(repository)),
      m_deleteUseCase(std::move(deleteUseCase))
{
}

// The repository is shared and can outlive the controller, so the subscription has to end here if
// onClose() was not called before.
SettingsMetricsPageController::~SettingsMetricsPageController()
{
    onClose();
}

// Starts the first load. Further calls return at once, so a controller passed to a second page is
// neither read twice nor subscribed twice. Without a repository nothing starts and no loading
// state is shown.
void SettingsMetricsPageController::onInit()
{
    if (m_initialized || !m_repository)
        return;
    m_initialized = true;
    // Set and announced before the worker starts, so the page shows its progress bar during the
    // read.
    m_loading = true;
    Q_EMIT changed();
    runInBackground(
        this, [repository = m_repository] { return repository->getCustomMetrics(); },
        [this](Result<std::vector<CustomMetric>> read) {
            if (!read.isSuccess()) {
                // The page keeps its indicator; the stream is not followed.
                pageLog().error(
                    QStringLiteral("Error loading custom metrics"), read.error().message);
                return;
            }
            // The first list is shown before the subscription begins; from then on each published
            // list replaces the whole of m_metrics.
            setMetrics(std::move(read).value());
            QPointer<SettingsMetricsPageController> self(this);
            // The store publishes on the thread that changed it.
            m_subscription = m_repository->customMetricsStream().listen(
                [self](const std::vector<CustomMetric> &list) {
                    QMetaObject::invokeMethod(
                        self.data(),
                        [self, list] {
                            if (self)
                                self->setMetrics(list);
                        },
                        Qt::QueuedConnection);
                });
        });
}

// May be called repeatedly: 0 stands for no subscription, and setting it after unlisten() turns
// the destructor's call into a no-op.
void SettingsMetricsPageController::onClose()
{
    if (m_subscription && m_repository) {
        m_repository->customMetricsStream().unlisten(m_subscription);
        m_subscription = 0;
    }
}

// Takes both the first read and every later list from the stream. This is the only place where
// loading ends, so a failed first read leaves m_loading set.
void SettingsMetricsPageController::setMetrics(std::vector<CustomMetric> metrics)
{
    m_metrics = std::move(metrics);
    m_loading = false;
    Q_EMIT changed();
}

// A selected metric and the adding state exclude each other. Each of the three methods below and
// here sets both fields before emitting, because rebuild() runs during the emit and gives a
// selected metric precedence over adding.
void SettingsMetricsPageController::startAdding()
{
    m_selected.reset();
    m_adding = true;
    Q_EMIT changed();
}

// Keeps a copy of the metric, so the selection does not depend on the list, which the stream may
// replace during editing.
void SettingsMetricsPageController::startEditing(const CustomMetric &metric)
{
    m_selected = metric;
    m_adding = false;
    Q_EMIT changed();
}

// Closes the form in either mode. It also runs after a successful save, as the form's saved
// callback leads here.
void SettingsMetricsPageController::cancelEditing()
{
    m_selected.reset();
    m_adding = false;
    Q_EMIT changed();
}

// Runs the deletion on the custom metrics write lane. Success changes nothing here: the row
// disappears when the repository publishes its new list. A failure is only logged.
void SettingsMetricsPageController::deleteMetric(const CustomMetric &metric)
{
    auto useCase = m_deleteUseCase ? m_deleteUseCase() : nullptr;
    if (!useCase) {
        pageLog().error(QStringLiteral("Failed to delete metric: no delete use case"));
        return;
    }
    // Each deletion has a context of its own, which its callback releases. As a child of the
    // controller it is destroyed with it if the result has not arrived by then.
    auto *context = new QObject(this);
    writeInBackground(
        write_lanes::customMetrics(), context,
        [useCase, metric] { return useCase->call({metric}); },
        [context](VoidResult result) {
            context->deleteLater();
            if (!result.isSuccess())
                pageLog().error(
                    QStringLiteral("Failed to delete metric: ") + result.error().message);
        });
}

// The order matters: the layout and m_narrow must be ready before onInit(), which can emit
// changed() and so call rebuild() at once.
SettingsCustomMetricsPage::SettingsCustomMetricsPage(
    std::shared_ptr<SettingsMetricsPageController> controller, CustomMetricEditorServices services,
    QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("SettingsCustomMetricsPage"));
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    m_layout = new QVBoxLayout(body);
    m_layout->setContentsMargins(16, 16, 16, 16);
    scroll->setWidget(body);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    connect(m_controller.get(), &SettingsMetricsPageController::changed, this,
        &SettingsCustomMetricsPage::rebuild);
    m_narrow = window()->width() < kNarrowBelowPx;
    m_controller->onInit();
    // Needed for a controller that was initialized earlier: its onInit() returns without emitting,
    // and the page would stay blank.
    rebuild();
}

// The list's callbacks hold a copy of the opener taken when they were built, so a new opener takes
// effect only through a rebuild.
void SettingsCustomMetricsPage::setManualInputOpener(ManualInputOpener opener)
{
    m_openManualInput = std::move(opener);
    rebuild();
}

void SettingsCustomMetricsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width of the whole window decides, not that of the page. The content is rebuilt only
    // when the limit is crossed, not on every resize step.
    const bool narrow = window()->width() < kNarrowBelowPx;
    if (narrow != m_narrow) {
        m_narrow = narrow;
        // Replacing the remembered key makes rebuild() create a new form for the other layout
        // instead of moving the present one, so typed text is not carried across.
        m_formKey = QStringLiteral("-");
        rebuild();
    }
}

// Replaces the whole content from the controller's state: it rescues a form that is still wanted,
// drops the old content, builds up to three regions (add button, form, list) and arranges them for
// the window's width. It runs on every changed() signal, so nothing but the form may keep state in
// these widgets.
void SettingsCustomMetricsPage::rebuild()
{
    const auto &selected = m_controller->selectedMetric();
    const bool formOpen = selected || m_controller->isAdding();
    // Adding gives "new", editing a metric called Latency gives "Latency", and a closed form gives
    // an empty key. When the stream brings a new list during editing, the key stays the same and
    // so does the form.
    const QString key = formOpen ? (selected ? selected->name : QStringLiteral("new")) : QString();
    // The form keeps what was typed while the same metric stays selected.
    QPointer<AddOrUpdateCustomMetricView> keptForm = key == m_formKey ? m_form : nullptr;
    m_formKey = key;
    // Taken out of the old content first, otherwise the form would be destroyed together with it.
    if (keptForm)
        keptForm->setParent(nullptr);
    // Deletion is deferred because the rebuild often starts from a click on a button inside this
    // content, whose handler is still running. Hiding it at once keeps it from taking up layout
    // space until then.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget;
    m_layout->addWidget(m_content);

    // The callbacks share ownership of the controller, so it lives at least as long as the buttons
    // that call it.
    auto controller = m_controller;
    // The page is held weakly, since the manual input callbacks pass it on as a parent and must do
    // nothing once it is gone.
    QPointer<QWidget> self(this);
    QWidget *addRegion = nullptr;
    // An empty list has an add button of its own further down, so this one appears only beside
    // existing metrics.
    if (!m_controller->metrics().empty()) {
        auto *add = new VelmoraOutlinedIconButton(
            glyph::plus, tx(l10n::cmAddMetric), [controller] { controller->startAdding(); });
        add->setObjectName(QStringLiteral("custom_metrics_add"));
        // "Lisää mittari" is also "Add metric" of other views: the button sets its own words.
        showText(add, l10n::cmAddMetric);
        addRegion = add;
    }

    QWidget *formRegion = nullptr;
    if (formOpen) {
        auto *inner = new QWidget;
        auto *column = new QVBoxLayout(inner);
        column->setContentsMargins(0, 0, 0, 0);
        auto *closeRow = new QHBoxLayout;
        closeRow->addStretch(1);
        auto *close = new VelmoraIconButton(
            glyph::x, [controller] { controller->cancelEditing(); }, tx(l10n::commonClose), 16,
            inner);
        close->setObjectName(QStringLiteral("custom_metrics_form_close"));
        closeRow->addWidget(close);
        column->addLayout(closeRow);
        // A new form is made only when none was carried over. Saving and cancelling both end in
        // cancelEditing(), which closes the form; the list itself is not changed here.
        if (!keptForm) {
            keptForm = new AddOrUpdateCustomMetricView(
                AddOrUpdateCustomMetricView::Form::page, m_services, selected,
                [controller](const CustomMetric &) { controller->cancelEditing(); },
                [controller] { controller->cancelEditing(); });
        }
        keptForm->setParent(inner);
        column->addWidget(keptForm);
        auto *card = new VelmoraCard(inner);
        card->setPadding(16);
        card->setObjectName(QStringLiteral("custom_metrics_form_card"));
        card->setMaximumWidth(m_narrow ? 600 : 800);
        formRegion = card;
    }
    // Becomes null when the form is closed, so the next rebuild does not pick up a form that went
    // away with the old content.
    m_form = keptForm;

    QWidget *listRegion = nullptr;
    // Loading is checked before emptiness, because the list is also empty during the first read
    // and would otherwise be announced as having no metrics.
    if (m_controller->isLoading()) {
        auto *busy = new QProgressBar;
        // A range from 0 to 0 makes the bar show activity without a percentage.
        busy->setRange(0, 0);
        busy->setMaximumWidth(200);
        listRegion = busy;
    } else if (m_controller->metrics().empty()) {
        auto *empty = new QWidget;
        auto *column = new QVBoxLayout(empty);
        auto *text = new QLabel(tx(l10n::cmNoCustomMetrics), empty);
        text->setObjectName(QStringLiteral("custom_metrics_empty"));
        column->addWidget(text, 0, Qt::AlignHCenter);
        auto *add = new VelmoraButton(
            tx(l10n::cmAddMetric), [controller] { controller->startAdding(); }, empty);
        add->setObjectName(QStringLiteral("custom_metrics_add_empty"));
        showText(add, l10n::cmAddMetric);
        column->addWidget(add, 0, Qt::AlignHCenter);
        listRegion = empty;
    } else {
        // Handlers go in the order edit, delete, add a value, show values. The last two call the
        // same opener and differ only in its flag: false for adding, true for showing.
        listRegion = new CustomMetricList(
            m_controller->metrics(),
            [controller](const CustomMetric &metric) { controller->startEditing(metric); },
            [controller](const CustomMetric &metric) { controller->deleteMetric(metric); },
            [self, open = m_openManualInput](const CustomMetric &metric) {
                if (self && open)
                    open(self, false, metric);
            },
            [self, open = m_openManualInput](const CustomMetric &metric) {
                if (self && open)
                    open(self, true, metric);
            });
    }

    // Narrow windows stack the regions in one centred column of at most 600 pixels, in the order
    // button, form, list.
    if (m_narrow) {
        auto *column = new QVBoxLayout(m_content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        auto *holder = new QWidget(m_content);
        holder->setMaximumWidth(600);
        auto *inner = new QVBoxLayout(holder);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(12);
        // Regions that were not built are null and skipped. Only the button is aligned left; the
        // others fill the column's width.
        for (QWidget *region : {addRegion, formRegion, listRegion})
            if (region)
                inner->addWidget(region, 0, region == addRegion ? Qt::AlignLeft : Qt::Alignment());
        inner->addStretch(1);
        column->addWidget(holder, 0, Qt::AlignHCenter);
    } else {
        auto *row = new QHBoxLayout(m_content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(24);
        auto *left = new QWidget(m_content);
        left->setMaximumWidth(600);
        auto *column = new QVBoxLayout(left);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        if (addRegion)
            column->addWidget(addRegion, 0, Qt::AlignLeft);
        // Needs no null check, as each branch above sets the list region.
        column->addWidget(listRegion);
        column->addStretch(1);
        // The left column and the form share the width 3 to 4. With no form, an empty stretch of 4
        // takes its place, so the list keeps its position when the form opens or closes.
        row->addWidget(left, 3, Qt::AlignTop);
        if (formRegion)
            row->addWidget(formRegion, 4, Qt::AlignTop);
        else
            row->addStretch(4);
    }
}

} // namespace velmora

#include "moc_settings_custom_metrics_page.cpp"
