/*
 * Declares a Qt widget for writing, testing, saving and deleting a custom script. Its state sits
 * in plain members, which the public action methods work on and the const getters expose, so the
 * editor can be driven without touching its controls. Running, saving and removing are handed to
 * callbacks supplied by the host, and their answers arrive through a further callback, so the busy
 * flags cover the time between request and answer. Listeners follow along through signals without
 * arguments and read the getters for the details.
 */
#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/custom_metrics/custom_metric.h"
#include "features/custom_metrics/custom_script_evaluator.h"
#include "query/engine/velmora_variable_string.h"
#include "stores/training/model/training_session.h"
#include "views/session_cards/search/session_search_services.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Only pointers and references to these types, and a shared pointer to the repository, are needed
// below, so declarations are enough; a source file that calls into one needs its full header.
class QBoxLayout;
class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace velmora {

class AbstractCustomScriptRepository;
class KitTextInput;
class ScriptCodeEditor;
class ServiceRegistry;
class TrainingSessionSimpleSearchWidget;
class VelmoraButton;
class VelmoraButtonBase;
class VelmoraCheckbox;
class VelmoraIconButton;
template<typename T> class VelmoraDropdownButton;

/// What the script editor reads and opens.
struct CustomScriptEditorServices
{
    // Shared ownership keeps the repository alive for as long as any copy of this struct exists.
    std::shared_ptr<AbstractCustomScriptRepository> scripts;
    SessionSearchServices sessionSearch;
    /// Opens a view in a detail window (or a pushed page) under a title.
    std::function<void(QWidget *view, const QString &title)> openDetail;
    static CustomScriptEditorServices fromRegistry(ServiceRegistry &registry);
};

/// The host's operations; each answers once, on the interface thread.
struct CustomScriptEditorOperations
{
    // The answer is a bare evaluate result, not a Result as in the two operations below. Calling
    // an empty std::function throws std::bad_function_call, so an operation must be set before it
    // is used.
    std::function<void(
        CustomVelmoraScript, ValueMap, std::function<void(CustomScriptEvaluateResult)>)>
        execute;
    /// Answers the script as the store holds it, so the editor binds to a stored id.
    std::function<void(
        CustomVelmoraScript, ValueMap, std::function<void(Result<CustomVelmoraScript>)>)>
        save;
    // Needs only the id, and its answer carries success or failure without a script.
    std::function<void(QString id, std::function<void(VoidResult)>)> remove;
};

/// The script editor: header actions, the script's properties (saved scripts, name, type,
/// result variables, pre-calculated metrics, used metrics), the test context and output, and
/// the code field.
class CustomScriptTextField : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWideFromPx = 1000;
    static constexpr int kLogsMaxHeightPx = 200;

    // Both structs are taken by value, so whatever their callbacks capture must stay valid as long
    // as the widget may call them.
    CustomScriptTextField(CustomScriptEditorServices services,
        CustomScriptEditorOperations operations, QWidget *parent = nullptr);
    ~CustomScriptTextField() override;

