#include "core/foundation/common/soft_assert.h"

#include "core/foundation/logger.h"

#include <QString>

namespace velmora {

void reportSoftAssert(const char *condition, const char *file, int line)
{
    // The build's absolute path says nothing to whoever reads the log; the tree's path does.
    QString place = QString::fromLocal8Bit(file);
    const qsizetype tree = place.lastIndexOf(QStringLiteral("/app/"));
    if (tree >= 0)
        place = place.mid(tree + 1);
    getLogger("assert").error(QStringLiteral("Soft assert failed: \"%1\" at %2:%3")
                                  .arg(QString::fromLatin1(condition), place)
                                  .arg(line));
}

} // namespace velmora
