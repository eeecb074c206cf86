/*
 * Turns an arithmetic expression into a flat list of nodes and computes its value with a stack.
 * The parse runs a PEGTL grammar over the UTF-8 text: actions append a node after the nodes of its
 * operands, while the control hooks add prefix minuses and bound the nesting. The resulting
 * ParsedExpression holds the nodes and the distinct variable names, whose positions are the
 * indices carried by the variable nodes. Evaluation by name first lines the values up with those
 * positions, then runs the positional overload. The build state is local to one parse.
 */
#include "features/custom_metrics/custom_metric_evaluator.h"

#include "core/foundation/l10n/texts/custom_metrics_texts.h"

#include <tao/pegtl.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace velmora {

namespace {

namespace pegtl = tao::pegtl;

// The white space of the expression language, beyond ASCII the Unicode space characters.
struct ws : pegtl::sor<pegtl::utf8::range<0x09, 0x0D>,
                pegtl::utf8::one<0x20, 0x85, 0xA0, 0x1680, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
                    0xFEFF>,
                pegtl::utf8::range<0x2000, 0x200A>>
{
};
// Tokens consume the white space after them, so only the start of the input needs a skip of its
// own, which grammar supplies.
struct skip : pegtl::star<ws>
{
};
template<char C> struct tok : pegtl::seq<pegtl::one<C>, skip>
{
};

struct word : pegtl::ranges<'a', 'z', 'A', 'Z', '0', '9', '_', '_'>
{
};
// A dot counts only with digits after it: "1." matches as 1 and leaves the dot, which then fails
// the end-of-input check. There is no sign or exponent form.
struct number_text
    : pegtl::seq<pegtl::plus<pegtl::digit>, pegtl::opt<pegtl::one<'.'>, pegtl::plus<pegtl::digit>>>
{
};
// Starts with an ASCII letter, and no dotted part may be empty: "sleep.stage2" matches whole, but
// of "a..b" only "a" does.
struct variable_text
    : pegtl::seq<pegtl::alpha, pegtl::star<word>, pegtl::star<pegtl::one<'.'>, pegtl::plus<word>>>
{
};
struct number : pegtl::seq<number_text, skip>
{
};
struct variable : pegtl::seq<variable_text, skip>
{
};

struct expression;
struct close_paren : tok<')'>
{
};
// A level of nesting: the inside of parentheses and the exponent of a power.
struct nested_expression : pegtl::seq<expression>
{
};
// Once the inside has matched, a missing ")" is raised as an error instead of being backtracked
// over.
struct parenthesised : pegtl::seq<tok<'('>, nested_expression, pegtl::must<close_paren>>
{
};
struct primary : pegtl::sor<number, variable, parenthesised>
{
};
// A type of its own, so that its action counts prefix minuses and not the tok<'-'> inside
// minus_term.
struct minus_sign : tok<'-'>
{
};
struct prefixed : pegtl::seq<pegtl::star<minus_sign>, primary>
{
};
struct percent : tok<'%'>
{
};
// Percent takes one operand and binds tighter than power: "2^2.5%" is 2^0.5, and "10%3" is refused
// at the 3.
struct postfixed : pegtl::seq<prefixed, pegtl::star<percent>>
{
};
struct power;
struct nested_power : pegtl::seq<power>
{
};
// The exponent is itself a power, so chains group from the right: 2^3^2 is 2^9 = 512.
struct power : pegtl::seq<postfixed, pegtl::opt<tok<'^'>, nested_power>>
{
};
struct times : pegtl::seq<tok<'*'>, power>
{
};
struct divided : pegtl::seq<tok<'/'>, power>
{
};
struct product : pegtl::seq<power, pegtl::star<pegtl::sor<times, divided>>>
{
};
struct plus_term : pegtl::seq<tok<'+'>, product>
{
};
struct minus_term : pegtl::seq<tok<'-'>, product>
{
};
// Repetition groups from the left and adds no parser recursion: "10-4-3" becomes 10 4 - 3 -, which
// is 3.
struct expression : pegtl::seq<product, pegtl::star<pegtl::sor<plus_term, minus_term>>>
{
};
struct end_of_input : pegtl::eof
{
};
struct grammar : pegtl::seq<skip, expression, pegtl::must<end_of_input>>
{
};

// PEGTL does not undo actions when it backtracks. The lists stay correct because a rule that has
// appended nodes either succeeds or ends in a thrown error; a tail such as "*" without an operand
// fails before it adds a node.
struct BuildState
{
    std::vector<ExpressionNode> nodes;
    QStringList variables;
    // A stack, since parentheses open new primaries: in "-(-a)" the outer count waits while the
    // inner one is used.
    std::vector<int> pendingNegations; // minus signs met before each primary being parsed
    int depth = 0;
};

template<typename Rule> struct action : pegtl::nothing<Rule>
{
};
void push(BuildState &s, ExpressionNodeKind kind)
{
    ExpressionNode node;
    node.kind = kind;
    s.nodes.push_back(std::move(node));
}
template<> struct action<number_text>
{
    template<typename Input> static void apply(const Input &in, BuildState &s)
    {
        ExpressionNode node;
        node.kind = ExpressionNodeKind::number;
        // A number past the largest double is an error of the expression, not an exception.
        const std::string text = in.string();
        // strtod does not clear errno itself. It sees only the matched digits, so for "1e5" it
        // reads 1 and the rest is refused later.
        errno = 0;
        node.number = std::strtod(text.c_str(), nullptr);
        // ERANGE can also mean underflow. The infinity test lets a tiny number through and refuses
        // 1 followed by 309 zeros.
        if (errno == ERANGE && std::isinf(node.number))
            throw pegtl::parse_error("number out of range", in);
        s.nodes.push_back(std::move(node));
    }
};
template<> struct action<variable_text>
{
    template<typename Input> static void apply(const Input &in, BuildState &s)
    {
        ExpressionNode node;
        node.kind = ExpressionNodeKind::variable;
        node.variableName = QString::fromStdString(in.string());
        // A repeated name reuses its index: "a+b*a" gives the variables a, b and the indices 0, 1,
        // 0.
        node.variableIndex = int(s.variables.indexOf(node.variableName));
        if (node.variableIndex < 0) {
            node.variableIndex = int(s.variables.size());
            s.variables << node.variableName;
        }
        s.nodes.push_back(std::move(node));
    }
};
template<> struct action<minus_sign>
{
    template<typename Input> static void apply(const Input &, BuildState &s)
    {
        ++s.pendingNegations.back();
    }
};
template<> struct action<percent>
{
    template<typename Input> static void apply(const Input &, BuildState &s)
    {
        push(s, ExpressionNodeKind::modulo);
    }
};
// Runs once the exponent has matched, so "2^3" becomes 2 3 power. The binary operators below rely
// on the same order.
template<> struct action<nested_power>
{
    template<typename Input> static void apply(const Input &, BuildState &s)
    {
        push(s, ExpressionNodeKind::power);
    }
};
template<> struct action<times>
{
    template<typename Input> static void apply(const Input &, BuildState &s)
    {
        push(s, ExpressionNodeKind::multiplication);
    }
};
template<> struct action<divided>
{
    template<typename Input> static void apply(const Input &, BuildState &s)
    {
        push(s, ExpressionNodeKind::division);
    }
};
template<> struct action<plus_term>
{
    template<typename Input> static void apply(const Input &, BuildState &s)
    {
        push(s, ExpressionNodeKind::addition);
    }
};
template<> struct action<minus_term>
{
    template<typename Input> static void apply(const Input &, BuildState &s)
    {
        push(s, ExpressionNodeKind::subtraction);
    }
};

// start runs before a rule is tried and is followed by success or failure unless an error is
// thrown. This keeps depth and pendingNegations balanced; after a throw the whole state is
// dropped.
template<typename Rule> struct control : pegtl::normal<Rule>
{
    // parse compares these texts with the English catalogue entries, so both must change together
    // for the translation to be found.
    template<typename Input, typename... States>
    [[noreturn]] static void raise(const Input &in, States &&...)
    {
        if constexpr (std::is_same_v<Rule, end_of_input>)
            throw pegtl::parse_error("end of input expected", in);
        else if constexpr (std::is_same_v<Rule, close_paren>)
            throw pegtl::parse_error("\")\" expected", in);
        else
            throw pegtl::parse_error("unexpected text", in);
    }

    template<typename Input> static void start(const Input &in, BuildState &s)
    {
        // Checked before descending: 256 open levels pass and the 257th throws. Exponents stay
        // open along a chain, so 2^3^2 holds two levels at once.
        if constexpr (std::is_same_v<Rule, nested_expression> || std::is_same_v<Rule, nested_power>)
            if (++s.depth > CustomMetricEvaluator::kMaxNesting)
                throw pegtl::parse_error("nesting too deep", in);
        if constexpr (std::is_same_v<Rule, prefixed>)
            s.pendingNegations.push_back(0);
    }
    template<typename Input> static void success(const Input &, BuildState &s)
    {
        if constexpr (std::is_same_v<Rule, nested_expression> || std::is_same_v<Rule, nested_power>)
            --s.depth;
        if constexpr (std::is_same_v<Rule, prefixed>) {
            // Prefix minus binds tighter than power and percent: -2^2 is (-2)^2.
            for (int k = s.pendingNegations.back(); k > 0; --k)
                push(s, ExpressionNodeKind::negation);
            s.pendingNegations.pop_back();
        }
    }
    template<typename Input> static void failure(const Input &, BuildState &s)
    {
        if constexpr (std::is_same_v<Rule, nested_expression> || std::is_same_v<Rule, nested_power>)
            --s.depth;
        if constexpr (std::is_same_v<Rule, prefixed>)
            s.pendingNegations.pop_back();
    }
};

// For -2.25, fmod gives -0.25 and adding 1 gives 0.75. The last step turns a negative zero, as
// from -3, into plain zero.
double fractionalPart(double x)
{
    if (!std::isfinite(x))
        return std::nan("");
    double r = std::fmod(x, 1.0);
    if (r < 0)
        r += 1.0;
    return r == 0 ? 0.0 : r;
}

} // namespace

