#pragma once

#include "features/planning/json_record_file.h"
#include "features/planning/workout_template.h"

#include <optional>
#include <vector>

namespace velmora {

/// The user's workout templates. Synchronous and thread-safe: call it from workers.
class AbstractTrainingSessionTemplateRepository
{
public:
    virtual ~AbstractTrainingSessionTemplateRepository() = default;
    /// File order; an unreadable file gives an empty list.
    virtual std::vector<TrainingSessionTemplate> getTemplates() = 0;
    /// An empty id gets a new UUID and createdDate now; a stored id replaces that record.
    virtual VoidResult saveTemplate(const TrainingSessionTemplate &t) = 0;
    /// Sets modifiedDate now and moves the record to the end. The Garmin workout id stays the
    /// stored one: only setGarminWorkoutId changes it.
    virtual VoidResult updateTemplate(const TrainingSessionTemplate &t) = 0;
    /// Stores the Garmin workout id on the stored template in one step; false when it is gone.
    virtual Result<bool> setGarminWorkoutId(const QString &templateId, const QString &workoutId)
    {
        for (TrainingSessionTemplate t : getTemplates())
            if (t.id == templateId) {
                t.garminWorkoutId = workoutId;
                if (VoidResult done = updateTemplate(t); !done)
                    return done.error();
                return true;
            }
        return false;
    }
    /// The saves and updates in their order as one write, published once: all or none. An
    /// empty list writes nothing.
    virtual VoidResult saveTemplates(
        const std::vector<RecordWrite<TrainingSessionTemplate>> &writes)
        = 0;
    virtual VoidResult deleteTemplate(const QString &id) = 0;
    virtual std::optional<TrainingSessionTemplate> getTemplateByIntegrationId(
        const QString &externalId, const QString &source)
        = 0;
    virtual int subscribe(RecordListListener<TrainingSessionTemplate> listener) = 0;
    virtual void unsubscribe(int id) = 0;
};

/// The templates as one compact JSON array in "<settings
/// directory>/training_session_templates.json".
class FileTrainingSessionTemplateRepository final : public AbstractTrainingSessionTemplateRepository
{
public:
    explicit FileTrainingSessionTemplateRepository(QString settingsDirectory,
        Logger &logger = getLogger("templates"), JsonArrayFile::KeepAside keepAside = {});

    static constexpr const char *kFileName = "training_session_templates.json";
    QString filePath() const { return m_file.file().path(); }

    std::vector<TrainingSessionTemplate> getTemplates() override;
    VoidResult saveTemplate(const TrainingSessionTemplate &t) override;
    VoidResult updateTemplate(const TrainingSessionTemplate &t) override;
    Result<bool> setGarminWorkoutId(const QString &templateId, const QString &workoutId) override;
    VoidResult saveTemplates(
        const std::vector<RecordWrite<TrainingSessionTemplate>> &writes) override;
    VoidResult deleteTemplate(const QString &id) override;
    std::optional<TrainingSessionTemplate> getTemplateByIntegrationId(
        const QString &externalId, const QString &source) override;
    int subscribe(RecordListListener<TrainingSessionTemplate> listener) override;
    void unsubscribe(int id) override;

private:
    JsonRecordFile<TrainingSessionTemplate> m_file;
};

} // namespace velmora
