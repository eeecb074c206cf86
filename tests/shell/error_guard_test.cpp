/*
 * Throws errors of several kinds through ErrorGuard and checks what reaches the log and what comes
 * back to the caller. The log capture fixture collects the lines, and loggedLines() returns them
 * once the guarded calls are over. One test covers the text of each error, one the fallback value
 * and one an error that crosses from a worker thread.
 */
#include "core/foundation/common/error_guard.h"
#include "shell_log_capture.h"

#include <QException>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmora {
namespace {

struct StoreUnavailable : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
// Has no base class and no text, so its log message falls back to "Instance of" and the type name.
struct NotAnException
{
};

class ErrorGuardTest : public test::LogCaptureTest
{
};

TEST_F(ErrorGuardTest, escaping_errors_are_logged_with_their_runtime_type_and_text)
{
    struct Case
    {
        std::function<void()> work;
        QString logged;
    };
    const Case cases[] = {
        {[] { throw std::runtime_error("boom"); },
            "Uncaught zone error: type=std::runtime_error, message=boom"},
        {[] { throw StoreUnavailable("database closed"); },
            "Uncaught zone error: type=velmora::(anonymous namespace)::StoreUnavailable, "
            "message=database closed"},
        {[] { throw std::out_of_range("index 3"); },
            "Uncaught zone error: type=std::out_of_range, message=index 3"},
        {[] { throw 42; }, "Uncaught zone error: type=int, message=42"},
        {[] { throw NotAnException(); },
            "Uncaught zone error: type=velmora::(anonymous namespace)::NotAnException, message="
            "Instance of 'velmora::(anonymous namespace)::NotAnException'"},
    };
    // An error that got past the guard would end this loop and fail the test. Each case adds one
    // line, so line i belongs to case i.
    for (const Case &c : cases)
        ErrorGuard::runVoid(c.work);
    const QStringList lines = loggedLines();
    // Asserted, because the loop below indexes lines by case number.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(lines[i].contains(" ERROR ")) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].contains("[E] " + cases[i].logged)) << lines[i].toStdString();
    }
}

TEST_F(ErrorGuardTest, run_returns_the_fallback_after_an_escaping_error)
{
    // The return type is spelled out because a lambda that only throws would be deduced as void,
    // which does not match the int fallback.
    EXPECT_EQ(ErrorGuard::run([]() -> int { throw std::runtime_error("x"); }, -1), -1);
    EXPECT_EQ(ErrorGuard::run([] { return 3; }, -1), 3);
}

TEST_F(ErrorGuardTest, background_failures_are_reported_as_the_error_thrown_inside)
{
    // StoreUnavailable does not derive from QException, yet the log must name it and not a Qt
    // wrapper.
    QFuture<int> future = QtConcurrent::run([]() -> int { throw StoreUnavailable("worker"); });
    // Waiting on the future rethrows what the worker threw.
    ErrorGuard::runVoid([&] { future.waitForFinished(); });
    const QStringList lines = loggedLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(
        lines[0].contains("type=velmora::(anonymous namespace)::StoreUnavailable, message=worker"))
        << lines[0].toStdString();
}

} // namespace
} // namespace velmora
