#pragma once

#include <QDir>
#include <QString>

namespace velmora::test {

/// The folder for one area's pictures of a test: "<VELMORA_TEST_GRABS or the temporary folder's
/// velmora-test-grabs>/<area>", made when missing.
inline QString grabFolder(const QString &area)
{
    QString root = qEnvironmentVariable("VELMORA_TEST_GRABS");
    if (root.isEmpty())
        root = QDir::temp().filePath(QStringLiteral("velmora-test-grabs"));
    const QString folder = QDir(root).filePath(area);
    QDir().mkpath(folder);
    return folder;
}

} // namespace velmora::test