void ParsedExpression::visit(const std::function<void(const ExpressionNode &)> &visitor) const
{
    for (const ExpressionNode &node : m_nodes)
        visitor(node);
}

// Needs a value for each entry of variables(), because the index is not checked. For "2+3*4" the
// stack goes 2 3 4, then 2 12, then 14. A default-constructed expression has no nodes and gives 0.
double ParsedExpression::evaluate(const std::vector<double> &values) const
{
    std::vector<double> stack;
    stack.reserve(m_nodes.size());
    for (const ExpressionNode &node : m_nodes) {
        switch (node.kind) {
        case ExpressionNodeKind::number:
            stack.push_back(node.number);
            break;
        case ExpressionNodeKind::variable:
            stack.push_back(values[size_t(node.variableIndex)]);
            break;
        case ExpressionNodeKind::negation:
            stack.back() = -stack.back();
            break;
        case ExpressionNodeKind::modulo:
            stack.back() = fractionalPart(stack.back());
            break;
        default: {
            // The right operand is on top, having been pushed last. It is copied before the pop,
            // and the left slot then receives the result.
            const double right = stack.back();
            stack.pop_back();
            double &left = stack.back();
            switch (node.kind) {
            case ExpressionNodeKind::addition:
                left = left + right;
                break;
            case ExpressionNodeKind::subtraction:
                left = left - right;
                break;
            case ExpressionNodeKind::multiplication:
                left = left * right;
                break;
            case ExpressionNodeKind::division:
                left = left / right;
                break;
            // Power is the one kind left at this point.
            default:
                left = std::pow(left, right);
            }
        }
        }
    }
    return stack.empty() ? 0.0 : stack.back();
}

