/*
 * Reads an export file as raw bytes or as UTF-8 text; the text read is built on the virtual
 * readAsBytes, so every kind of file shares one decoding and passes on its own read failures.
 */
#include "features/integrations/garmin/history_file_parsing/garmin_file.h"

#include "core/foundation/utils/capped_file_reader.h"

#include <QStringDecoder>

namespace velmora {

Result<QString> GarminFile::readAsString() const
{
    auto bytes = readAsBytes();
    if (bytes.isFailure())
        return bytes.error();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes.value());
    // The error state is complete only once the decoded result has been turned into the QString
    // above, so this check must come after it.
    if (decoder.hasError())
        return Failure(QStringLiteral("the file is not UTF-8 text"), FailureKind::format);
    return text;
}

namespace {

class IoGarminFile final : public GarminFile
{
public:
    explicit IoGarminFile(QString path) : m_path(std::move(path)) { }
    QString path() const override { return m_path; }
    Result<QByteArray> readAsBytes() const override { return readRegularFileCapped(m_path); }

private:
    QString m_path;
};

} // namespace

std::shared_ptr<GarminFile> createGarminFileImpl(const QString &path)
{
    return std::make_shared<IoGarminFile>(path);
}

} // namespace velmora