    // State.
    QString code() const;
    void setCode(const QString &text);
    QString name() const;
    /// A user's edit of the name field.
    void editName(const QString &text);
    ScriptType scriptType() const { return m_scriptType; }
    // Returns a reference to the member, as several getters below do: it shows later changes and
    // dies with the widget, so copy the value if it must survive another action.
    const QStringList &usedMetrics() const { return m_usedMetrics; }
    std::optional<QString> nameError() const { return m_nameError; }
    const std::optional<CustomVelmoraScript> &selectedScript() const { return m_selected; }
    const std::vector<CustomVelmoraScript> &savedScripts() const { return m_savedScripts; }
    const std::vector<VelmoraQuerableMetric> &resultVariables() const { return m_results; }
    const std::vector<VelmoraVariableString> &preCalculatedVariables() const { return m_preCalc; }
    std::optional<QString> variableError() const { return m_variableError; }
    std::optional<QString> preCalculatedError() const { return m_preCalcError; }
    // True for adding and for editing alike, so a caller cannot tell the two apart from this.
    bool isVariableFormOpen() const { return m_addingVariable || m_editingVariable; }
    bool isPreCalculatedFormOpen() const { return m_addingPreCalc || m_editingPreCalc; }
    bool isExecuting() const { return m_executing; }
    bool isSaving() const { return m_saving; }
    const std::optional<CustomScriptEvaluateResult> &lastResult() const { return m_lastResult; }
    std::optional<QString> lastError() const { return m_lastError; }
    const std::optional<TrainingSession> &selectedSession() const { return m_session; }
    std::optional<DateTime> startDate() const { return m_start; }
    std::optional<DateTime> endDate() const { return m_end; }
    bool isWide() const { return m_wide; }
    /// The context map handed with a run or a save.
    ValueMap testContext() const;

    // Actions, as the controls run them.
    void loadScriptContent(const std::optional<CustomVelmoraScript> &script);
    void changeScriptType(ScriptType type);
    void resetToDefaultState();
    void saveScript();
    void deleteScript();
    void formatCode();
    void openHelpWindow();
    void executeScript();
    void selectSession(const std::optional<TrainingSession> &session);
    void setStartDate(std::optional<DateTime> date);
    void setEndDate(std::optional<DateTime> date);
    /// The pickers' days: initial, first and last, as a tap opens them.
    struct PickerDays
    {
        QDate initial, first, last;
    };
    PickerDays startPickerDays() const;
    PickerDays endPickerDays() const;

    void startAddingVariable();
    void startEditingVariable(int index);
    // Takes all four form fields in one call, so a caller changing one must pass the other three
    // again.
    void setVariableForm(
        const QString &name, const QString &description, bool intraDay, bool categorizable);
    void saveNewVariable();
    void cancelAddingVariable();
    void removeVariable(int index);
    void startAddingPreCalculatedVariable();
    void startEditingPreCalculatedVariable(int index);
    // The lookback comes in as text, so the type does not guarantee a number; preCalculatedError()
    // exposes the error text of this form.
    void setPreCalculatedForm(const QString &name, const QString &lookback);
    QString preCalculatedNameText() const;
    QString lookbackText() const;
    void savePreCalculatedVariable();
    void cancelPreCalculated();
    void removePreCalculatedVariable(int index);

    // Controls.
    ScriptCodeEditor *codeEditor() const { return m_code; }
    KitTextInput *nameField() const { return m_nameField; }
    VelmoraButtonBase *runButton() const { return m_run; }
    VelmoraButton *saveButton() const { return m_save; }
    VelmoraIconButton *deleteButton() const { return m_delete; }
    // Defined out of line because reading a QPointer casts from QObject to the widget type, which
    // is only declared here. The result can be null.
    TrainingSessionSimpleSearchWidget *sessionSearch() const;
    QWidget *outputPanel() const { return m_outputBox; }
    QWidget *propertiesPanel() const { return m_propertiesBox; }

Q_SIGNALS:
    /// After every change of the state the view shows.
    void stateChanged();
    // Carries no payload; a listener reads lastResult() and lastError().
    void runFinished();
    void saveFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildUi();
    void onCodeChanged();
    void replaceCode(const QString &text);
    void parseVariables();
    void updateScriptNameValidation();
    void initializeDateRanges();
    void loadSavedScriptsAndSubscribe();
    void onScripts(std::vector<CustomVelmoraScript> scripts);
    // Yields either a script or a text in its place, so callers must check which one is held:
    // std::get on the wrong one throws. Being const, it leaves the editor's state as it was.
    std::variant<CustomVelmoraScript, QString> buildRecord(const QString &id) const;
    void placePanels();
    void refresh();
    void refreshHeader();
    void refreshSaved();
    void refreshUsedMetrics();
    void refreshVariables();
    void refreshPreCalculated();
    void refreshContext();
    void refreshOutput();
    // Serves both dates: true picks the start, false the end.
    void pickDate(bool start);
    void closeForms();

