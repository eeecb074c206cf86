/*
 * Shows the custom metrics in a dialog that switches between a list, a metric form, a manual input
 * form and the values of one metric. m_view and m_selected hold the state: show() sets both, then
 * rebuild() updates the header and swaps the content for what buildContent() returns. The content
 * widgets report back through callbacks that call show() again, close the dialog or pass a change
 * to the shared notifier, whose changed signal can also trigger a redraw. A separate function
 * opens the manual input form in a dialog of its own.
 */
#include "views/custom_metrics/custom_metric_list_dialog.h"

#include "core/foundation/l10n/texts/custom_metrics_texts.h"
#include "core/foundation/l10n/texts/navigation_texts.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "views/custom_metrics/custom_metrics_notifier.h"
#include "views/custom_metrics/settings_custom_metrics_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

QString toText(CustomMetricView view)
{
    switch (view) {
    case CustomMetricView::list:
        return QStringLiteral("CustomMetricView.list");
    case CustomMetricView::add:
        return QStringLiteral("CustomMetricView.add");
    case CustomMetricView::manualInput:
        return QStringLiteral("CustomMetricView.manualInput");
    case CustomMetricView::manualInputsList:
        return QStringLiteral("CustomMetricView.manualInputsList");
    }
    return {};
}

// The notifier is taken from the editor's services, so the list and the form's expression input
// work with the same one.
CustomMetricListServices CustomMetricListServices::fromRegistry(ServiceRegistry &registry)
{
    CustomMetricListServices services;
    services.editor = CustomMetricEditorServices::fromRegistry(registry);
    services.metrics = services.editor.metrics;
    services.manualInput = ManualInputServices::fromRegistry(registry);
    return services;
}

