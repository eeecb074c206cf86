/*
 * Lets the user pick a premade dashboard for a pair of integrations, and supplies the localized
 * texts that the picker shows. The two integration choices and the selected row index are the
 * state; the row widgets are thrown away and rebuilt from them after each change. A click on a row
 * reaches select(), which stores the index, clears the error and announces the change. build()
 * then turns the stored index back into a dashboard by asking for the same list again, so the
 * index only has meaning together with the current integrations.
 */
#include "views/home/dialogs/premade_picker.h"

#include "core/foundation/l10n/texts/dashboard_dialog_texts.h"
#include "core/foundation/l10n/texts/onboarding_texts.h"
#include "core/foundation/types/integrations.h"
#include "core/foundation/types/readable_names.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cstring>

namespace velmora {

// Looks the key up by content in a small table. A key without a row comes back as its own text, so
// a mistyped key shows up in the interface instead of failing. The key must be a non-null,
// terminated string.
QString dashboardDialogText(const char *key, const QString &language)
{
    struct Row
    {
        const char *key;
        const LocalizedText *text;
    };
    static const Row rows[] = {
        {"heading", &l10n::dashSelectPremade},
        {"training", &l10n::dashTrainingIntegration},
        {"recovery", &l10n::dashRecoveryIntegration},
        {"selectIntegration", &l10n::dashSelectIntegration},
        {"selectDashboard", &l10n::dashPleaseSelect},
        {"emptyName", &l10n::dashNameEmpty},
    };
    // Only two languages are told apart here: "fi_FI" gives "fi", while "en_US", "sv" or an empty
    // string gives "en".
    const AppLocalizations &texts = lookupAppLocalizations(
        language.startsWith(QLatin1String("fi")) ? QStringLiteral("fi") : QStringLiteral("en"));
    for (const Row &row : rows)
        if (std::strcmp(row.key, key) == 0)
            return texts(*row.text);
    return QString::fromUtf8(key);
}

QString premadeWidgetCount(size_t count, const QString &language)
{
    const AppLocalizations &texts = lookupAppLocalizations(
        language.startsWith(QLatin1String("fi")) ? QStringLiteral("fi") : QStringLiteral("en"));
    // Zero has its own text and never reaches the plural rule; a count of 3 goes through the
    // plural text with 3.
    if (count == 0)
        return texts(l10n::onbNoWidgets);
    return texts.plural(l10n::onbWidgetCount, int64_t(count));
}

QString homeLanguageOf(const QWidget *)
{
    // The language the interface shows now: a dialog opened on the window's own layer has no
    // page above it to ask.
    return AppLocalizations::current().localeName();
}

PremadeDashboardPicker::PremadeDashboardPicker(
    const QString &language, bool narrow, QWidget *parent)
    : QWidget(parent), m_language(language)
{
    setObjectName(QStringLiteral("PremadeDashboardPicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *heading = new QLabel(dashboardDialogText("heading", language), this);
    column->addWidget(heading);
    column->addSpacing(16);

    std::vector<QString> keys;
    for (const QString &k : getIntegrationNames())
        keys.push_back(k);
    // Builds one titled dropdown and returns its cell. The box is handed back through the
    // reference, so the member is set before the setters that use it can run.
    auto selector = [&](const char *label, VelmoraDropdownButton<QString> *&box, QString &value) {
        auto *cell = new QWidget(this);
        auto *cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 0);
        cellColumn->setSpacing(4);
        auto *title = new QLabel(dashboardDialogText(label, language), cell);
        QFont bold = title->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 0.9);
        title->setFont(bold);
        cellColumn->addWidget(title);
        box = new VelmoraDropdownButton<QString>(
            value, {}, keys, dashboardDialogText("selectIntegration", language), cell);
        // Offered by the integrations' names, chosen by their keys.
        box->setItemLabel([](const QString &key) { return sourceDisplayName(key); });
        box->setFieldWidth(std::numeric_limits<double>::infinity());
        cellColumn->addWidget(box);
        return cell;
    };
    QWidget *training = selector("training", m_trainingBox, m_training);
    QWidget *recovery = selector("recovery", m_recoveryBox, m_recovery);
    m_trainingBox->setObjectName(QStringLiteral("training_integration"));
    m_recoveryBox->setObjectName(QStringLiteral("recovery_integration"));
    m_trainingBox->setOnChanged([this](const QString &k) { setTrainingIntegration(k); });
    m_recoveryBox->setOnChanged([this](const QString &k) { setRecoveryIntegration(k); });
    // The casts give both branches one type, since the two layout pointers do not convert to each
    // other.
    QBoxLayout *selectors = narrow ? static_cast<QBoxLayout *>(new QVBoxLayout)
                                   : static_cast<QBoxLayout *>(new QHBoxLayout);
    selectors->setSpacing(16);
    selectors->addWidget(training, 1);
    selectors->addWidget(recovery, 1);
    column->addLayout(selectors);
    column->addSpacing(16);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("premade_error"));
    // The application's style sheet sets label colours, so the error colour goes there too.
    m_error->setStyleSheet(QStringLiteral("color: #D32F2F;"));
    m_error->hide();
    column->addWidget(m_error);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the row container follow the viewport's width, while rows beyond the fixed height
    // scroll.
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(narrow ? 150 : 200);
    m_rows = new QWidget(scroll);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 4, 0, 4);
    m_rowsLayout->setSpacing(2);
    scroll->setWidget(m_rows);
    column->addWidget(scroll);
    // Must come after the row layout and the integration values exist, because it reads both.
    rebuildRows();
}

