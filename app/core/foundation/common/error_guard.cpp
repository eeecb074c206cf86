/*
 * Turns a stored exception of unknown type into a type name and a text, and logs both. typeName
 * and message each unwrap the pointer, then rethrow it so that catch clauses sort it by type.
 * reportUncaught calls both and lets nothing escape.
 */
#include "core/foundation/common/error_guard.h"

#include "core/foundation/logger.h"

#include <QException>

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

namespace velmora {
namespace {

QString demangle(const char *mangled)
{
    // The demangler returns a malloc'd buffer, hence std::free, which accepts the null of a failed
    // call. "St13runtime_error" becomes "std::runtime_error"; on failure the mangled name is used.
    int status = 0;
    char *plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && plain ? plain : mangled);
    std::free(plain);
    return name;
}

// The dynamic type of whatever the pointer holds; works for non-std exceptions too.
QString currentExceptionTypeName()
{
    // Needs an active catch block; elsewhere there is no current exception and the answer is
    // "unknown".
    const std::type_info *type = abi::__cxa_current_exception_type();
    return type ? demangle(type->name()) : QStringLiteral("unknown");
}

// Background work wraps what it throws; report the error inside, not the wrapper.
std::exception_ptr unwrap(std::exception_ptr error)
{
    // Opens at most four layers: a std::runtime_error inside two wrappers is returned on the third
    // pass. A wrapper that holds nothing is itself the error reported.
    for (int depth = 0; error && depth < 4; ++depth) {
        try {
            std::rethrow_exception(error);
        } catch (const QUnhandledException &wrapper) {
            if (!wrapper.exception())
                return error;
            error = wrapper.exception();
        } catch (...) {
            return error;
        }
    }
    return error;
}

} // namespace

QString ErrorGuard::typeName(std::exception_ptr error)
{
    error = unwrap(error);
    if (!error)
        return QStringLiteral("null");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        // std::exception is polymorphic, so typeid on the reference gives the type thrown, not the
        // base caught.
        return demangle(typeid(e).name());
    } catch (...) {
        return currentExceptionTypeName();
    }
}

QString ErrorGuard::message(std::exception_ptr error)
{
    error = unwrap(error);
    if (!error)
        return QStringLiteral("null");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (const QString &text) {
        return text;
    } catch (const char *text) {
        return QString::fromUtf8(text);
    } catch (int code) {
        return QString::number(code);
    } catch (...) {
        return QStringLiteral("Instance of '%1'").arg(currentExceptionTypeName());
    }
}

void ErrorGuard::reportUncaught(std::exception_ptr error)
{
    // The guard must never throw itself: it runs where nothing else would catch.
    try {
        const QString type = typeName(error);
        const QString text = message(error);
        getLogger().error(
            QStringLiteral("Uncaught zone error: type=%1, message=%2").arg(type, text), text);
    } catch (...) {
    }
}

} // namespace velmora
