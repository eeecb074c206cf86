#pragma once

#include <QString>

#include <exception>
#include <utility>

namespace velmora {

/// The process's last line of defence: an error that escapes any work (event handlers, queued
/// calls, background results) is logged as "Uncaught zone error: type=<type>, message=<error>"
/// at error level and swallowed, so the application keeps running.
class ErrorGuard
{
public:
    /// Logs the error held by error. Call it from a catch block or with a stored exception.
    static void reportUncaught(std::exception_ptr error);

    /// Runs work; an exception escaping it is reported and fallback is returned instead.
    template<typename F, typename R = decltype(std::declval<F>()())>
    static R run(F &&work, R fallback = R())
    {
        try {
            return work();
        } catch (...) {
            reportUncaught(std::current_exception());
            return fallback;
        }
    }

    /// Runs work that returns nothing; an escaping exception is reported.
    template<typename F> static void runVoid(F &&work)
    {
        try {
            work();
        } catch (...) {
            reportUncaught(std::current_exception());
        }
    }

    /// The runtime type name of the error ("std::runtime_error") and its text.
    static QString typeName(std::exception_ptr error);
    static QString message(std::exception_ptr error);
};

} // namespace velmora
