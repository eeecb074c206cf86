/*
 * Stores bytes as files/folderName/fileName under the data directory, replacing an earlier file of
 * that name only once the new content is completely written.
 */
#include "stores/samples/save_velmora_file.h"

#include <QDir>
#include <QSaveFile>

namespace velmora {
namespace {

bool isPlainName(const QString &name)
{
    // The dot names are compared whole, so "a..b" passes while ".." and "x/y" are refused; a
    // backslash is refused on every platform.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0));
}

} // namespace

VoidResult saveVelmoraFile(const QString &dataDirectory, const QString &fileName,
    const QByteArray &bytes, const QString &folderName)
{
    if (!isPlainName(fileName) || !isPlainName(folderName))
        return Failure(QStringLiteral("Refusing file name outside the files folder: %1/%2")
                           .arg(folderName, fileName),
            FailureKind::validation);
    const QString folder = QDir(dataDirectory).filePath(QStringLiteral("files/") + folderName);
    // mkpath also succeeds when the folder already exists, so later saves into it pass.
    if (!QDir().mkpath(folder))
        return Failure(QStringLiteral("Cannot create folder ") + folder, FailureKind::io);
    QSaveFile file(QDir(folder).filePath(fileName));
    // A failed open or short write skips commit(), and QSaveFile then discards its temporary file,
    // leaving the previous one untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Failure(QStringLiteral("Cannot write ") + file.fileName() + QStringLiteral(": ")
                + file.errorString(),
            FailureKind::io);
    return {};
}

} // namespace velmora
