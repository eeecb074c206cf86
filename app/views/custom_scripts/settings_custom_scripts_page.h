#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/custom_metrics/custom_metric.h"
#include "features/custom_metrics/custom_script_evaluator.h"
#include "views/custom_scripts/custom_script_text_field.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>

namespace velmora {

class AbstractCustomScriptRepository;
class DeleteCustomScriptUseCase;
class SaveCustomScriptUseCase;
class TemporalCustomMetricEvaluator;

/// Saves, deletes and test-runs scripts for the scripts page, each on a worker; answers come
/// back on the interface thread.
class SettingsCustomScriptsPageController : public QObject
{
    Q_OBJECT
public:
    SettingsCustomScriptsPageController(std::shared_ptr<SaveCustomScriptUseCase> save,
        std::shared_ptr<DeleteCustomScriptUseCase> remove,
        std::shared_ptr<AbstractCustomScriptRepository> scripts,
        std::shared_ptr<TemporalCustomMetricEvaluator> evaluator, QObject *parent = nullptr);

    /// Answers the stored script (found by its name after the save), or the failure.
    void saveScript(
        CustomVelmoraScript script, std::function<void(Result<CustomVelmoraScript>)> done);
    void deleteScript(QString id, std::function<void(VoidResult)> done);
    void executeScript(CustomVelmoraScript script, ValueMap parameters,
        std::function<void(CustomScriptEvaluateResult)> done);

    /// One test run, on the calling worker: a copy under a "test_" id with the 5 s limit, the
    /// session or the range checked first. Never throws.
    static CustomScriptEvaluateResult runTest(TemporalCustomMetricEvaluator &evaluator,
        const CustomVelmoraScript &script, const ValueMap &parameters);
    static Result<CustomVelmoraScript> save(SaveCustomScriptUseCase &useCase,
        AbstractCustomScriptRepository *scripts, const CustomVelmoraScript &script);

private:
    std::shared_ptr<SaveCustomScriptUseCase> m_save;
    std::shared_ptr<DeleteCustomScriptUseCase> m_delete;
    std::shared_ptr<AbstractCustomScriptRepository> m_scripts;
    std::shared_ptr<TemporalCustomMetricEvaluator> m_evaluator;
};

/// The scripts settings page: the script editor in a scrolling view, its operations handed to
/// the controller.
class SettingsCustomScriptsPage : public QWidget
{
    Q_OBJECT
public:
    SettingsCustomScriptsPage(std::shared_ptr<SettingsCustomScriptsPageController> controller,
        CustomScriptEditorServices services, QWidget *parent = nullptr);
    CustomScriptTextField *editor() const { return m_editor; }

private:
    std::shared_ptr<SettingsCustomScriptsPageController> m_controller;
    CustomScriptTextField *m_editor = nullptr;
};

} // namespace velmora