// close is called after a successful save. The header button moves between views and does not
// close the dialog.
CustommetricListDialog::CustommetricListDialog(
    CustomMetricListServices services, std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_close(std::move(close))
{
    setObjectName(QStringLiteral("CustommetricListDialog"));
    setFixedWidth(600);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    header->addSpacing(24);
    auto *titles = new QVBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("custom_metric_dialog_title"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    titles->addWidget(m_title);
    m_subtitle = new QLabel(this);
    m_subtitle->setAlignment(Qt::AlignCenter);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    m_headerButton = new VelmoraIconButton(
        glyph::plus, [this] { pressHeaderButton(); }, {}, 18, this);
    m_headerButton->setObjectName(QStringLiteral("custom_metric_dialog_header_button"));
    header->addWidget(m_headerButton);
    column->addLayout(header);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    m_body = new QVBoxLayout;
    column->addLayout(m_body);
    // A view that works on a selected metric is left alone, so a change from elsewhere does not
    // discard what is being entered there. The list is redrawn even if a metric is still selected.
    // With this as the context, the connection ends with the dialog.
    if (m_services.metrics)
        connect(m_services.metrics.get(), &CustomMetricsNotifier::changed, this, [this] {
            if (m_view == CustomMetricView::list || !m_selected)
                rebuild();
        });
    rebuild();
}

void CustommetricListDialog::open(QWidget *context, CustomMetricListServices services)
{
    openOn(context, std::move(services), CustomMetricView::list, CustomMetric {});
}

// Builds the dialog, then moves it to the requested view. Just the two manual input views are
// handled; for the others the view drawn by the constructor stays and metric goes unused, which is
// why open() can pass an empty one.
void CustommetricListDialog::openOn(QWidget *context, CustomMetricListServices services,
    CustomMetricView view, const CustomMetric &metric)
{
    VelmoraDialogOptions options;
    options.maxWidth = 648; // the 600-wide content and the card's margins
    VelmoraDialog::show<bool>(
        context,
        [services, view, metric](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            // Closing passes true, a value that the empty result callback below ignores.
            auto *dialog = new CustommetricListDialog(
                services, [close] { close(true); }, parent);
            if (view == CustomMetricView::manualInput)
                dialog->addManualInput(metric);
            else if (view == CustomMetricView::manualInputsList)
                dialog->showValues(metric);
            return dialog;
        },
        options, {}, [](std::optional<bool>) {});
}

// Opens the manual input form for the given date with no metric chosen beforehand. There is no
// list to return to, so finishing the form closes the dialog.
void showCustomMetricInputDialog(QWidget *context, ManualInputServices services, DateTime date)
{
    VelmoraDialogOptions options;
    options.maxWidth = 648; // the 600-wide content and the card's margins
    VelmoraDialog::show<bool>(
        context,
        [services, date](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            auto *box = new QWidget(parent);
            box->setObjectName(QStringLiteral("custom_metric_input_dialog"));
            box->setFixedWidth(600);
            auto *column = new QVBoxLayout(box);
            column->setContentsMargins(0, 0, 0, 0);
            auto *title = new QLabel(tx(l10n::cmAddManualInput), box);
            title->setObjectName(QStringLiteral("custom_metric_dialog_title"));
            title->setAlignment(Qt::AlignCenter);
            title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
            column->addWidget(title);
            auto *divider = new QFrame(box);
            divider->setFrameShape(QFrame::HLine);
            column->addWidget(divider);
            auto controller = std::make_shared<CustomMetricAddManualInputController>(services);
            // box is the timer's context, so the delayed close is dropped if the box has gone by
            // then.
            column->addWidget(new AddManualInputView(
                controller,
                [close, box] {
                    // The form calls this from its own button: the dialog goes a turn later.
                    QTimer::singleShot(0, box, [close] { close(true); });
                },
                date, std::nullopt, box));
            return box;
        },
        options, {}, [](std::optional<bool>) {});
}

QString CustommetricListDialog::title() const
{
    switch (m_view) {
    case CustomMetricView::list:
        return tx(l10n::navPageCustomMetrics);
    case CustomMetricView::add:
        return tx(l10n::cmAddCustomMetric);
    case CustomMetricView::manualInput:
        return tx(l10n::cmAddManualInput);
    case CustomMetricView::manualInputsList:
        return tx(l10n::cmManualInputValues);
    }
    return {};
}

// On the list the button is a plus and opens an empty form; on the metric form and the values it
// is an x that leads back to the list. On the manual input form rebuild() hides it, and a press
// would do nothing.
void CustommetricListDialog::pressHeaderButton()
{
    if (m_view == CustomMetricView::list)
        show(CustomMetricView::add, std::nullopt);
    else if (m_view != CustomMetricView::manualInput)
        show(CustomMetricView::list, std::nullopt);
}

// Editing is the add view with a metric selected, while the plus opens the same view with none.
// buildContent() tells the two apart by that.
void CustommetricListDialog::edit(const CustomMetric &metric)
{
    show(CustomMetricView::add, metric);
}

void CustommetricListDialog::addManualInput(const CustomMetric &metric)
{
    show(CustomMetricView::manualInput, metric);
}

void CustommetricListDialog::showValues(const CustomMetric &metric)
{
    show(CustomMetricView::manualInputsList, metric);
}

// Takes selected by value, so a caller may pass m_selected itself or a metric held by the list
// that is about to be replaced. Both members are set before rebuild(), which reads them for the
// header and the content.
void CustommetricListDialog::show(CustomMetricView view, std::optional<CustomMetric> selected)
{
    m_view = view;
    m_selected = std::move(selected);
    rebuild();
}

void CustommetricListDialog::rebuild()
{
    m_title->setText(title());
    // The subtitle names the metric whose values are listed. Without a selection it stays hidden,
    // as buildContent() then falls back to the list.
    const bool values = m_view == CustomMetricView::manualInputsList && m_selected;
    m_subtitle->setVisible(values);
    m_subtitle->setText(values ? m_selected->name : QString());
    m_headerButton->setVisible(m_view != CustomMetricView::manualInput);
    m_headerButton->setGlyph(m_view == CustomMetricView::list ? glyph::plus : glyph::x);
    // Null on the first call. Later the old widget may be the one whose button led here, so it is
    // deleted in a later turn of the event loop and hidden now.
    if (m_content) {
        m_body->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = buildContent();
    m_body->addWidget(m_content);
}

// The callbacks test a QPointer before they touch the dialog, as it may be gone when they run. A
// manual input view without a selected metric falls through to the list at the end.
QWidget *CustommetricListDialog::buildContent()
{
    QPointer<CustommetricListDialog> self(this);
    if (m_view == CustomMetricView::add) {
        // Copied so that the saved callback can still reach the notifier, and the metric as it was
        // before the edit, once close() has ended the dialog.
        const std::optional<CustomMetric> selected = m_selected;
        auto metrics = m_services.metrics;
        auto close = m_close;
        return new AddOrUpdateCustomMetricView(
            AddOrUpdateCustomMetricView::Form::dialog, m_services.editor, m_selected,
            [self, selected, metrics, close](const CustomMetric &metric) {
                // The form closes the dialog first; the holder still takes the change.
                if (self) {
                    self->m_closed = true;
                    if (close)
                        close();
                }
                if (!metrics)
                    return;
                // An edit passes the old and the new version; a form opened by the plus has no old
                // one, so its metric is added.
                if (selected)
                    metrics->updateCustomMetric(*selected, metric);
                else
                    metrics->addCustomMetric(metric);
            },
            [self] {
                // Calling show() straight from the form's own Cancel button works because
                // rebuild() delays the deletion of that form.
                if (self)
                    self->show(CustomMetricView::list, self->m_selected);
            },
            this);
    }
    if (m_view == CustomMetricView::manualInput && m_selected) {
        auto controller
            = std::make_shared<CustomMetricAddManualInputController>(m_services.manualInput);
        return new AddManualInputView(
            controller,
            [self] {
                if (self)
                    QMetaObject::invokeMethod(
                        self.data(),
                        [self] {
                            // Tested a second time because this part runs a turn later. Nothing is
                            // left selected on the way back to the list.
                            if (self)
                                self->show(CustomMetricView::list, std::nullopt);
                        },
                        Qt::QueuedConnection);
            },
            DateTime::nowLocal(), m_selected, this);
    }
    if (m_view == CustomMetricView::manualInputsList && m_selected)
        return new ManualInputValuesList(m_services.manualInput, *m_selected, this);
    // Without a notifier the list is simply empty.
    std::vector<CustomMetric> metrics;
    if (m_services.metrics)
        metrics = m_services.metrics->customMetrics();
    // The delete callback holds the notifier and not the dialog, which keeps the notifier alive as
    // long as the list can ask for a deletion.
    auto holder = m_services.metrics;
    return new CustomMetricList(
        metrics,
        [self](const CustomMetric &metric) {
            if (self)
                self->edit(metric);
        },
        [holder](const CustomMetric &metric) {
            if (holder)
                holder->deleteCustomMetric(metric);
        },
        [self](const CustomMetric &metric) {
            if (self)
                self->addManualInput(metric);
        },
        [self](const CustomMetric &metric) {
            if (self)
                self->showValues(metric);
        },
        this);
}

} // namespace velmora

#include "moc_custom_metric_list_dialog.cpp"
