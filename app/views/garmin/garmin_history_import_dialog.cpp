#include "views/garmin/garmin_history_import_dialog.h"

#include "features/integrations/garmin/garmin_integration_info_controller.h"
#include "kit/query_pickers/datetime/widget_time_range_picker.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "models/widget_models/velmora_time_range.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

namespace {

GarminExportPicker &zipOverride()
{
    static GarminExportPicker picker;
    return picker;
}

GarminExportPicker &folderOverride()
{
    static GarminExportPicker picker;
    return picker;
}

std::optional<QString> orNone(const QString &path)
{
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

const char *const kKindLabels[5] = {"Training Session Data (.fit files)", "Daily Activity Data",
    "Heart Rate Zones", "Power Zones", "Sleep Data"};

bool &kindFlag(GarminIntegrationInfoController &c, int index)
{
    switch (index) {
    case 0:
        return c.importTrainingSessions;
    case 1:
        return c.importDailyActivity;
    case 2:
        return c.importHeartRateZones;
    case 3:
        return c.importPowerZones;
    default:
        return c.importSleepData;
    }
}

QLabel *errorLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(getRed(parent).name()));
    return label;
}

} // namespace

void setGarminExportPickers(GarminExportPicker zip, GarminExportPicker folder)
{
    zipOverride() = std::move(zip);
    folderOverride() = std::move(folder);
}

GarminHistoryImportDialogContent::GarminHistoryImportDialogContent(
    GarminIntegrationInfoController &controller, std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_closeDialog(std::move(close))
{
    setObjectName(QStringLiteral("garmin_history_import_dialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *intro = new QLabel(
        QStringLiteral(
            "Select either a zip file or folder containing your Garmin Connect export data."),
        this);
    intro->setWordWrap(true);
    column->addWidget(intro);

    m_source = new QLabel(this);
    m_source->setObjectName(QStringLiteral("garmin_import_source"));
    m_source->setMinimumWidth(0);
    m_source->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(m_source);
    m_select = new VelmoraOutlinedButton(
        QStringLiteral("Select Garmin Export (Zip or Folder)"), [this] { selectSource(); }, this);
    m_select->setObjectName(QStringLiteral("garmin_import_select"));
    m_select->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_select);
    m_sourceError = errorLine(
        QStringLiteral("Please select a Garmin Connect export zip file or folder"), this);
    column->addWidget(m_sourceError);

    column->addWidget(new QLabel(QStringLiteral("Select data types to import:"), this));
    for (int i = 0; i < 5; ++i) {
        m_kinds[i] = new VelmoraCheckbox(
            kindFlag(controller, i),
            [this, i](bool on) {
                if (m_controller)
                    m_controller->setSelection(
                        [i, on](GarminIntegrationInfoController &c) { kindFlag(c, i) = on; });
            },
            QString::fromLatin1(kKindLabels[i]), this);
        column->addWidget(m_kinds[i]);
    }
    m_kindsError = errorLine(QStringLiteral("Please select at least one data type"), this);
    column->addWidget(m_kindsError);
    m_override = new VelmoraCheckbox(
        controller.overrideExistingData,
        [this](bool on) {
            if (m_controller)
                m_controller->setSelection(
                    [on](GarminIntegrationInfoController &c) { c.overrideExistingData = on; });
        },
        QStringLiteral("Override existing data"), this);
    column->addWidget(m_override);

    column->addWidget(new QLabel(QStringLiteral("Date range for imported data:"), this));
    m_allDates = new VelmoraCheckbox(
        controller.importAllDates,
        [this](bool on) {
            if (m_controller)
                m_controller->setSelection(
                    [on](GarminIntegrationInfoController &c) { c.importAllDates = on; });
        },
        QStringLiteral("Import all available dates"), this);
    column->addWidget(m_allDates);
    m_range = new VelmoraWidgetTimeRangePickerWithSettings(
        VelmoraTimeRange(controller.dateRange.first, controller.dateRange.second, std::nullopt),
        [this](const VelmoraTimeRange &range) {
            if (m_controller)
                m_controller->setDateRange(range.start(), range.end());
        },
        true, this);
    column->addWidget(m_range);

    m_progress = new VelmoraProgressIndicator(QString(), 0.0, this);
    m_progress->setObjectName(QStringLiteral("garmin_import_progress"));
    column->addWidget(m_progress);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_close = new VelmoraOutlinedButton(
        QStringLiteral("Close"),
        [this] {
            if (m_closeDialog && !(m_controller && m_controller->isImporting()))
                m_closeDialog();
        },
        this);
    m_close->setObjectName(QStringLiteral("garmin_import_close"));
    actions->addWidget(m_close);
    m_start = new VelmoraButton(
        QStringLiteral("Start Import"), [this] { startImport(); }, this);
    m_start->setObjectName(QStringLiteral("garmin_import_start"));
    actions->addWidget(m_start);
    column->addLayout(actions);

    QObject::connect(&controller, &GarminIntegrationInfoController::changed, this,
        &GarminHistoryImportDialogContent::sync);
    sync();
}

QWidget *GarminHistoryImportDialogContent::rangePicker() const
{
    return m_range;
}

void GarminHistoryImportDialogContent::selectSource()
{
    if (!m_controller)
        return;
    const GarminExportPicker zip = zipOverride() ? zipOverride() : [this] {
        return orNone(QFileDialog::getOpenFileName(window(), QStringLiteral("Select Garmin Export"),
            {}, QStringLiteral("Zip files (*.zip)")));
    };
    const GarminExportPicker folder = folderOverride() ? folderOverride() : [this] {
        return orNone(QFileDialog::getExistingDirectory(
            window(), QStringLiteral("Select Garmin Export Folder")));
    };
    m_sourceTouched = true;
    m_controller->selectHistoryDataSource(zip, folder);
    sync();
}

void GarminHistoryImportDialogContent::startImport()
{
    if (!m_controller || !m_controller->isFormValid())
        return;
    m_controller->importHistoricalData();
}

void GarminHistoryImportDialogContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The line is cut to its width, known only once the dialog is laid out.
    showSource();
}

