#include "views/planning_page/planning_settings_dialog.h"

#include "core/foundation/common/platform_capabilities.h"
#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/write_lanes.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/l10n/texts/planning_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "kit/components/card/platform_cards.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "stores/settings/providers/athlete_settings_notifier.h"
#include "stores/settings/settings_notifier.h"
#include "views/athlete_settings/controllers/athlete_settings_controller.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace velmora {

namespace {

struct SaveOutcome
{
    QString error; // empty: saved
};

QLabel *textLabel(const QString &text, QWidget *parent, bool bold = false, double scale = 1.0)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (bold || scale != 1.0) {
        QFont f = label->font();
        f.setBold(bold);
        f.setPointSizeF(f.pointSizeF() * scale);
        label->setFont(f);
    }
    return label;
}

QWidget *infoBox(const QString &heading, const QStringList &lines, QWidget *parent,
    QLabel **monospaceLine = nullptr, int monospaceIndex = -1)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("planning_settings_box"));
    box->setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    column->addWidget(textLabel(heading, box, true));
    for (int i = 0; i < lines.size(); ++i) {
        QLabel *line = textLabel(lines[i], box);
        if (i == monospaceIndex) {
            QFont mono(QStringLiteral("monospace"));
            mono.setStyleHint(QFont::Monospace);
            line->setFont(mono);
            line->setTextInteractionFlags(Qt::TextSelectableByMouse);
            if (monospaceLine)
                *monospaceLine = line;
        }
        column->addWidget(line);
    }
    return box;
}

Logger &loggerOf(const PlanningSettingsServices &services)
{
    return services.logger ? *services.logger : getLogger("planning");
}

} // namespace

PlanningSettingsServices PlanningSettingsServices::fromRegistry(ServiceRegistry &registry)
{
    PlanningSettingsServices s;
    s.repository = registry.tryFind<PlanningSettingsRepository>();
    if (auto settings = registry.tryFind<SettingsNotifier>())
        s.appDirectory = [settings] { return settings->appDirectory(); };
    s.athlete = registry.tryFind<AthleteSettingsNotifier>();
    s.athleteController = registry.tryFind<AthleteSettingsController>();
    return s;
}

PlanningSettingsContent::PlanningSettingsContent(PlanningSettingsForm form,
    std::optional<PlanningSettings> settings, PlanningSettingsServices services,
    DialogCloser<PlanningSettings> close, QWidget *parent)
    : QWidget(parent), m_form(form), m_services(std::move(services)), m_close(std::move(close)),
      m_work(new QObject(this))
{
    setObjectName(QStringLiteral("planning_settings"));
    m_stack = new QStackedLayout(this);
    auto *loading = new QWidget(this);
    loading->setMinimumSize(300, 150);
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addStretch();
    auto *bar = new QProgressBar(loading);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    loadingColumn->addWidget(bar);
    auto *loadingText = new QLabel(tx(l10n::planLoadingSettings), loading);
    loadingText->setAlignment(Qt::AlignCenter);
    loadingColumn->addWidget(loadingText);
    loadingColumn->addStretch();
    m_stack->addWidget(loading);

    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_form == PlanningSettingsForm::dialog)
        column->addWidget(textLabel(tx(l10n::planConfigure), m_body));
    auto *scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *cards = new QWidget(scroll);
    m_cards = new QVBoxLayout(cards);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(12);
    scroll->setWidget(cards);
    column->addWidget(scroll, 1);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    auto *cancel = new VelmoraOutlinedButton(
        tx(l10n::commonCancel),
        [this] {
            if (m_close)
                m_close(std::nullopt);
        },
        m_body);
    cancel->setObjectName(QStringLiteral("planning_settings_cancel"));
    auto *saveButton = new VelmoraButton(
        tx(l10n::commonSave), [this] { save(); }, m_body);
    saveButton->setObjectName(QStringLiteral("planning_settings_save"));
    m_cancel = cancel;
    m_save = saveButton;
    // The sheet saves from its header; the dialog from its buttons.
    if (m_form == PlanningSettingsForm::sheet)
        cancel->hide();
    buttons->addWidget(cancel);
    buttons->addWidget(saveButton);
    column->addLayout(buttons);
    m_stack->addWidget(m_body);
    setMaximumSize(600, 700);

    const std::optional<QString> directory
        = m_services.appDirectory ? m_services.appDirectory() : std::nullopt;
    if (directory)
        m_exportFolder = PlanningSettings::getGarminExportPath(*directory);

    if (settings) {
        // The dialog: the athlete page's controller gets the profile's two load metrics, so the
        // save writes back what that page holds now.
        if (m_services.athlete && m_services.athleteController) {
            const AthleteSettings profile = m_services.athlete->settings();
            m_services.athleteController->setLoadMetrics(
                profile.acuteLoadMetric, profile.chronicLoadMetric);
        }
        applyLoaded(*settings);
        return;
    }
    // The sheet reads the file on a worker; a failed read gives all switches off.
    auto repository = m_services.repository;
    runInBackground(
        m_work,
        [repository] {
            return repository ? repository->loadPlanningSettings() : PlanningSettings {};
        },
        [this](PlanningSettings loaded) { applyLoaded(loaded); });
}

