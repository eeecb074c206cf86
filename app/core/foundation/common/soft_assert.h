#pragma once

#include <QtGlobal>

/// A check of interface code on its own assumptions that never takes the window down: when the
/// condition does not hold it logs an error naming the condition and its place, then runs the
/// recovery (usually `return` or `return {}`). Input from outside is never checked this way:
/// that gets a clear error for the user.
///     VELMORA_SOFT_ASSERT(index < m_rows.size(), return);
// The file's own name, not the path it was built from: nothing of the build machine's folders
// goes into the program.
#if defined(__FILE_NAME__)
#define VELMORA_SOFT_ASSERT_FILE __FILE_NAME__
#else
#define VELMORA_SOFT_ASSERT_FILE __FILE__
#endif
#define VELMORA_SOFT_ASSERT(condition, recovery)                                                   \
    if (Q_LIKELY(condition)) {                                                                     \
    } else {                                                                                       \
        ::velmora::reportSoftAssert(#condition, VELMORA_SOFT_ASSERT_FILE, __LINE__);               \
        recovery;                                                                                  \
    }                                                                                              \
    do {                                                                                           \
    } while (false)

/// The same check where carrying on is the recovery.
#define VELMORA_SOFT_CHECK(condition) VELMORA_SOFT_ASSERT(condition, (void)0)

namespace velmora {

/// Logs "Soft assert failed: \"<condition>\" at <file>:<line>" at error level on the "assert"
/// logger, with the file named from app/ on.
void reportSoftAssert(const char *condition, const char *file, int line);

} // namespace velmora