void GarminHistoryImportDialogContent::showSource()
{
    if (!m_controller)
        return;
    const std::optional<QString> &picked = m_controller->selectedPath;
    const QString path = picked.value_or(QStringLiteral("No file or folder selected"));
    const int room = m_source->width() > 0 ? m_source->width() : width();
    m_source->setText(
        m_source->fontMetrics().elidedText(path, Qt::ElideMiddle, std::max(80, room)));
    m_source->setToolTip(picked.value_or(QString()));
}

void GarminHistoryImportDialogContent::sync()
{
    if (!m_controller)
        return;
    GarminIntegrationInfoController &c = *m_controller;
    showSource();
    m_sourceError->setVisible(m_sourceTouched && !c.selectedPath);
    bool anyKind = false;
    for (int i = 0; i < 5; ++i) {
        const bool on = kindFlag(c, i);
        anyKind = anyKind || on;
        if (m_kinds[i]->value() != on)
            m_kinds[i]->setValue(on);
    }
    m_kindsError->setVisible(!anyKind);
    if (m_override->value() != c.overrideExistingData)
        m_override->setValue(c.overrideExistingData);
    if (m_allDates->value() != c.importAllDates)
        m_allDates->setValue(c.importAllDates);
    m_range->setVisible(!c.importAllDates);

    const double p = c.importProgress();
    const bool showProgress
        = c.isImporting() || (p > 0.0 && p < 1.0) || (p >= 1.0 && !c.importStatusText().isEmpty());
    m_progress->setVisible(showProgress);
    m_progress->setLabel(c.importStatusText());
    m_progress->setProgress(p);
    m_close->setText(c.isImporting() ? QStringLiteral("Importing...") : QStringLiteral("Close"));
    m_close->setEnabled(!c.isImporting());
    m_start->setVisible(!c.isImporting() && p == 0.0);
    m_start->setEnabledFlag(c.isFormValid());
    refit(int(m_sourceError->isVisibleTo(this)) | int(m_kindsError->isVisibleTo(this)) << 1
        | int(m_range->isVisibleTo(this)) << 2 | int(m_progress->isVisibleTo(this)) << 3);
}

void GarminHistoryImportDialogContent::refit(int shape)
{
    if (shape == m_shape)
        return;
    const bool first = m_shape < 0;
    m_shape = shape;
    if (first)
        return;
    // The overlay sizes the card from its content when placing it; after the layout has taken
    // the change in, it is placed again.
    QTimer::singleShot(0, this, [this] {
        for (QWidget *w = parentWidget(); w; w = w->parentWidget())
            if (auto *overlay = qobject_cast<ModalOverlay *>(w)) {
                overlay->relayout();
                return;
            }
    });
}

void showGarminHistoryImportDialog(
    QWidget *context, GarminIntegrationInfoController &controller, std::function<void()> done)
{
    controller.dialogOpened();
    VelmoraDialogOptions options;
    options.title = QStringLiteral("Import Historical Garmin Connect Data");
    options.maxWidth = 500;
    options.barrierDismissible = true;
    QPointer<GarminIntegrationInfoController> owner(&controller);
    VelmoraDialog::show<bool>(
        context,
        [owner](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            if (!owner)
                return nullptr;
            return new GarminHistoryImportDialogContent(
                *owner, [close] { close(true); }, parent);
        },
        options, {},
        [done](std::optional<bool>) {
            if (done)
                done();
        });
}

} // namespace velmora