void PlanningSettingsContent::applyLoaded(PlanningSettings settings)
{
    m_settings = settings;
    m_garminExportEnabled = settings.garminExportEnabled;
    m_garminApiExportEnabled = settings.garminApiExportEnabled;
    m_intervalsPlannedSessionSyncEnabled = settings.intervalsPlannedSessionSyncEnabled;
    m_appleWatchAutoExportEnabled = settings.appleWatchAutoExportEnabled;
    m_loading = false;
    rebuildBody();
    m_stack->setCurrentWidget(m_body);
    refreshButtons();
}

PlanningSettings PlanningSettingsContent::working() const
{
    return m_settings.copyWith({.garminExportEnabled = m_garminExportEnabled,
        .garminApiExportEnabled = m_garminApiExportEnabled,
        .intervalsPlannedSessionSyncEnabled = m_intervalsPlannedSessionSyncEnabled,
        .appleWatchAutoExportEnabled = m_appleWatchAutoExportEnabled});
}

QString PlanningSettingsContent::exportFolderText() const
{
    return m_folderLabel ? m_folderLabel->text() : QString();
}

QWidget *PlanningSettingsContent::card(const QString &heading, const QString &line,
    VelmoraSwitch **toggle, bool *flag, const QString &title, const QString &description,
    std::function<void(QVBoxLayout *)> detail)
{
    auto *inner = new QWidget();
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(textLabel(heading, inner, true, 1.1));
    if (!line.isEmpty())
        column->addWidget(textLabel(line, inner));
    if (toggle) {
        auto *row = new QHBoxLayout();
        auto *texts = new QVBoxLayout();
        texts->setSpacing(2);
        texts->addWidget(textLabel(title, inner, true));
        texts->addWidget(textLabel(description, inner));
        row->addLayout(texts, 1);
        auto *sw = new VelmoraSwitch(inner);
        sw->setChecked(*flag);
        connect(sw, &QAbstractButton::toggled, this, [this, flag](bool on) {
            *flag = on;
            // The switch's own row stays; only the boxes under it follow.
            QMetaObject::invokeMethod(
                this, [this] { rebuildBody(); }, Qt::QueuedConnection);
        });
        row->addWidget(sw, 0, Qt::AlignVCenter);
        column->addLayout(row);
        *toggle = sw;
    }
    if (*flag && detail)
        detail(column);
    return new VelmoraPlatformCard(inner, 0, 12, false, std::nullopt, nullptr);
}

void PlanningSettingsContent::rebuildBody()
{
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    m_fitSwitch = m_watchSwitch = m_intervalsSwitch = nullptr;
    m_folderLabel = nullptr;
    const bool dialog = m_form == PlanningSettingsForm::dialog;
    QWidget *host = m_cards->parentWidget();
    auto fitBoxes = [this, host](QVBoxLayout *column) {
        column->addWidget(infoBox(tx(l10n::planFitFilesSavedTo),
            {m_exportFolder.isEmpty() ? tx(l10n::planExportPathNotAvailable) : m_exportFolder},
            host, &m_folderLabel, 0));
        column->addWidget(infoBox(tx(l10n::planUsingFitWithGarmin),
            {tx(l10n::pdFitMoveHelp), tx(l10n::pdFitWatchFolder)}, host, nullptr, 1));
    };
    QWidget *garmin
        = card(tx(l10n::planGarminExport), dialog ? tx(l10n::planExportToGarmin) : QString(),
            dialog ? &m_fitSwitch : nullptr, &m_garminExportEnabled, tx(l10n::planExportFitManual),
            tx(l10n::planCreateFitFiles), fitBoxes);
    // The watch export is offered only where there is a watch to send to.
    QWidget *watch = !platformHasAppleHealthStore()
        ? nullptr
        : card(QStringLiteral("Apple Watch"), dialog ? tx(l10n::planExportToAppleWatch) : QString(),
            &m_watchSwitch, &m_appleWatchAutoExportEnabled, tx(l10n::planAutoExportAppleWatch),
            tx(l10n::planWorkoutKitSync), [host](QVBoxLayout *column) {
                column->addWidget(infoBox(tx(l10n::planSyncDetails),
                    {tx(l10n::planAppleTemplates), tx(l10n::planAppleCalendar),
                        tx(l10n::planAppleRequires)},
                    host));
            });
    QWidget *intervals
        = card(dialog ? tx(l10n::planIntervalsPlanned) : QStringLiteral("Intervals.icu"),
            dialog ? tx(l10n::planIntervalsSyncWith) : QString(), &m_intervalsSwitch,
            &m_intervalsPlannedSessionSyncEnabled, tx(l10n::planIntervalsSyncTo),
            tx(l10n::planIntervalsWillSync), [host](QVBoxLayout *column) {
                column->addWidget(infoBox(tx(l10n::planSyncDetails),
                    {tx(l10n::planIntervalsLibrary), tx(l10n::planIntervalsCalendar),
                        tx(l10n::planIntervalsAuto)},
                    host));
            });
    for (QWidget *c : {garmin, watch, intervals}) {
        if (!c)
            continue;
        c->setParent(host);
        m_cards->addWidget(c);
    }
    m_cards->addStretch();
}

