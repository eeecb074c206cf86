/*
 * Checks ids against a fixed ASCII list, so accented letters and non-Latin digits are refused
 * along with dots and slashes.
 */
#include "features/agent/data/conversation_id.h"

namespace velmora {

bool isValidConversationId(QStringView id)
{
    // 64 characters pass, 65 do not.
    if (id.isEmpty() || id.size() > 64)
        return false;
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
            || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace velmora
