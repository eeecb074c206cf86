#include "views/integrations/integration_info_config.h"

#include "core/foundation/l10n/app_localizations.h"
#include "kit/ui_kit/info_box/velmora_info_box.h"
#include "query/engine/queryable_metric_catalogue.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

namespace {

const QString kWebFallbackText = QStringLiteral(
    "If the native flow does not complete, you can use the web flow fallback to finish the "
    "connection in the browser.");

QString nativeFlowText(const QString &service)
{
    return QStringLiteral("Clicking connect will start the %1 connection flow in your browser and "
                          "return you to Velmora automatically when native OAuth is available.")
        .arg(service);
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
    metricTypes = metricTypesSupportedBy(integrationKey);
    connection = {nativeFlowText(QStringLiteral("Garmin Connect")), kWebFallbackText};
    HistoricalImportConfig import;
    import.title = QStringLiteral("Historical Data Import With Garmin Connect Export");
    import.description = QStringLiteral(
        "Import data from a Garmin Connect export zip file. This allows you to import historical "
        "data from Garmin Connect that may not be available through the API. Your training "
        "session data can be imported this way.");
    import.instructionsUrl = garminExportInstructionsUrl();
    import.linkText = import.instructionsUrl.toString();
    import.steps = {QStringLiteral(
        "Simply select the downloaded zip file you received from Garmin Connect. The importer "
        "will automatically find and extract all .fit files from the zip file.")};
    historicalImport = import;
}

PolarIntegrationInfoConfig::PolarIntegrationInfoConfig()
{
    title = QStringLiteral("Polar");
    integrationKey = QStringLiteral("polar");
    // By the entries' supported sources, as on the other pages: no variable names "polar".
    metricTypes = metricTypesSupportedBy(integrationKey);
    connection = {nativeFlowText(QStringLiteral("Polar Flow")), kWebFallbackText};
    HistoricalImportConfig import;
    import.title = QStringLiteral("Historical Data Import With Polar Export Folder");
    import.description = QStringLiteral(
        "Import data from a Polar export folder. This allows you to import historical data from "
        "Polar Flow that may not be available through the API. Your whole training session, "
        "activity and hr 24/7 data can be imported this way.");
    import.instructionsUrl = polarExportInstructionsUrl();
    import.linkText = import.instructionsUrl.toString();
    import.steps = {
        QStringLiteral("Due to how the Polar API works, we can only sync training data starting a "
                       "month back from the moment you create the integration. Sleep and nightly "
                       "recharge data will be read for 1 year back."),
        QStringLiteral(
            "If you would like to import your data from whole Polar history, see 'Import "
            "Historical Data From Folder' below. You can use the Data Folder import to get all of "
            "your historical data and then keep your data up to date automatically with the Web "
            "Oauth integration.")};
    historicalImport = import;
}

IntervalsIntegrationInfoConfig::IntervalsIntegrationInfoConfig()
{
    title = QStringLiteral("Intervals.icu");
    integrationKey = QStringLiteral("intervals");
    metricTypes = metricTypesSupportedBy(integrationKey);
    connection = {QStringLiteral("Connect your Intervals.icu account using your Athlete ID and API "
                                 "Key. You can find these credentials in your Intervals.icu "
                                 "settings."),
        std::nullopt};
}

IntegrationInfoConfig ouraIntegrationInfoConfig()
{
    IntegrationInfoConfig config;
    config.title = QStringLiteral("Oura");
    config.integrationKey = QStringLiteral("oura");
    config.metricTypes = metricTypesSupportedBy(config.integrationKey);
    config.connection = {nativeFlowText(QStringLiteral("Oura")), kWebFallbackText};
    config.extraSections.push_back([](QWidget *parent) {
        return buildOuraDataSection(
            parent, AppLocalizations::current().language() == AppLocalizations::Language::fi);
    });
    return config;
}

QWidget *buildOuraDataSection(QWidget *parent, bool finnish)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("oura_data_section"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *heading = new QLabel(
        finnish ? QStringLiteral("Oura-data Velmorassa") : QStringLiteral("Oura data in Velmora"),
        section);
    heading->setObjectName(QStringLiteral("oura_data_heading"));
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    column->addWidget(heading);
    auto *box = new VelmoraTextInfoBox(finnish
            ? QStringLiteral("Velmora lataa Oura-datasi vain laitteellasi tarkasteltavaksi ja "
                             "analysoitavaksi. Mitään ei kirjoiteta takaisin Oura-tilillesi.")
            : QStringLiteral("Velmora only downloads your Oura data for viewing and analysis "
                             "on your device. Nothing is written back to your Oura account."),
        finnish ? QStringLiteral("Vain luku") : QStringLiteral("Read-only"), section);
    box->setObjectName(QStringLiteral("oura_read_only_box"));
    column->addWidget(box);
    auto *synced = new QLabel(finnish
            ? QStringLiteral(
                "Synkronoimme: unta (yöt, unenvaiheet, uni- ja valmiuspisteet, syke ja HRV unen "
                "aikana); päivittäiset aktiivisuustiivistelmät; jatkuvan sykkeen näytteet; "
                "stressiin liittyvää päivittäistä dataa; hyvinvointitietoja kuten "
                "kardiovaskulaarinen ikä, SpO₂ ja VO₂ max saatavuuden mukaan; sekä Ouraan "
                "tekemäsi tunnisteet (tagit).")
            : QStringLiteral(
                "We synchronize: sleep (nights, stages, sleep and readiness scores, heart rate "
                "and HRV during sleep); daily activity summaries; continuous heart rate samples; "
                "stress-related daily data; wellness metrics such as cardiovascular age, SpO₂, "
                "and VO₂ max when available; and tags you created in Oura."),
        section);
    synced->setObjectName(QStringLiteral("oura_data_synced"));
    synced->setWordWrap(true);
    synced->setStyleSheet(QStringLiteral("font-size: 12px;"));
    column->addWidget(synced);
    return section;
}

} // namespace velmora
