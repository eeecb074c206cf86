#pragma once

#include "core/foundation/types/result.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace velmora {

enum class ExpressionNodeKind : uint8_t {
    number,
    variable,
    addition,
    subtraction,
    multiplication,
    division,
    power,
    negation,
    modulo,
};

/// One node of a parsed expression. Nodes sit in post-order in their tree, so a walk needs no
/// recursion however long the expression is.
struct ExpressionNode
{
    ExpressionNodeKind kind = ExpressionNodeKind::number;
    double number = 0;
    QString variableName;
    int variableIndex = -1; // into ParsedExpression::variables()
};

/// An expression parsed once and evaluated any number of times.
class ParsedExpression
{
public:
    /// Distinct variable names in order of first appearance.
    const QStringList &variables() const { return m_variables; }
    /// Every node in post-order: operands before the operator that takes them.
    void visit(const std::function<void(const ExpressionNode &)> &visitor) const;
    /// Evaluates with one value per name of variables(), in that order.
    double evaluate(const std::vector<double> &values) const;
    /// Fails with "Variable <name> not provided." for a name missing from the map.
    Result<double> evaluate(const QHash<QString, double> &variables) const;

private:
    friend class CustomMetricEvaluator;
    std::vector<ExpressionNode> m_nodes;
    QStringList m_variables;
};

/// Arithmetic expressions over metric variables: numbers, variables (custom.hr_tss,
/// sleep.stage2), + - * / ^, prefix minus and postfix "%" (the fractional part), with
/// parentheses. Stateless and thread-safe.
class CustomMetricEvaluator
{
public:
    /// Fails with "Invalid expression: <what was expected>".
    Result<ParsedExpression> parse(const QString &expression) const;
    /// Parses and evaluates; evaluation failures read "Error evaluating expression: <error>".
    Result<double> evaluate(
        const QString &expression, const QHash<QString, double> &variables) const;
    Result<QStringList> extractVariables(const QString &expression) const;

    /// Deeper parentheses or exponent chains are refused, so that no text overflows the stack.
    static constexpr int kMaxNesting = 256;
};

} // namespace velmora
