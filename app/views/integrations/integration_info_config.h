// What an integration page shows: its texts, its metric types, its extra sections and its
// history import.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace velmora {

/// The texts of the connection section's information box.
struct ConnectionInfo
{
    QString nativeFlowText;
    std::optional<QString> webFallbackText;
};

/// How a service's data export is imported.
struct HistoricalImportConfig
{
    QString title;
    QString description;
    QUrl instructionsUrl;
    QString linkText;
    QStringList steps;
};

/// The description of one integration page.
class IntegrationInfoConfig
{
public:
    /// Builds one extra section under the parent; called on every build of the page.
    using SectionBuilder = std::function<QWidget *(QWidget *parent)>;

    QString title;
    QString integrationKey;
    QStringList metricTypes;
    std::vector<SectionBuilder> extraSections;
    ConnectionInfo connection;
    std::optional<HistoricalImportConfig> historicalImport;
};

class GarminIntegrationInfoConfig : public IntegrationInfoConfig
{
public:
    GarminIntegrationInfoConfig();
};

class PolarIntegrationInfoConfig : public IntegrationInfoConfig
{
public:
    PolarIntegrationInfoConfig();
};

class IntervalsIntegrationInfoConfig : public IntegrationInfoConfig
{
public:
    IntervalsIntegrationInfoConfig();
};

/// The Oura page's configuration, its data section in the interface's language.
IntegrationInfoConfig ouraIntegrationInfoConfig();

/// The catalogue's variables, in catalogue order, of the entries that the integration supports.
QStringList metricTypesSupportedBy(const QString &integrationKey);

/// The Oura page's one extra section: what is read from the account, and that nothing is
/// written back.
QWidget *buildOuraDataSection(QWidget *parent, bool finnish);

/// The makers' public help pages on exporting all data.
QUrl garminExportInstructionsUrl();
QUrl polarExportInstructionsUrl();

} // namespace velmora
