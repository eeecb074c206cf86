#pragma once

#include "core/foundation/types/value.h"
#include "features/training_queries/queries/session_column_mapping.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmora {

/// What a range query reads for its variables: whitelisted columns with their types, and which
/// sample-derived keys it computes.
struct TrainingRangePlan
{
    struct SelectedColumn
    {
        QString column;
        SessionColumnType type;
    };
    std::vector<SelectedColumn> columns; // starts with the six base columns
    bool heartRate = false;
    bool speed = false;
    bool power = false;
    bool position = false;
    bool maxPace = false;
    bool splits = false;
    /// The session's total effort as the program scored it from its samples.
    bool effort = false;
    /// Sample variable fields asked for ("hr_samples"...), returned as lists of points.
    QStringList sampleLists;
};

/// The variables that belong to the training domain ("training.x", "<integration>.training.x"
/// or a bare field): the query engine hands every domain's variables to every reader, and
/// "sleep.duration" must not select the session duration.
std::optional<QStringList> trainingDomainVariables(const std::optional<QStringList> &variables);

/// The plan of the variables; a variable outside the whitelist or the training domain selects
/// nothing.
TrainingRangePlan planTrainingRangeQuery(const std::optional<QStringList> &variables);

/// The statement text and its bound values. Column names come from the plan (the whitelist)
/// only; the range is half-open: start <= start_time < the day after end.
struct TrainingRangeStatement
{
    QString sql;
    ValueList params;
};
/// `types`: lower-case; sessions of other types are left out (none: every type).
TrainingRangeStatement trainingRangeStatement(const TrainingRangePlan &plan, const DateTime &start,
    const DateTime &end, const QStringList &integrations, const QStringList &types = {});

} // namespace velmora
