#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmora {

enum class SleepMetricValueType { stringType, intType, doubleType, dateTimeType, boolType };

/// How one sleep metric field of one source is read.
struct SleepMetricDefinition
{
    QString fieldName;
    std::optional<QString> columnName;
    SleepMetricValueType valueType = SleepMetricValueType::intType;
    QStringList aliases;
    bool isComputed = false;
};

const std::vector<SleepMetricDefinition> &appleHealthSleepMetricDefinitions();
const std::vector<SleepMetricDefinition> &polarSleepMetricDefinitions();
const std::vector<SleepMetricDefinition> &ouraSleepMetricDefinitions();
/// Fields derived from a night's start and end.
const std::vector<SleepMetricDefinition> &computedSleepMetricDefinitions();

/// Each definition under its name and aliases; a later one replaces an earlier one.
QHash<QString, SleepMetricDefinition> buildSleepMetricDefinitionLookup(
    const std::vector<SleepMetricDefinition> &definitions);
/// Column -> the canonical names read from it, in list order.
QHash<QString, QStringList> buildSleepColumnToCanonicalFieldMap(
    const std::vector<SleepMetricDefinition> &definitions);
const QHash<QString, QStringList> &appleHealthSleepColumnToVariableMap();
const QHash<QString, QStringList> &polarSleepColumnToVariableMap();
const QHash<QString, QStringList> &ouraSleepColumnToVariableMap();

/// Which columns a source query reads and how, and which fields were asked for.
struct SleepQuerySelection
{
    QStringList selectedColumns;
    QHash<QString, SleepMetricValueType> columnTypes;
    QStringList requestedFields;
};

SleepQuerySelection buildSleepQuerySelection(
    const QHash<QString, SleepMetricValueType> &baseColumnTypes, const QStringList &baseColumns,
    const std::vector<SleepMetricDefinition> &definitions,
    const std::optional<QStringList> &requestedFields);

} // namespace velmora
