/*
 * Keeps the workout templates in one JSON file by handing each operation to the shared record-file
 * steps with m_file. What is specific to templates is the Garmin workout id: an ordinary update
 * preserves the stored one, and a separate method changes it. Readers go back to m_file for each
 * call, so this class holds no list of its own.
 */
#include "features/planning/training_session_template_repository.h"

#include "features/planning/record_store_steps.h"

namespace velmora {

FileTrainingSessionTemplateRepository::FileTrainingSessionTemplateRepository(
    QString settingsDirectory, Logger &logger, JsonArrayFile::KeepAside keepAside)
    : m_file(settingsDirectory + QLatin1Char('/') + QLatin1String(kFileName),
        QStringLiteral("training session templates"), logger, std::move(keepAside))
{
}

std::vector<TrainingSessionTemplate> FileTrainingSessionTemplateRepository::getTemplates()
{
    auto read = m_file.read();
    // The failure is only logged, so a caller can't tell an unreadable file from one without
    // templates by the result.
    if (read.content.unreadable)
        m_file.file().logger().error(
            QStringLiteral("Failed to parse training session templates JSON"), read.content.error);
    return std::move(read.records);
}

VoidResult FileTrainingSessionTemplateRepository::saveTemplate(const TrainingSessionTemplate &t)
{
    return saveIn(m_file, t);
}

VoidResult FileTrainingSessionTemplateRepository::updateTemplate(const TrainingSessionTemplate &t)
{
    // An editor's copy read before an export stored the workout id would otherwise drop it, and
    // the next export would create a second workout on Garmin Connect.
    return updateKeepingIn(
        m_file, t, [](const TrainingSessionTemplate &stored, TrainingSessionTemplate &next) {
            next.garminWorkoutId = stored.garminWorkoutId;
        });
}

Result<bool> FileTrainingSessionTemplateRepository::setGarminWorkoutId(
    const QString &templateId, const QString &workoutId)
{
    // The inherited version goes through updateTemplate, which here puts the stored id back, so
    // the new id would be lost. Changing the record directly in the file step avoids that.
    return modifyIn(m_file, templateId,
        [&workoutId](TrainingSessionTemplate &t) { t.garminWorkoutId = workoutId; });
}

VoidResult FileTrainingSessionTemplateRepository::saveTemplates(
    const std::vector<RecordWrite<TrainingSessionTemplate>> &writes)
{
    return writeAllIn(m_file, writes);
}

VoidResult FileTrainingSessionTemplateRepository::deleteTemplate(const QString &id)
{
    return deleteIn(m_file, id);
}

std::optional<TrainingSessionTemplate>
FileTrainingSessionTemplateRepository::getTemplateByIntegrationId(
    const QString &externalId, const QString &source)
{
    // Unlike getTemplates, this adds no log entry of its own when the file can't be parsed.
    return findByIntegrationId(m_file.read().records, externalId, source);
}

int FileTrainingSessionTemplateRepository::subscribe(
    RecordListListener<TrainingSessionTemplate> listener)
{
    return m_file.subscribe(std::move(listener));
}

void FileTrainingSessionTemplateRepository::unsubscribe(int id)
{
    m_file.unsubscribe(id);
}

} // namespace velmora
