#pragma once

#include "core/foundation/types/failure_kind.h"

#include <QString>

#include <type_traits>
#include <utility>
#include <variant>

namespace velmora {

/// The failure arm of a Result: a kind (for callers that branch on it), the peer's own code when a
/// peer sent one, and a message for people.
struct Failure
{
    QString message;
    FailureKind kind = FailureKind::none;
    QString code;

    Failure() = default;
    Failure(QString msg, FailureKind k = FailureKind::none, QString c = {})
        : message(std::move(msg)), kind(k), code(std::move(c))
    {
    }
    bool is(FailureKind k) const { return kind == k; }
    /// The peer's code when there is one, else the kind's name: what logs and "kind: message" show.
    QString kindText() const { return code.isEmpty() ? failureKindName(kind) : code; }
};

/// Success or failure, for every use case and repository that reports an outcome without throwing.
template<typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_data(std::in_place_index<0>, std::move(value)) { }
    Result(Failure failure) : m_data(std::in_place_index<1>, std::move(failure)) { }

    static Result success(T value) { return Result(std::move(value)); }
    static Result failure(QString message, FailureKind kind = FailureKind::none, QString code = {})
    {
        return Result(Failure(std::move(message), kind, std::move(code)));
    }

    bool isSuccess() const { return m_data.index() == 0; }
    bool isFailure() const { return m_data.index() == 1; }
    explicit operator bool() const { return isSuccess(); }

    const T &value() const & { return std::get<0>(m_data); }
    T &value() & { return std::get<0>(m_data); }
    T &&value() && { return std::get<0>(std::move(m_data)); }
    T valueOr(T fallback) const { return isSuccess() ? value() : std::move(fallback); }
    const Failure &error() const { return std::get<1>(m_data); }

    /// Calls exactly one of the two and returns what it returns.
    template<typename S, typename F> auto when(S &&onSuccess, F &&onFailure) const
    {
        return isSuccess() ? onSuccess(value()) : onFailure(error());
    }

private:
    std::variant<T, Failure> m_data;
};

/// A result without a value.
template<> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : m_failed(true), m_failure(std::move(failure)) { }

    static Result success() { return Result(); }
    static Result failure(QString message, FailureKind kind = FailureKind::none, QString code = {})
    {
        return Result(Failure(std::move(message), kind, std::move(code)));
    }

    bool isSuccess() const { return !m_failed; }
    bool isFailure() const { return m_failed; }
    explicit operator bool() const { return isSuccess(); }
    const Failure &error() const { return m_failure; }

    template<typename S, typename F> auto when(S &&onSuccess, F &&onFailure) const
    {
        return isSuccess() ? onSuccess() : onFailure(error());
    }

private:
    bool m_failed = false;
    Failure m_failure;
};

using VoidResult = Result<void>;

} // namespace velmora
