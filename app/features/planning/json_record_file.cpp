/*
 * Reads and replaces a whole JSON array file without knowing what its elements mean. Reading
 * reports trouble inside the returned Content instead of failing, and writing takes that Content
 * back to decide whether the old file must first be moved aside. The two belong together with no
 * other write between them, which JsonRecordFile ensures by holding its mutex across both.
 */
#include "features/planning/json_record_file.h"

#include "core/foundation/types/json.h"
#include "core/foundation/types/json_file.h"

#include <QFile>
#include <QFileInfo>

namespace velmora {

JsonArrayFile::JsonArrayFile(QString path, QString label, Logger &logger, KeepAside keepAside)
    : m_path(std::move(path)), m_label(std::move(label)), m_logger(logger),
      m_keepAside(keepAside ? std::move(keepAside) : KeepAside(keepFileAside))
{
}

JsonArrayFile::Content JsonArrayFile::read() const
{
    Content content;
    const QFileInfo info(m_path);
    content.exists = info.exists();
    // A missing or zero-byte file counts as an empty list, so the next write keeps nothing aside.
    // A directory at this path goes on to the open below.
    if (!content.exists || (info.isFile() && info.size() == 0))
        return content;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        content.unreadable = true;
        content.error = file.errorString();
        return content;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty())
        return content;
    auto value = parseJson(QByteArrayView(bytes));
    if (!value || !value.value().isList()) {
        content.unreadable = true;
        content.error = value ? QStringLiteral("not an array") : value.error().message;
        return content;
    }
    content.elements = value.value().toList();
    return content;
}

VoidResult JsonArrayFile::write(const Content &before, const ValueList &elements)
{
    // JsonRecordFile also sets this mark when the array parses but one of its records does not.
    if (before.unreadable) {
        auto aside = m_keepAside(m_path);
        if (!aside) {
            return VoidResult::failure(
                QStringLiteral("The %1 file cannot be read and could not be kept aside: ")
                        .arg(m_label)
                    + aside.error().message,
                FailureKind::io);
        }
        m_logger.warning(
            QStringLiteral("Kept the unreadable %1 file aside as ").arg(m_label) + aside.value());
    }
    return writeFileAtomically(m_path, toJsonBytes(Value(elements)));
}

} // namespace velmora