void PlanningSettingsContent::refreshButtons()
{
    const bool idle = !m_saving && !m_loading;
    static_cast<VelmoraButton *>(m_save)->setEnabledFlag(idle);
    static_cast<VelmoraButton *>(m_save)->setText(
        m_saving ? tx(l10n::commonSaving) : tx(l10n::commonSave));
    m_cancel->setEnabled(!m_saving);
}

void PlanningSettingsContent::save()
{
    if (m_saving || m_loading)
        return;
    m_saving = true;
    refreshButtons();
    const bool catchUp = !m_settings.appleWatchAutoExportEnabled && m_appleWatchAutoExportEnabled;
    const PlanningSettings next = working();
    const bool writeBack = m_form == PlanningSettingsForm::dialog && m_services.athlete
        && m_services.athleteController;
    std::optional<QString> acute, chronic;
    if (writeBack) {
        acute = m_services.athleteController->fields().acuteLoadMetric;
        chronic = m_services.athleteController->fields().chronicLoadMetric;
    }
    auto repository = m_services.repository;
    auto athlete = writeBack ? m_services.athlete : nullptr;
    writeInBackground(
        write_lanes::planning(), m_work,
        [repository, next, athlete, acute, chronic]() -> SaveOutcome {
            if (!repository)
                return {QStringLiteral("no settings store")};
            if (auto saved = repository->savePlanningSettings(next); !saved)
                return {saved.error().message};
            if (!athlete)
                return {};
            // Only the two metrics: a copy of the whole profile would undo edits made meanwhile.
            auto written = athlete->modifySettings(
                [&](const AthleteSettings &profile) -> Result<AthleteSettings> {
                    AthleteSettings changed = profile;
                    changed.acuteLoadMetric = acute;
                    changed.chronicLoadMetric = chronic;
                    return changed;
                });
            if (!written)
                return {written.error().message};
            return {};
        },
        [this, next, catchUp](SaveOutcome outcome) {
            m_saving = false;
            if (!outcome.error.isEmpty()) {
                showVelmoraErrorSnackbar(
                    this, tx(l10n::advSaveFailed).arg(outcome.error), QString());
                refreshButtons();
                return;
            }
            if (catchUp && m_form == PlanningSettingsForm::dialog)
                loggerOf(m_services)
                    .debug(QStringLiteral("Apple Watch not available - skipping catch-up sync"));
            showVelmoraSnackbar(
                this, tx(l10n::planSettingsSaved), QString(), SnackbarType::success);
            refreshButtons();
            if (m_close)
                m_close(next);
        });
}

void showPlanningSettingsDialog(QWidget *context, PlanningSettings settings,
    PlanningSettingsServices services, std::function<void(std::optional<PlanningSettings>)> done)
{
    VelmoraDialogOptions options;
    options.title = tx(l10n::planPlanningSettings);
    options.maxWidth = 600;
    options.maxHeight = 700;
    VelmoraDialog::show<PlanningSettings>(
        context,
        [settings, services](QWidget *parent, DialogCloser<PlanningSettings> close) -> QWidget * {
            return new PlanningSettingsContent(
                PlanningSettingsForm::dialog, settings, services, std::move(close), parent);
        },
        options, {}, std::move(done));
}

void showPlanningSettingsSheet(
    QWidget *context, PlanningSettingsServices services, std::function<void()> onSaved)
{
    VelmoraDialogOptions options;
    options.title = tx(l10n::planPlanningSettings);
    options.useBottomSheet = true;
    VelmoraDialog::show<PlanningSettings>(
        context,
        [services](QWidget *parent, DialogCloser<PlanningSettings> close) -> QWidget * {
            return new PlanningSettingsContent(
                PlanningSettingsForm::sheet, std::nullopt, services, std::move(close), parent);
        },
        options, {},
        [onSaved](std::optional<PlanningSettings> saved) {
            if (saved && onSaved)
                onSaved();
        });
}

} // namespace velmora

#include "moc_planning_settings_dialog.cpp"