// Stops at the first name missing from the map; extra entries in the map are ignored.
Result<double> ParsedExpression::evaluate(const QHash<QString, double> &variables) const
{
    std::vector<double> values;
    values.reserve(size_t(m_variables.size()));
    for (const QString &name : m_variables) {
        const auto it = variables.constFind(name);
        if (it == variables.cend())
            return Failure(
                QStringLiteral("Variable %1 not provided.").arg(name), FailureKind::format);
        values.push_back(*it);
    }
    return evaluate(values);
}

// A local failure means no operand was found at the start, as with an empty text. "2+" instead
// backtracks to the 2 and fails the end-of-input check at the "+".
Result<ParsedExpression> CustomMetricEvaluator::parse(const QString &expression) const
{
    const std::string text = expression.toStdString();
    BuildState state;
    try {
        pegtl::memory_input in(text, "expression");
        if (!pegtl::parse<grammar, action, control>(in, state))
            return Failure(
                tx(l10n::cmExprInvalid).arg(tx(l10n::cmExprOperandExpected)), FailureKind::format);
    } catch (const pegtl::parse_error &e) {
        // The grammar raises its catalogue text's English form; the user reads it in the
        // interface's language.
        const QString reason = QString::fromUtf8(e.message().data(), qsizetype(e.message().size()));
        QString shown = reason;
        for (const LocalizedText *text : {&l10n::cmExprEndExpected, &l10n::cmExprCloseExpected,
                 &l10n::cmExprUnexpected, &l10n::cmExprTooDeep, &l10n::cmExprOutOfRange})
            if (reason == QString::fromUtf16(text->en))
                shown = tx(*text);
        return Failure(tx(l10n::cmExprInvalid).arg(shown), FailureKind::format);
    }
    ParsedExpression parsed;
    parsed.m_nodes = std::move(state.nodes);
    parsed.m_variables = std::move(state.variables);
    return parsed;
}

// Parse errors pass through unchanged, as they already carry their full text; only evaluation
// errors are wrapped.
Result<double> CustomMetricEvaluator::evaluate(
    const QString &expression, const QHash<QString, double> &variables) const
{
    auto parsed = parse(expression);
    if (!parsed)
        return parsed.error();
    auto value = parsed.value().evaluate(variables);
    if (!value)
        return Failure(
            tx(l10n::cmExprEvaluationFailed).arg(value.error().message), FailureKind::format);
    return value;
}

Result<QStringList> CustomMetricEvaluator::extractVariables(const QString &expression) const
{
    auto parsed = parse(expression);
    if (!parsed)
        return parsed.error();
    return parsed.value().variables();
}

} // namespace velmora