    CustomScriptEditorServices m_services;
    CustomScriptEditorOperations m_ops;

    ScriptType m_scriptType = ScriptType::session;
    QStringList m_usedMetrics;
    std::optional<QString> m_nameError;
    std::vector<CustomVelmoraScript> m_savedScripts;
    // A copy, not a pointer into m_savedScripts, so replacing that list leaves it valid but does
    // not update it either.
    std::optional<CustomVelmoraScript> m_selected;
    bool m_saving = false;
    // A plain integer, so letting it go out of scope ends no subscription by itself.
    int m_subscription = 0;
    bool m_settingCode = false;
    std::vector<VelmoraQuerableMetric> m_results;
    std::vector<VelmoraVariableString> m_preCalc;
    bool m_addingVariable = false, m_editingVariable = false;
    // A position in m_results, not a stable id: if entry 0 is removed while this holds 2, the same
    // variable sits at 1.
    std::optional<int> m_editingVariableIndex;
    QString m_variableName, m_variableDescription;
    bool m_variableIntraDay = false, m_variableCategorizable = false;
    std::optional<QString> m_variableError;
    bool m_addingPreCalc = false, m_editingPreCalc = false;
    // A position in m_preCalc, with the same shift when an earlier entry is removed.
    std::optional<int> m_editingPreCalcIndex;
    QString m_preCalcName, m_lookback;
    std::optional<QString> m_preCalcError;
    std::optional<TrainingSession> m_session;
    // Each end can be unset on its own, so code must cope with a start without an end and the
    // reverse.
    std::optional<DateTime> m_start, m_end;
    bool m_executing = false;
    // Separate from m_lastError; both are empty at first, which means no outcome is known yet.
    std::optional<CustomScriptEvaluateResult> m_lastResult;
    std::optional<QString> m_lastError;
    // Starts as true, before any real width is known.
    bool m_wide = true;

    // The control pointers from here on are null until assigned, and as raw pointers they delete
    // nothing; Qt deletes child objects together with their parent.
    ScriptCodeEditor *m_code = nullptr;
    KitTextInput *m_nameField = nullptr;
    VelmoraButtonBase *m_run = nullptr;
    VelmoraButton *m_save = nullptr;
    QProgressBar *m_saveBusy = nullptr;
    VelmoraIconButton *m_delete = nullptr;
    VelmoraDropdownButton<QString> *m_savedChoice = nullptr;
    VelmoraDropdownButton<QString> *m_typeChoice = nullptr;
    QLabel *m_nameNote = nullptr;
    QWidget *m_propertiesBox = nullptr;
    QWidget *m_outputBox = nullptr;
    QWidget *m_divider = nullptr;
    // Held as QBoxLayout because that class can switch direction at run time, so the same panels
    // can sit side by side or stacked.
    QBoxLayout *m_panels = nullptr;
    QVBoxLayout *m_variablesArea = nullptr;
    QVBoxLayout *m_preCalcArea = nullptr;
    QVBoxLayout *m_usedArea = nullptr;
    QVBoxLayout *m_contextArea = nullptr;
    QVBoxLayout *m_outputArea = nullptr;
    QProgressBar *m_outputBusy = nullptr;
    // Turns null by itself when the search widget is destroyed, unlike the raw pointers above, so
    // test it before each use.
    QPointer<TrainingSessionSimpleSearchWidget> m_search;
    QObject *m_loadContext = nullptr;
    bool m_settingName = false;
    bool m_darkChips = false;
    // Tells "no code seen yet" from "the code seen was empty", which m_lastCode alone cannot, as
    // it starts out empty.
    bool m_seenCode = false;
    QString m_lastCode;
};

} // namespace velmora