// Accepts any index without checking it: one outside the list leaves all rows unchecked and makes
// build() return nothing.
void PremadeDashboardPicker::select(int index)
{
    m_selected = index;
    setError({});
    rebuildRows();
    Q_EMIT selectionChanged();
}

// Keeps the selected index, so a choice of row 2 stays on row 2 of the new list. The error text
// stays too, and selectionChanged is not emitted.
void PremadeDashboardPicker::setTrainingIntegration(const QString &key)
{
    m_training = key;
    m_trainingBox->setValue(key);
    rebuildRows();
}

void PremadeDashboardPicker::setRecoveryIntegration(const QString &key)
{
    m_recovery = key;
    m_recoveryBox->setValue(key);
    rebuildRows();
}

void PremadeDashboardPicker::setError(const QString &text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

QString PremadeDashboardPicker::errorText() const
{
    // isVisible() is also false while a parent is hidden, so an error set before the picker is on
    // screen reads as empty until it is shown.
    return m_error->isVisible() ? m_error->text() : QString();
}

// Returns the localized title with the dashboard's widgets, or nothing without a valid selection.
// It sets no error itself; that is left to the caller.
std::optional<PremadeDashboard> PremadeDashboardPicker::build() const
{
    if (!m_selected)
        return std::nullopt;
    const auto premade = getPremadeDashboards(m_training, m_recovery);
    // The negative test comes first because the cast would turn -1 into a huge number. With 4
    // dashboards, indexes 0 to 3 pass.
    if (*m_selected < 0 || size_t(*m_selected) >= premade.size())
        return std::nullopt;
    const PremadeDashboard &chosen = premade[size_t(*m_selected)];
    return PremadeDashboard {premadeTemplateDisplayName(chosen.first, m_language), chosen.second};
}

QStringList PremadeDashboardPicker::rowTitles() const
{
    return m_titles;
}

QStringList PremadeDashboardPicker::rowSubtitles() const
{
    return m_subtitles;
}

void PremadeDashboardPicker::rebuildRows()
{
    // takeAt() hands over the layout item but not its widget, so the two are released separately.
    // The trailing stretch is an item without a widget.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // Deleting the group leaves its buttons alone and drops its click connection, so each rebuild
    // connects anew.
    delete m_group;
    m_group = new QButtonGroup(this);
    m_titles.clear();
    m_subtitles.clear();
    const auto premade = getPremadeDashboards(m_training, m_recovery);
    for (size_t i = 0; i < premade.size(); ++i) {
        const QString title = premadeTemplateDisplayName(premade[i].first, m_language);
        const QString subtitle = premadeWidgetCount(premade[i].second.size(), m_language);
        m_titles << title;
        m_subtitles << subtitle;
        auto *radio = new QRadioButton(title + QStringLiteral("\n") + subtitle, m_rows);
        radio->setObjectName(QStringLiteral("premade_row_%1").arg(i));
        // Restores the choice on the new button. This does not emit idClicked, which reports user
        // clicks only, so a rebuild does not trigger another one.
        radio->setChecked(m_selected && size_t(*m_selected) == i);
        // The button's id is its list position, which is what select() receives.
        m_group->addButton(radio, int(i));
        m_rowsLayout->addWidget(radio);
    }
    m_rowsLayout->addStretch(1);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        // Later: the click's own button is deleted by the rebuild.
        QMetaObject::invokeMethod(
            this, [this, id] { select(id); }, Qt::QueuedConnection);
    });
}

} // namespace velmora

#include "moc_premade_picker.cpp"
