#include "core/foundation/utils/enum_parsing.h"

namespace velmora::enum_detail {

int tolerantIndex(const QString &text, const char *typeName, std::span<const char *const> names)
{
    const QString prefix = QString::fromLatin1(typeName) + QLatin1Char('.');
    if (text.startsWith(prefix)) {
        int index = exactIndex(QStringView(text).mid(prefix.size()), names);
        if (index >= 0)
            return index;
    }
    // The part after the last dot also accepts foreign or older qualifiers ("Old.bar").
    qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    return exactIndex(dot < 0 ? QStringView(text) : QStringView(text).mid(dot + 1), names);
}

int exactIndex(QStringView text, std::span<const char *const> names)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (text == QLatin1String(names[i]))
            return int(i);
    return -1;
}

} // namespace velmora::enum_detail
