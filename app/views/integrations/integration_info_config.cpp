/*
 * Builds the descriptions that the integration pages are drawn from, one per service, plus the
 * extra section of the Oura page. Each builder fills in fixed names and translated texts, then
 * derives the metric types from the shared catalogue by the integration key. The texts are
 * translated while the configuration is being built, so a finished one stays in that language and
 * has to be made again after a language change. Extra sections are stored as functions instead and
 * run later, when the page is built.
 */
#include "views/integrations/integration_info_config.h"

#include "core/foundation/l10n/texts/integration_page_texts.h"

#include "core/foundation/l10n/app_localizations.h"
#include "kit/ui_kit/info_box/velmora_info_box.h"
#include "query/engine/queryable_metric_catalogue.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

namespace {

QString webFallbackText()
{
    return tx(l10n::ipWebFallback);
}

// The translated text has to carry a %1 marker, which arg() replaces with the service name; the
// name itself is not translated.
QString nativeFlowText(const QString &service)
{
    return tx(l10n::ipNativeFlow).arg(service);
}

} // namespace

QUrl garminExportInstructionsUrl()
{
    return QUrl(QStringLiteral("https://www.garmin.com/en-US/account/datamanagement/exportdata/"));
}

QUrl polarExportInstructionsUrl()
{
    return QUrl(QStringLiteral(
        "https://support.polar.com/en/how-to-download-all-your-data-from-polar-flow"));
}

// Keeps one variable per matching entry and removes no duplicates: two supporting entries with the
// same variable list it twice. A key that no entry supports gives an empty list, not an error.
QStringList metricTypesSupportedBy(const QString &integrationKey)
{
    QStringList variables;
    for (const VelmoraQuerableMetric &metric : queryableMetricCatalogue())
        if (metric.supportedIntegrations.contains(integrationKey))
            variables << metric.variable;
    return variables;
}

GarminIntegrationInfoConfig::GarminIntegrationInfoConfig()
{
    title = QStringLiteral("Garmin Connect");
    integrationKey = QStringLiteral("garmin");
    // Reads integrationKey, so the key has to be assigned first.
    metricTypes = metricTypesSupportedBy(integrationKey);
    connection = {nativeFlowText(QStringLiteral("Garmin Connect")), webFallbackText()};
    HistoricalImportConfig import;
    import.title = tx(l10n::ipGarminImportTitle);
    import.description = tx(l10n::ipGarminImportText);
    import.instructionsUrl = garminExportInstructionsUrl();
    import.linkText = import.instructionsUrl.toString();
    import.steps = {tx(l10n::ipGarminImportStep)};
    // Filling the optional is what gives the page a history import section; while it is empty the
    // section is left out.
    historicalImport = import;
}

PolarIntegrationInfoConfig::PolarIntegrationInfoConfig()
{
    title = QStringLiteral("Polar");
    integrationKey = QStringLiteral("polar");
    // By the entries' supported sources, as on the other pages: no variable names "polar".
    metricTypes = metricTypesSupportedBy(integrationKey);
    // The sentence names the account service, "Polar Flow", while the page title is "Polar".
    connection = {nativeFlowText(QStringLiteral("Polar Flow")), webFallbackText()};
    HistoricalImportConfig import;
    import.title = tx(l10n::ipPolarImportTitle);
    import.description = tx(l10n::ipPolarImportText);
    import.instructionsUrl = polarExportInstructionsUrl();
    import.linkText = import.instructionsUrl.toString();
    import.steps = {tx(l10n::ipPolarImportStep1), tx(l10n::ipPolarImportStep2)};
    historicalImport = import;
}

IntervalsIntegrationInfoConfig::IntervalsIntegrationInfoConfig()
{
    title = QStringLiteral("Intervals.icu");
    integrationKey = QStringLiteral("intervals");
    metricTypes = metricTypesSupportedBy(integrationKey);
    // There is no web flow to describe here, so the fallback text stays empty, and
    // historicalImport is left unset as well.
    connection = {tx(l10n::ipIntervalsConnection), std::nullopt};
}

IntegrationInfoConfig ouraIntegrationInfoConfig()
{
    IntegrationInfoConfig config;
    config.title = QStringLiteral("Oura");
    config.integrationKey = QStringLiteral("oura");
    config.metricTypes = metricTypesSupportedBy(config.integrationKey);
    config.connection = {nativeFlowText(QStringLiteral("Oura")), webFallbackText()};
    // The language is read when the section is built, not when the configuration is made. Finnish
    // selects the Finnish texts; every other language gets English.
    config.extraSections.push_back([](QWidget *parent) {
        return buildOuraDataSection(
            parent, AppLocalizations::current().language() == AppLocalizations::Language::fi);
    });
    return config;
}

// Takes the language as a flag and looks the texts up directly instead of through tx(), so the
// result depends on the argument and not on the current language. The section belongs to the given
// parent, and its labels and box belong to the section, so they are deleted with it.
QWidget *buildOuraDataSection(QWidget *parent, bool finnish)
{
    const AppLocalizations &lookup
        = lookupAppLocalizations(finnish ? QStringLiteral("fi") : QStringLiteral("en"));
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("oura_data_section"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *heading = new QLabel(lookup(l10n::ipOuraDataHeading), section);
    heading->setObjectName(QStringLiteral("oura_data_heading"));
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    column->addWidget(heading);
    auto *box = new VelmoraTextInfoBox(
        lookup(l10n::ipOuraReadOnlyText), lookup(l10n::ipReadOnly), section);
    box->setObjectName(QStringLiteral("oura_read_only_box"));
    column->addWidget(box);
    auto *synced = new QLabel(lookup(l10n::ipOuraSynced), section);
    synced->setObjectName(QStringLiteral("oura_data_synced"));
    // Without wrapping, the sentence would stay on one line and widen the section's minimum width.
    synced->setWordWrap(true);
    synced->setStyleSheet(QStringLiteral("font-size: 12px;"));
    column->addWidget(synced);
    return section;
}

} // namespace velmora
