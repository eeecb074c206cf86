#pragma once

#include "features/planning/planned_training_session_repository.h"
#include "features/planning/training_session_template_repository.h"

#include <memory>

namespace velmora {

/// One write of a planning store behind its log lines: the answer is the store's, a failure
/// reworded as "Failed to <verb> <record>: <error>".
template<typename Store, typename Arg> class PlanningWriteUseCase
{
public:
    using Write = VoidResult (Store::*)(const Arg &);
    struct Texts
    {
        const char *name; // "SaveTrainingSessionTemplateUseCase"
        const char *done; // "Saved template to local"
        const char *verb; // "save"
        const char *record; // "template"
    };

    PlanningWriteUseCase(std::shared_ptr<Store> store, Write write, Texts texts)
        : m_store(std::move(store)), m_write(write), m_texts(texts)
    {
    }

    /// idText is what the log lines name: the id as passed in, empty for a new record.
    VoidResult call(const Arg &arg, const QString &idText) const
    {
        Logger &log = getLogger("planning");
        const VoidResult done = ((*m_store).*m_write)(arg);
        if (!done) {
            log.error(QStringLiteral("%1: Failed to %2 %3 %4")
                          .arg(QLatin1String(m_texts.name), QLatin1String(m_texts.verb),
                              QLatin1String(m_texts.record), idText),
                done.error().message);
            return VoidResult::failure(QStringLiteral("Failed to %1 %2: %3")
                                           .arg(QLatin1String(m_texts.verb),
                                               QLatin1String(m_texts.record), done.error().message),
                done.error().kind);
        }
        log.debug(QStringLiteral("%1: %2: %3")
                      .arg(QLatin1String(m_texts.name), QLatin1String(m_texts.done), idText));
        return {};
    }

private:
    std::shared_ptr<Store> m_store;
    Write m_write;
    Texts m_texts;
};

class SaveTrainingSessionTemplateUseCase
{
public:
    explicit SaveTrainingSessionTemplateUseCase(
        std::shared_ptr<AbstractTrainingSessionTemplateRepository> store)
        : m_write(std::move(store), &AbstractTrainingSessionTemplateRepository::saveTemplate,
            {"SaveTrainingSessionTemplateUseCase", "Saved template to local", "save", "template"})
    {
    }
    VoidResult call(const TrainingSessionTemplate &t) const { return m_write.call(t, t.id); }

private:
    PlanningWriteUseCase<AbstractTrainingSessionTemplateRepository, TrainingSessionTemplate>
        m_write;
};

class UpdateTrainingSessionTemplateUseCase
{
public:
    explicit UpdateTrainingSessionTemplateUseCase(
        std::shared_ptr<AbstractTrainingSessionTemplateRepository> store)
        : m_write(std::move(store), &AbstractTrainingSessionTemplateRepository::updateTemplate,
            {"UpdateTrainingSessionTemplateUseCase", "Updated template in local", "update",
                "template"})
    {
    }
    VoidResult call(const TrainingSessionTemplate &t) const { return m_write.call(t, t.id); }

private:
    PlanningWriteUseCase<AbstractTrainingSessionTemplateRepository, TrainingSessionTemplate>
        m_write;
};

class DeleteTrainingSessionTemplateUseCase
{
public:
    explicit DeleteTrainingSessionTemplateUseCase(
        std::shared_ptr<AbstractTrainingSessionTemplateRepository> store)
        : m_write(std::move(store), &AbstractTrainingSessionTemplateRepository::deleteTemplate,
            {"DeleteTrainingSessionTemplateUseCase", "Deleted template from local", "delete",
                "template"})
    {
    }
    VoidResult call(const QString &id) const { return m_write.call(id, id); }

private:
    PlanningWriteUseCase<AbstractTrainingSessionTemplateRepository, QString> m_write;
};

class SavePlannedTrainingSessionUseCase
{
public:
    explicit SavePlannedTrainingSessionUseCase(
        std::shared_ptr<AbstractPlannedTrainingSessionRepository> store)
        : m_write(std::move(store), &AbstractPlannedTrainingSessionRepository::savePlannedSession,
            {"SavePlannedTrainingSessionUseCase", "Saved planned session to local", "save",
                "planned session"})
    {
    }
    VoidResult call(const PlannedTrainingSession &s) const { return m_write.call(s, s.id); }

private:
    PlanningWriteUseCase<AbstractPlannedTrainingSessionRepository, PlannedTrainingSession> m_write;
};

class UpdatePlannedTrainingSessionUseCase
{
public:
    explicit UpdatePlannedTrainingSessionUseCase(
        std::shared_ptr<AbstractPlannedTrainingSessionRepository> store)
        : m_write(std::move(store), &AbstractPlannedTrainingSessionRepository::updatePlannedSession,
            {"UpdatePlannedTrainingSessionUseCase", "Updated planned session in local", "update",
                "planned session"})
    {
    }
    VoidResult call(const PlannedTrainingSession &s) const { return m_write.call(s, s.id); }

private:
    PlanningWriteUseCase<AbstractPlannedTrainingSessionRepository, PlannedTrainingSession> m_write;
};

class DeletePlannedTrainingSessionUseCase
{
public:
    explicit DeletePlannedTrainingSessionUseCase(
        std::shared_ptr<AbstractPlannedTrainingSessionRepository> store)
        : m_write(std::move(store), &AbstractPlannedTrainingSessionRepository::deletePlannedSession,
            {"DeletePlannedTrainingSessionUseCase", "Deleted planned session from local", "delete",
                "planned session"})
    {
    }
    VoidResult call(const QString &id) const { return m_write.call(id, id); }

private:
    PlanningWriteUseCase<AbstractPlannedTrainingSessionRepository, QString> m_write;
};

} // namespace velmora
