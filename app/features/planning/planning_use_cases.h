/*
 * Turns six write methods of the two planning stores into small callable types that differ at
 * compile time alone. Each alias at the end binds a store, an argument type, a member function and
 * a set of texts to one template. Its call() forwards the argument to the store, logs the outcome,
 * and either returns success or a reworded failure. An object holds nothing but the shared store,
 * so calls do not depend on each other.
 */
#pragma once

#include "features/planning/planned_training_session_repository.h"
#include "features/planning/training_session_template_repository.h"

#include <memory>

namespace velmora {

/// The texts of one planning write: its log name, what it did, and the verb and record of its
/// failure message.
struct PlanningWriteTexts
{
    const char *name;
    const char *done;
    // With record, this also goes into the failure handed to the caller, so changing either one
    // alters more than the log.
    const char *verb;
    const char *record;
};

/// One write of a planning store behind its log lines: the answer is the store's, a failure
/// reworded as "Failed to <verb> <record>: <error>". The log lines name the id as passed in,
/// empty for a new record.
template<typename Store, typename Arg, VoidResult (Store::*Write)(const Arg &),
    const PlanningWriteTexts &Texts>
class PlanningWriteUseCase
{
public:
    // call() dereferences the store without a check, so it must not be null.
    explicit PlanningWriteUseCase(std::shared_ptr<Store> store) : m_store(std::move(store)) { }

    VoidResult call(const Arg &arg) const
    {
        // Taken from the argument, which is const: an id the store generates does not show up here
        // or reach the caller.
        const QString id = idOf(arg);
        Logger &log = getLogger("planning");
        // The store is dereferenced first because shared_ptr has no ->* operator. A pointer to a
        // virtual method still dispatches to the override.
        const VoidResult done = ((*m_store).*Write)(arg);
        if (!done) {
            log.error(QStringLiteral("%1: Failed to %2 %3 %4")
                          .arg(QLatin1String(Texts.name), QLatin1String(Texts.verb),
                              QLatin1String(Texts.record), id),
                done.error().message);
            // The kind is passed on unchanged, so callers can still tell failures apart after the
            // rewording. One arg() call fills all the markers, so a "%1" inside the store's
            // message stays as it is. A template save failing with "disk full" gives "Failed to
            // save template: disk full".
            return VoidResult::failure(QStringLiteral("Failed to %1 %2: %3")
                                           .arg(QLatin1String(Texts.verb),
                                               QLatin1String(Texts.record), done.error().message),
                done.error().kind);
        }
        log.debug(QStringLiteral("%1: %2: %3")
                      .arg(QLatin1String(Texts.name), QLatin1String(Texts.done), id));
        return {};
    }

private:
    // Chosen for deletes, whose argument is the id itself. Without it a QString would match the
    // template below, which needs a member named id.
    static QString idOf(const QString &id) { return id; }
    template<typename R> static QString idOf(const R &record) { return record.id; }

    std::shared_ptr<Store> m_store;
};

// These constants are template arguments by reference, so they need linkage. Being inline, each is
// one object across all translation units, which keeps every alias the same type wherever the
// header is included.
inline constexpr PlanningWriteTexts kSaveTemplateTexts {
    "SaveTrainingSessionTemplateUseCase", "Saved template to local", "save", "template"};
inline constexpr PlanningWriteTexts kUpdateTemplateTexts {
    "UpdateTrainingSessionTemplateUseCase", "Updated template in local", "update", "template"};
inline constexpr PlanningWriteTexts kDeleteTemplateTexts {
    "DeleteTrainingSessionTemplateUseCase", "Deleted template from local", "delete", "template"};
inline constexpr PlanningWriteTexts kSavePlannedTexts {"SavePlannedTrainingSessionUseCase",
    "Saved planned session to local", "save", "planned session"};
inline constexpr PlanningWriteTexts kUpdatePlannedTexts {"UpdatePlannedTrainingSessionUseCase",
    "Updated planned session in local", "update", "planned session"};
inline constexpr PlanningWriteTexts kDeletePlannedTexts {"DeletePlannedTrainingSessionUseCase",
    "Deleted planned session from local", "delete", "planned session"};

using TemplateStore = AbstractTrainingSessionTemplateRepository;
using PlannedStore = AbstractPlannedTrainingSessionRepository;
using SaveTrainingSessionTemplateUseCase = PlanningWriteUseCase<TemplateStore,
    TrainingSessionTemplate, &TemplateStore::saveTemplate, kSaveTemplateTexts>;
using UpdateTrainingSessionTemplateUseCase = PlanningWriteUseCase<TemplateStore,
    TrainingSessionTemplate, &TemplateStore::updateTemplate, kUpdateTemplateTexts>;
using DeleteTrainingSessionTemplateUseCase = PlanningWriteUseCase<TemplateStore, QString,
    &TemplateStore::deleteTemplate, kDeleteTemplateTexts>;
using SavePlannedTrainingSessionUseCase = PlanningWriteUseCase<PlannedStore, PlannedTrainingSession,
    &PlannedStore::savePlannedSession, kSavePlannedTexts>;
using UpdatePlannedTrainingSessionUseCase = PlanningWriteUseCase<PlannedStore,
    PlannedTrainingSession, &PlannedStore::updatePlannedSession, kUpdatePlannedTexts>;
using DeletePlannedTrainingSessionUseCase = PlanningWriteUseCase<PlannedStore, QString,
    &PlannedStore::deletePlannedSession, kDeletePlannedTexts>;

} // namespace velmora
