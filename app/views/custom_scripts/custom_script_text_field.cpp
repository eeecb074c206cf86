/*
 * Edits custom scripts: picks a saved one, sets its name, type and result variables, chooses a
 * test context, edits the code and shows what a trial run gave. The widget's fields hold the
 * state; actions change them and then call the refresh methods, which redraw the areas concerned.
 * Text changes arrive in onCodeChanged, which finds the used metrics again, drops a selection the
 * code no longer matches and checks the name. Saving, running and deleting are callbacks from the
 * caller, and their answers come back through a QPointer because the widget may be gone by then.
 * The saved list comes from one background read and then from the repository's stream.
 */
#include "views/custom_scripts/custom_script_text_field.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/custom_metrics_texts.h"
#include "core/foundation/l10n/texts/navigation_texts.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/l10n/texts/script_editor_texts.h"
#include "core/foundation/l10n/texts/sessions_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/custom_metrics/custom_script_repository.h"
#include "kit/query_pickers/data_display/display_controls.h"
#include "kit/shell_kit/window/velmora_navigator.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/utils/retire_widget.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "kit/ui_kit/widgets/flow_layout.h"
#include "models/script/formatter.h"
#include "views/custom_scripts/json_tree_widget.h"
#include "views/custom_scripts/script_code_editor.h"
#include "views/custom_scripts/script_editor_rules.h"
#include "views/custom_scripts/script_help_widget.h"
#include "views/session_cards/search/training_session_simple_search_widget.h"

#include <QCalendarWidget>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QUuid>
#include <QVBoxLayout>

namespace velmora {

namespace {

Logger &editorLog()
{
    return getLogger("custom_metrics");
}

QLabel *boldLabel(const QString &text, QWidget *parent, const QString &name = {})
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// Dims by lowering the alpha of the label's own text colour to 65 %, so the hue stays that of the
// palette. The palette is read once, when the label is made.
QLabel *dimLabel(const QString &text, QWidget *parent, const QString &name = {})
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette p = label->palette();
    QColor c = p.color(QPalette::WindowText);
    c.setAlphaF(0.65);
    p.setColor(QPalette::WindowText, c);
    label->setPalette(p);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

/// A bordered box with a title line over its content.
QFrame *sectionBox(const QString &title, QWidget *content, const QString &name, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(name);
    // The border comes from the style sheet set in buildUi, which selects frames by this property;
    // without it the box is drawn bare.
    box->setProperty("scriptSection", true);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);
    column->addWidget(boldLabel(title, box, name + QStringLiteral("_title")));
    column->addWidget(content);
    return box;
}

// Returns the box without a layout, so each caller installs its own. The parent may be null when
// the caller adds the box to a layout afterwards.
QFrame *borderedForm(QWidget *parent, const QString &name)
{
    auto *box = new QFrame(parent);
    box->setObjectName(name);
    box->setProperty("scriptBox", true);
    return box;
}

// The first ten characters of an ISO 8601 text are its day: 2024-03-05T00:00:00 gives 2024-03-05.
// Without a date the button shows the prompt to select one.
QString dateText(const std::optional<DateTime> &date)
{
    return date ? date->toIso8601String().left(10) : tx(l10n::scrSelectDate);
}

// Removes one leading prefix of seven characters: "custom.load" gives "load", and "load" stays as
// it is. The variable form and the chips print the prefix themselves, so an entry that kept it
// would show it twice.
QString stripCustom(QString name)
{
    if (name.startsWith(QStringLiteral("custom.")))
        name.remove(0, 7);
    return name;
}

} // namespace

CustomScriptEditorServices CustomScriptEditorServices::fromRegistry(ServiceRegistry &registry)
{
    CustomScriptEditorServices services;
    // The result may be null; loading, subscribing and the destructor each check for that, and the
    // editor then works without a saved list.
    services.scripts = registry.tryFind<AbstractCustomScriptRepository>();
    services.sessionSearch = sessionSearchServicesFrom(registry);
    // The callback keeps a plain pointer to the registry, so the registry must outlive these
    // services and each editor that holds a copy of them.
    ServiceRegistry *r = &registry;
    services.openDetail
        = [r](QWidget *view, const QString &title) { VelmoraNavigator::to(*r, view, title); };
    return services;
}

CustomScriptTextField::CustomScriptTextField(
    CustomScriptEditorServices services, CustomScriptEditorOperations operations, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_ops(std::move(operations))
{
    setObjectName(QStringLiteral("custom_script_text_field"));
    m_loadContext = new QObject(this);
    buildUi();
    // The flag tells onCodeChanged that the program sets this text, so the name check is skipped
    // and the still empty name raises no error.
    m_settingCode = true;
    replaceCode(boilerplateFunction(m_scriptType));
    m_settingCode = false;
    parseVariables();
    // An untouched template is the program's own text: its comments follow the language.
    onUiLanguageChange(this, [this] {
        // Three cases keep their text: a loaded script, code that isScriptTemplate does not accept
        // as a template, and a template already equal to the one for the current language.
        if (m_selected || !isScriptTemplate(code()) || code() == boilerplateFunction(m_scriptType))
            return;
        // The program's own text, not an edit: a fresh editor still shows no name error.
        m_settingCode = true;
        replaceCode(boilerplateFunction(m_scriptType));
        m_settingCode = false;
        parseVariables();
    });
    loadSavedScriptsAndSubscribe();
    // The dates must be there before refresh, because refreshContext writes them on the date
    // buttons when the type is date.
    initializeDateRanges();
    refresh();
}

CustomScriptTextField::~CustomScriptTextField()
{
    // Takes the listener out of the stream, which belongs to the shared repository and can live
    // longer than this widget. Nothing is done when the first read has not answered yet, as no
    // subscription exists until then.
    if (m_subscription && m_services.scripts)
        m_services.scripts->scriptsStream().unlisten(m_subscription);
}

QString CustomScriptTextField::code() const
{
    return m_code->toPlainText();
}

// Counts as an edit, unlike the template set in the constructor: m_settingCode stays false, so the
// name and content are validated at once.
void CustomScriptTextField::setCode(const QString &text)
{
    replaceCode(text);
}

void CustomScriptTextField::replaceCode(const QString &text)
{
    // A replacement runs the listener even when the text stays the same.
    m_seenCode = false;
    // setPlainText emits textChanged during the call, so onCodeChanged has already run when this
    // returns. Callers must therefore set the type, selection or variables it reads beforehand.
    // The call also clears the undo history.
    m_code->setPlainText(text);
}

// Null while the script type is date, since refreshContext then drops the search widget.
TrainingSessionSimpleSearchWidget *CustomScriptTextField::sessionSearch() const
{
    return m_search.data();
}

QString CustomScriptTextField::name() const
{
    return m_nameField->text();
}

// Builds the fixed frame once. The areas for variables, pre-calculated metrics, used metrics, test
// context and output are left as empty layouts; the refresh methods fill them and replace their
// content later, so pointers to widgets inside them must not be kept across a refresh.
void CustomScriptTextField::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("script_editor_panel"));
    // One sheet for every box of the editor: a sheet per box re-polishes its subtree each time.
    setStyleSheet(QStringLiteral(
        "QFrame#script_editor_panel { border: 1px solid palette(mid); border-radius: 10px; }"
        "QFrame[scriptSection=\"true\"] { border: 1px solid palette(mid); border-radius: 8px; }"
        "QFrame[scriptBox=\"true\"] { border: 1px solid palette(mid); border-radius: 6px; }"));
    outer->addWidget(panel);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header bar.
    auto *header = new QWidget(panel);
    header->setObjectName(QStringLiteral("script_editor_header"));
    auto *bar = new QHBoxLayout(header);
    bar->setContentsMargins(16, 10, 12, 10);
    bar->setSpacing(8);
    auto *title = boldLabel(tx(l10n::navPageCustomScripts), header);
    QFont tf = title->font();
    // A font is sized in points or in pixels, and the unit not in use reads as -1. The title grows
    // by a fifth in whichever is set: 10 points become 12, 15 pixels become 18.
    if (tf.pointSizeF() > 0)
        tf.setPointSizeF(tf.pointSizeF() * 1.2);
    else
        tf.setPixelSize(tf.pixelSize() * 6 / 5);
    title->setFont(tf);
    bar->addWidget(title);
    bar->addStretch(1);
    m_run = new VelmoraOutlinedIconButton(
        glyph::zap, tx(l10n::scrRun), [this] { executeScript(); }, header);
    m_run->setObjectName(QStringLiteral("script_run"));
    // "Run" is also the sport: the button sets its own word when the language changes.
    showText(m_run, l10n::scrRun);
    bar->addWidget(m_run);
    m_save = new VelmoraButton(
        tx(l10n::commonSave), [this] { saveScript(); }, header);
    m_save->setObjectName(QStringLiteral("script_save"));
    bar->addWidget(m_save);
    m_saveBusy = new QProgressBar(header);
    // A range of 0 to 0 makes the bar show endless activity instead of a percentage. It takes the
    // Save button's place while a save runs.
    m_saveBusy->setRange(0, 0);
    m_saveBusy->setFixedSize(48, 6);
    m_saveBusy->setTextVisible(false);
    m_saveBusy->hide();
    bar->addWidget(m_saveBusy);
    auto *help = new VelmoraOutlinedIconButton(
        glyph::info, tx(l10n::pickerHelp), [this] { openHelpWindow(); }, header);
    help->setObjectName(QStringLiteral("script_help_button"));
    bar->addWidget(help);
    auto *fresh = new VelmoraIconButton(
        glyph::plus, [this] { resetToDefaultState(); }, tx(l10n::scrNewScript), 16, header);
    fresh->setObjectName(QStringLiteral("script_new"));
    bar->addWidget(fresh);
    auto *format = new VelmoraIconButton(
        glyph::code, [this] { formatCode(); }, tx(l10n::scrFormatCode), 16, header);
    format->setObjectName(QStringLiteral("script_format"));
    bar->addWidget(format);
    m_delete = new VelmoraIconButton(
        glyph::trash, [this] { deleteScript(); }, tx(l10n::scrDeleteScript), 16, header);
    m_delete->setDestructive(true);
    m_delete->setObjectName(QStringLiteral("script_delete"));
    bar->addWidget(m_delete);
    column->addWidget(header);
    auto *line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    line->setObjectName(QStringLiteral("script_editor_header_line"));
    column->addWidget(line);

    auto *body = new QWidget(panel);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(12, 12, 12, 12);
    bodyColumn->setSpacing(12);
    column->addWidget(body);

    // Script Properties.
    auto *properties = new QWidget;
    // The properties widget has no parent yet. It gets one when sectionBox adds it to the column
    // of a box, since a layout installed on a widget adopts the widgets added to it.
    auto *props = new QVBoxLayout(properties);
    props->setContentsMargins(0, 0, 0, 0);
    props->setSpacing(10);
    auto *row1 = new QHBoxLayout;
    m_savedChoice = new VelmoraDropdownButton<QString>(
        std::nullopt,
        [this](const QString &id) {
            // The choice carries only an id, so the record is looked up in the list as it stands
            // at that moment. An id that has left the list meanwhile does nothing.
            for (const CustomVelmoraScript &s : m_savedScripts)
                if (s.id == id) {
                    // The parameter is an optional, so this call makes a copy of the list entry,
                    // and loading does not depend on m_savedScripts staying unchanged.
                    loadScriptContent(s);
                    return;
                }
        },
        {}, QString(), properties);
    m_savedChoice->setLabel(tx(l10n::scrLoadSavedScript));
    m_savedChoice->setObjectName(QStringLiteral("script_load_saved"));
    row1->addWidget(m_savedChoice, 1, Qt::AlignLeft | Qt::AlignBottom);
    TextInputOptions nameOptions;
    nameOptions.label = tx(l10n::scrScriptName);
    nameOptions.hint = tx(l10n::scrScriptName);
    nameOptions.onChanged = [this](const QString &text) {
        // Texts the program puts into the field itself are skipped, so loading or resetting a
        // script does not count as the user renaming it.
        if (!m_settingName)
            editName(text);
    };
    m_nameField = new VelmoraTextField(nameOptions, properties);
    m_nameField->setObjectName(QStringLiteral("script_name"));
    row1->addWidget(m_nameField, 1);
    props->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    m_typeChoice = new VelmoraDropdownButton<QString>(
        QStringLiteral("session"),
        [this](const QString &type) {
            // Anything other than "date" is taken as session, the same fallback the item label
            // uses below.
            changeScriptType(
                type == QStringLiteral("date") ? ScriptType::date : ScriptType::session);
        },
        {QStringLiteral("session"), QStringLiteral("date")}, QString(), properties);
    m_typeChoice->setLabel(tx(l10n::scrScriptType));
    m_typeChoice->setItemLabel([](const QString &type) {
        return tx(type == QStringLiteral("date") ? l10n::scriptTypeDate : l10n::scriptTypeSession);
    });
    m_typeChoice->setObjectName(QStringLiteral("script_type"));
    row2->addWidget(m_typeChoice, 1, Qt::AlignLeft);
    m_nameNote
        = dimLabel(tx(l10n::scrFixNameErrors), properties, QStringLiteral("script_name_note"));
    row2->addWidget(m_nameNote, 1);
    props->addLayout(row2);

    // Adds a bold heading with a plus button at the right end of its row. It captures the local
    // variables by reference, which holds because it is called only inside buildUi.
    auto addHeading = [&](const QString &text, const QString &tooltip, std::function<void()> add,
                          const QString &name) {
        auto *row = new QHBoxLayout;
        row->addWidget(boldLabel(text, properties));
        row->addStretch(1);
        auto *button = new VelmoraIconButton(glyph::plus, std::move(add), tooltip, 16, properties);
        button->setObjectName(name);
        row->addWidget(button);
        props->addLayout(row);
    };
    addHeading(
        tx(l10n::scrResultMetrics), tx(l10n::scrAddVariable), [this] { startAddingVariable(); },
        QStringLiteral("script_add_variable"));
    m_variablesArea = new QVBoxLayout;
    props->addLayout(m_variablesArea);
    addHeading(
        tx(l10n::scrPreCalculated), tx(l10n::scrAddPreCalculated),
        [this] { startAddingPreCalculatedVariable(); }, QStringLiteral("script_add_precalculated"));
    m_preCalcArea = new QVBoxLayout;
    props->addLayout(m_preCalcArea);
    m_usedArea = new QVBoxLayout;
    props->addLayout(m_usedArea);
    auto *note = borderedForm(properties, QStringLiteral("script_timeout_note"));
    auto *noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(8, 6, 8, 6);
    noteRow->addWidget(new VelmoraGlyph(glyph::history, 16, std::nullopt, note));
    noteRow->addWidget(dimLabel(tx(l10n::scrTimeLimitNote), note), 1);
    props->addWidget(note);
    props->addStretch(1);
    m_propertiesBox = sectionBox(
        tx(l10n::scrScriptProperties), properties, QStringLiteral("script_properties"), body);

    // Preview / Output.
    auto *output = new QWidget;
    auto *out = new QVBoxLayout(output);
    out->setContentsMargins(0, 0, 0, 0);
    out->setSpacing(8);
    m_contextArea = new QVBoxLayout;
    out->addLayout(m_contextArea);
    auto *outputRow = new QHBoxLayout;
    outputRow->addWidget(boldLabel(tx(l10n::scrOutput), output));
    outputRow->addStretch(1);
    m_outputBusy = new QProgressBar(output);
    m_outputBusy->setRange(0, 0);
    m_outputBusy->setFixedSize(48, 6);
    m_outputBusy->setTextVisible(false);
    outputRow->addWidget(m_outputBusy);
    out->addLayout(outputRow);
    auto *outLine = new QFrame(output);
    outLine->setFrameShape(QFrame::HLine);
    out->addWidget(outLine);
    m_outputArea = new QVBoxLayout;
    out->addLayout(m_outputArea);
    out->addStretch(1);
    m_outputBox
        = sectionBox(tx(l10n::scrPreviewOutput), output, QStringLiteral("script_output"), body);

    m_divider = new QFrame(body);
    static_cast<QFrame *>(m_divider)->setFrameShape(QFrame::VLine);
    // One box layout serves both arrangements: placePanels turns its direction, so the two panels
    // never have to move between layouts and keep their state.
    m_panels = new QBoxLayout(QBoxLayout::LeftToRight);
    m_panels->setSpacing(12);
    m_panels->addWidget(m_propertiesBox, 1);
    m_panels->addWidget(m_divider);
    m_panels->addWidget(m_outputBox, 1);
    bodyColumn->addLayout(m_panels);

    // Script Editor.
    m_code = new ScriptCodeEditor;
    // The height is fixed whatever the text, so typing does not shift the page; longer scripts
    // scroll inside the editor.
    m_code->setFixedHeight(700);
    connect(m_code, &QPlainTextEdit::textChanged, this, &CustomScriptTextField::onCodeChanged);
    bodyColumn->addWidget(
        sectionBox(tx(l10n::scrScriptEditor), m_code, QStringLiteral("script_code_section"), body));
    bodyColumn->addStretch(1);
    placePanels();
}

void CustomScriptTextField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePanels();
}

// Puts the two panels side by side from kWideFromPx upwards and on top of each other below it,
// where the vertical divider is hidden. It runs on each resize, so it returns early when nothing
// changes. The direction is compared as well as the flag, because the layout starts left to right
// whatever m_wide holds.
void CustomScriptTextField::placePanels()
{
    const bool wide = width() >= kWideFromPx;
    if (wide == m_wide
        && m_panels->direction() == (wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom))
        return;
    m_wide = wide;
    m_panels->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_divider->setVisible(wide);
}

void CustomScriptTextField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The chips take their domain colours from the theme.
    if (event->type() == QEvent::ApplicationPaletteChange
        || event->type() == QEvent::PaletteChange) {
        // Palette events also come for changes that keep the theme light or dark. Comparing with
        // the brightness of the last drawing rebuilds the chips only when their colours would
        // differ.
        const bool dark = brightnessOf(this) == Brightness::Dark;
        if (dark != m_darkChips) {
            m_darkChips = dark;
            refreshUsedMetrics();
        }
    }
}

// The one place that follows the text, whether it was typed or set through replaceCode. It works
// in a fixed order: metrics first, then the selection, then the name check, and last the header
// and picker, which show the outcome of the steps before.
void CustomScriptTextField::onCodeChanged()
{
    // Re-highlighting (a theme change) reports a change of the document too; only the text
    // counts.
    const QString text = code();
    if (m_seenCode && text == m_lastCode)
        return;
    m_seenCode = true;
    m_lastCode = text;
    parseVariables();
    // Code that departs from the stored script detaches it, and saveScript then takes a new id
    // instead of the old one. While a save is running the selection is kept, since its answer will
    // set it anew.
    if (m_selected && code() != m_selected->script && !m_saving)
        m_selected.reset();
    if (!m_settingCode) // a fresh editor shows no name error
        updateScriptNameValidation();
    // The editor gets the name and type again after each text change, so both must be current
    // before replaceCode is called.
    m_code->setCompileContext(name(), m_scriptType);
    refreshHeader();
    refreshSaved();
    Q_EMIT stateChanged();
}

// Serves both the name field's own handler and calls from code. For typed text the field already
// holds the value and is not written again; for other calls the flag stops the field's handler
// from coming back here.
void CustomScriptTextField::editName(const QString &text)
{
    if (m_nameField->text() != text) {
        m_settingName = true;
        m_nameField->setText(text);
        m_settingName = false;
    }
    // The same rule as for the code: a name that differs from the stored one detaches the script,
    // except during a save.
    if (m_selected && text != m_selected->name && !m_saving)
        m_selected.reset();
    updateScriptNameValidation();
    m_code->setCompileContext(name(), m_scriptType);
    refreshHeader();
    refreshSaved();
    Q_EMIT stateChanged();
}

// The result variables go into the parse as well as the code, so it has to run after a change to
// either. The chips are rebuilt only when the found metrics changed.
void CustomScriptTextField::parseVariables()
{
    const QStringList used = parseUsedMetrics(code(), m_results);
    // Compares content and count but not order: a, b followed by b, a keeps the old list and
    // chips, while a, b followed by a, a, b has the same set but a different size and is taken
    // over.
    if (QSet<QString>(used.begin(), used.end())
            != QSet<QString>(m_usedMetrics.begin(), m_usedMetrics.end())
        || used.size() != m_usedMetrics.size()) {
        m_usedMetrics = used;
        refreshUsedMetrics();
    }
}

// The result depends on both the name and the code, which is why both edit paths call it. An error
// held here blocks running and saving until a later check clears it.
void CustomScriptTextField::updateScriptNameValidation()
{
    m_nameError = validateScriptNameAndContent(name(), code());
}

// The default range is worked out from today's date, so changing the type brings back a current
// range and drops dates picked earlier.
void CustomScriptTextField::initializeDateRanges()
{
    auto [start, end] = defaultTestDateRange(QDate::currentDate());
    m_start = start;
    m_end = end;
}

void CustomScriptTextField::loadSavedScriptsAndSubscribe()
{
    auto scripts = m_services.scripts;
    if (!scripts)
        return;
    QPointer<CustomScriptTextField> self(this);
    // The worker captures only the shared repository, never the widget. The answer handler holds a
    // QPointer and stops when the widget has been destroyed in the meantime.
    runInBackground(
        m_loadContext, [scripts] { return scripts->getScripts(); },
        [self, scripts](Result<std::vector<CustomVelmoraScript>> read) {
            if (!self)
                return;
            if (read.isSuccess()) {
                editorLog().debug(
                    QStringLiteral("Initial scripts loaded: %1").arg(read.value().size()));
                self->m_savedScripts = std::move(read).value();
                self->refreshSaved();
                Q_EMIT self->stateChanged();
            } else {
                editorLog().error(
                    QStringLiteral("Error loading initial scripts: ") + read.error().message);
                showVelmoraErrorSnackbar(self, tx(l10n::commonError),
                    tx(l10n::scriptCouldNotLoad).arg(read.error().message));
            }
            // Listening starts after the first read whether it succeeded or failed, so a failed
            // read can still be followed by lists from the stream. An earlier subscription is
            // removed first; otherwise each published list would be handled twice.
            if (self->m_subscription)
                scripts->scriptsStream().unlisten(self->m_subscription);
            // The store publishes on the thread that changed it.
            self->m_subscription = scripts->scriptsStream().listen(
                [self](const std::vector<CustomVelmoraScript> &list) {
                    // The queued call runs on the widget's own thread with its own copy of the
                    // list. The pointer is checked again inside because the widget can be
                    // destroyed between posting and delivery.
                    QMetaObject::invokeMethod(
                        self.data(),
                        [self, list] {
                            if (self)
                                self->onScripts(list);
                        },
                        Qt::QueuedConnection);
                });
        });
}

// Takes over a published list. The selected script is found again by id and its record renewed,
// but the name and code in the editor are not rewritten, so the text on screen stays as it was.
void CustomScriptTextField::onScripts(std::vector<CustomVelmoraScript> scripts)
{
    editorLog().debug(QStringLiteral("Stream received scripts: %1").arg(scripts.size()));
    m_savedScripts = std::move(scripts);
    if (m_selected) {
        auto it = std::find_if(m_savedScripts.begin(), m_savedScripts.end(),
            [&](const CustomVelmoraScript &s) { return s.id == m_selected->id; });
        if (it == m_savedScripts.end()) {
            // The selected script is no longer stored, so the editor goes back to an empty name
            // and the template. The reset redraws everything itself, hence the return.
            resetToDefaultState();
            return;
        }
        m_selected = *it;
    }
    refreshHeader();
    refreshSaved();
    Q_EMIT stateChanged();
}

// Changes state only and draws nothing; callers follow it with refresh. The typed texts stay in
// their fields, and the methods that open a form set them again.
void CustomScriptTextField::closeForms()
{
    m_addingVariable = m_editingVariable = false;
    m_editingVariableIndex.reset();
    m_variableError.reset();
    m_addingPreCalc = m_editingPreCalc = false;
    m_editingPreCalcIndex.reset();
    m_preCalcError.reset();
}

// Puts a stored script into the editor. The type, selection and result variables are set before
// replaceCode, because onCodeChanged runs inside it and reads all three: with the selection
// already in place the new code is compared with its own script and the selection is kept.
void CustomScriptTextField::loadScriptContent(const std::optional<CustomVelmoraScript> &script)
{
    if (!script)
        return;
    m_settingName = true;
    m_nameField->setText(script->name);
    m_settingName = false;
    m_scriptType = script->scriptType;
    m_selected = script;
    m_results.clear();
    for (const VelmoraQuerableMetric &r : script->resultQuerableVariables) {
        VelmoraQuerableMetric entry;
        // Stored names may carry the prefix; the list holds them without it, as the chips and the
        // form add it when drawing.
        entry.variable = stripCustom(r.variable);
        entry.description = r.description;
        entry.isIntraDay = r.isIntraDay;
        // The stored kind stays, so a categorizable variable is still one after loading.
        entry.kind = r.kind;
        m_results.push_back(entry);
    }
    // buildRecord does not write these entries into a record, so the list starts empty for each
    // loaded script.
    m_preCalc.clear();
    m_nameError.reset();
    closeForms();
    replaceCode(script->script);
    parseVariables();
    refresh();
}

// Replaces the current code with the template of the new type, so whatever was written is gone,
// and a selected script whose code differs from the template is detached. The name and the result
// variables stay, and the test dates return to their defaults.
void CustomScriptTextField::changeScriptType(ScriptType type)
{
    m_scriptType = type;
    replaceCode(boilerplateFunction(type));
    parseVariables();
    initializeDateRanges();
    refreshContext();
    refresh();
}

// Starts an empty script of the current type. The type, the test session and the test dates are
// kept, so the next script can be tried with the same context.
void CustomScriptTextField::resetToDefaultState()
{
    // Cleared first, so that the name and code changes below are not compared with the script
    // being left.
    m_selected.reset();
    m_settingName = true;
    m_nameField->setText(QString());
    m_settingName = false;
    replaceCode(boilerplateFunction(m_scriptType));
    m_results.clear();
    m_preCalc.clear();
    closeForms();
    m_lastResult.reset();
    m_lastError.reset();
    // Has to come after replaceCode, whose listener validates the now empty name and may set an
    // error. Clearing it here lets the fresh editor open without one.
    m_nameError.reset();
    // Parsed once more because the result variables were still in place when replaceCode ran its
    // own parse.
    parseVariables();
    refresh();
}

// Builds the record that both saving and running use, and returns either it or the message saying
// why it could not be made. The used metrics are those of the last parse, so they match the code
// as long as each text change went through onCodeChanged.
std::variant<CustomVelmoraScript, QString> CustomScriptTextField::buildRecord(
    const QString &id) const
{
    Result<CustomVelmoraScript> record = CustomVelmoraScript::create(
        id, name().trimmed(), code(), m_scriptType, m_usedMetrics, m_results);
    if (!record.isSuccess())
        return record.error().message;
    return record.value();
}

// Gives the script its input for a trial: the chosen session under one key, or the start and end
// dates under two. When no session is chosen, or one of the dates is missing, the map is empty; a
// single date is not passed on alone.
ValueMap CustomScriptTextField::testContext() const
{
    ValueMap context;
    if (m_scriptType == ScriptType::session && m_session)
        context.insert(QStringLiteral("selectedSession"), Value(m_session->toMapDomainPrefixed()));
    else if (m_scriptType == ScriptType::date && m_start && m_end) {
        context.insert(QStringLiteral("startDate"), Value(*m_start));
        context.insert(QStringLiteral("endDate"), Value(*m_end));
    }
    return context;
}

void CustomScriptTextField::saveScript()
{
    if (m_nameError || !m_ops.save)
        return;
    // From here until the answer the Save button is hidden and edits do not detach the selection.
    // Each way out must clear the flag, or the busy bar would stay for good.
    m_saving = true;
    refreshHeader();
    // A selected script keeps its id, so the record stands for the same script; otherwise a new
    // UUID without braces is made.
    const QString id
        = m_selected ? m_selected->id : QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto record = buildRecord(id);
    QPointer<CustomScriptTextField> self(this);
    // Shared by a record that could not be built and a store that refused it. The first case runs
    // at once, the second perhaps after the widget is gone, hence the check.
    auto fail = [self](const QString &message) {
        if (!self)
            return;
        editorLog().error(tx(l10n::scrCouldNotSave) + message);
        showVelmoraErrorSnackbar(self, tx(l10n::commonError), tx(l10n::scrCouldNotSave) + message);
        self->m_saving = false;
        self->refreshHeader();
        self->refreshSaved();
        Q_EMIT self->saveFinished();
    };
    if (auto *message = std::get_if<QString>(&record)) {
        fail(*message);
        return;
    }
    m_ops.save(std::get<CustomVelmoraScript>(record), testContext(),
        [self, fail](Result<CustomVelmoraScript> stored) {
            if (!self)
                return;
            if (!stored.isSuccess()) {
                fail(stored.error().message);
                return;
            }
            // Set before the refreshes, so the picker shows the saved script and the delete button
            // is enabled. The stored record is taken rather than the one sent, which keeps later
            // comparisons in line with the store.
            self->m_selected = stored.value();
            showVelmoraSuccessSnackbar(self, tx(l10n::commonSuccess), tx(l10n::scrSaved));
            self->m_saving = false;
            self->refreshHeader();
            self->refreshSaved();
            Q_EMIT self->saveFinished();
        });
}

// Works on the selection only, so unsaved text cannot be deleted this way. A failure leaves the
// editor as it was; a success empties it. The saved list is not touched here, it follows when the
// stream publishes a new one.
void CustomScriptTextField::deleteScript()
{
    if (!m_selected || !m_ops.remove)
        return;
    QPointer<CustomScriptTextField> self(this);
    m_ops.remove(m_selected->id, [self](VoidResult result) {
        if (!self)
            return;
        if (!result.isSuccess()) {
            editorLog().error(QStringLiteral("Could not delete script: ") + result.error().message);
            showVelmoraErrorSnackbar(self, tx(l10n::commonError),
                tx(l10n::scriptCouldNotDelete).arg(result.error().message));
            return;
        }
        self->resetToDefaultState();
    });
}

void CustomScriptTextField::formatCode()
{
    const script::FormatResult formatted = script::formatSource(code().toStdString());
    // On a formatting error the code stays exactly as written and only the message is shown.
    if (formatted.error) {
        const QString error = QString::fromStdString(formatted.error->text());
        editorLog().error(QStringLiteral("Error formatting code: ") + error);
        showVelmoraErrorSnackbar(this, tx(l10n::commonError), tx(l10n::scrFailedToFormat) + error);
        return;
    }
    const QString text = QString::fromStdString(formatted.text);
    // Setting the text would reset the cursor and the undo history, so code that is already
    // formatted is left alone, though success is still reported.
    if (text != code())
        replaceCode(text);
    showVelmoraSuccessSnackbar(this, tx(l10n::commonSuccess), tx(l10n::scrFormatted));
}

void CustomScriptTextField::openHelpWindow()
{
    if (m_services.openDetail)
        m_services.openDetail(new CustomVelmoraScriptHelpWidget, tx(l10n::scrHelpTitle));
}

// Runs the code as it stands in the editor, saved or not. Old output is cleared and the busy state
// drawn before the record is built, and m_executing keeps a second run from starting until this
// one has answered.
void CustomScriptTextField::executeScript()
{
    if (m_nameError || m_executing || !m_ops.execute)
        return;
    m_executing = true;
    m_lastResult.reset();
    m_lastError.reset();
    refresh();
    // The id is empty because a trial run stands for no stored script.
    auto record = buildRecord(QString());
    if (auto *message = std::get_if<QString>(&record)) {
        // m_lastError is for a run that never started. Errors of the script itself arrive inside
        // the result, so after a run just one of the two fields is set.
        m_lastError = *message;
        m_executing = false;
        refresh();
        Q_EMIT runFinished();
        return;
    }
    QPointer<CustomScriptTextField> self(this);
    m_ops.execute(std::get<CustomVelmoraScript>(record), testContext(),
        [self](CustomScriptEvaluateResult result) {
            if (!self)
                return;
            editorLog().debug(
                QStringLiteral("Script result logs: %1 lines").arg(result.logs.size()));
            self->m_lastResult = std::move(result);
            self->m_lastError.reset();
            self->m_executing = false;
            self->refresh();
            Q_EMIT self->runFinished();
        });
}

// Only stores the choice; the search widget that reported it already shows it, so nothing is
// redrawn.
void CustomScriptTextField::selectSession(const std::optional<TrainingSession> &session)
{
    m_session = session;
    Q_EMIT stateChanged();
}

// The context is rebuilt so the button shows the new day. Without a value it shows the prompt
// again, and testContext then passes no dates at all.
void CustomScriptTextField::setStartDate(std::optional<DateTime> date)
{
    m_start = date;
    refreshContext();
}

void CustomScriptTextField::setEndDate(std::optional<DateTime> date)
{
    m_end = date;
    refreshContext();
}

// Offers days from 2020-01-01 to today and opens on the chosen start, or on the day 30 days back:
// on 2024-03-31 with no start that is 2024-03-01.
CustomScriptTextField::PickerDays CustomScriptTextField::startPickerDays() const
{
    const QDate first(2020, 1, 1), last = QDate::currentDate();
    const QDate initial = m_start ? m_start->date() : last.addDays(-30);
    return {clampPickerDay(initial, first, last), first, last};
}

// The chosen start is the first day on offer, so the picker cannot give an end before it. Without
// an end it opens on yesterday: with today and the start both 2024-03-31 that would be 2024-03-30,
// before the first day, which is why the value goes through clampPickerDay.
CustomScriptTextField::PickerDays CustomScriptTextField::endPickerDays() const
{
    const QDate first = m_start ? m_start->date() : QDate(2020, 1, 1);
    const QDate last = QDate::currentDate();
    const QDate initial = m_end ? m_end->date() : last.addDays(-1);
    return {clampPickerDay(initial, first, last), first, last};
}

void CustomScriptTextField::pickDate(bool start)
{
    const PickerDays days = start ? startPickerDays() : endPickerDays();
    // The calendar is a child of the editor and not of the date button, because choosing a day
    // rebuilds the buttons while the calendar's click handler is still running. As a popup it
    // closes on a click elsewhere, and closing deletes it.
    auto *calendar = new QCalendarWidget(this);
    calendar->setWindowFlag(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setObjectName(
        start ? QStringLiteral("script_start_picker") : QStringLiteral("script_end_picker"));
    // The range goes in first, as QCalendarWidget keeps the selected date within it.
    calendar->setDateRange(days.first, days.last);
    calendar->setSelectedDate(days.initial);
    QPointer<CustomScriptTextField> self(this);
    connect(calendar, &QCalendarWidget::clicked, calendar, [self, calendar, start](QDate day) {
        if (self) {
            const DateTime chosen = DateTime::fromLocalDate(day);
            start ? self->setStartDate(chosen) : self->setEndDate(chosen);
        }
        calendar->close();
    });
    calendar->move(QCursor::pos());
    calendar->show();
}

// Result variables.

void CustomScriptTextField::startAddingVariable()
{
    // Adding and editing share one form and its fields, so one flag is set and the other cleared,
    // and texts left from an earlier use are emptied. The form for pre-calculated metrics has its
    // own flags and can stay open beside this one.
    m_addingVariable = true;
    m_editingVariable = false;
    m_editingVariableIndex.reset();
    m_variableName.clear();
    m_variableDescription.clear();
    m_variableIntraDay = m_variableCategorizable = false;
    m_variableError.reset();
    refreshVariables();
}

void CustomScriptTextField::startEditingVariable(int index)
{
    if (index < 0 || index >= int(m_results.size()))
        return;
    // The entry is copied into the form fields and the list is left alone until saving, so
    // cancelling needs no undo. An index outside the list is ignored.
    const VelmoraQuerableMetric &entry = m_results[size_t(index)];
    m_addingVariable = false;
    m_editingVariable = true;
    m_editingVariableIndex = index;
    m_variableName = stripCustom(entry.variable);
    m_variableDescription = entry.description;
    m_variableIntraDay = entry.isIntraDay;
    m_variableCategorizable = entry.isCategorizable();
    m_variableError.reset();
    refreshVariables();
}

// Fills the form's fields from code, as typing would. Nothing is redrawn, so inputs already on
// screen keep their text until the next refreshVariables.
void CustomScriptTextField::setVariableForm(
    const QString &name, const QString &description, bool intraDay, bool categorizable)
{
    m_variableName = name;
    m_variableDescription = description;
    m_variableIntraDay = intraDay;
    m_variableCategorizable = categorizable;
}

// Without an index the helper is asked to add an entry, with one to replace the entry at that
// position. It returns a whole new list or a message, so a refused entry leaves m_results as it
// was.
void CustomScriptTextField::saveNewVariable()
{
    auto saved = saveResultVariable(m_results,
        {m_variableName, m_variableDescription, m_variableIntraDay, m_variableCategorizable},
        m_editingVariable ? m_editingVariableIndex : std::nullopt);
    if (auto *message = std::get_if<QString>(&saved)) {
        // The form stays open with the message. The redraw makes new inputs but fills them from
        // the form fields, so nothing typed is lost.
        m_variableError = *message;
        refreshVariables();
        return;
    }
    m_results = std::get<std::vector<VelmoraQuerableMetric>>(saved);
    m_addingVariable = m_editingVariable = false;
    m_editingVariableIndex.reset();
    m_variableError.reset();
    // The variables take part in finding the used metrics, so these are worked out again although
    // the code did not change.
    parseVariables();
    refreshVariables();
    Q_EMIT stateChanged();
}

// Only closes the form and drops the message. The list was never touched, so there is no change to
// report and no signal is sent.
void CustomScriptTextField::cancelAddingVariable()
{
    m_addingVariable = m_editingVariable = false;
    m_editingVariableIndex.reset();
    m_variableError.reset();
    refreshVariables();
}

void CustomScriptTextField::removeVariable(int index)
{
    if (index < 0 || index >= int(m_results.size()))
        return;
    // Later entries move down by one: after removing 0 of three, the former 2 is 1. The redraw
    // below is needed for that reason too, as the chip buttons hold the index they were made with.
    m_results.erase(m_results.begin() + index);
    // An open form's position could now name another entry.
    m_addingVariable = m_editingVariable = false;
    m_editingVariableIndex.reset();
    m_variableError.reset();
    parseVariables();
    refreshVariables();
    Q_EMIT stateChanged();
}

// Pre-calculated metrics.

void CustomScriptTextField::startAddingPreCalculatedVariable()
{
    // The lookback starts at one day and is kept as text, so whatever the user types can be shown
    // again next to an error message.
    m_addingPreCalc = true;
    m_editingPreCalc = false;
    m_editingPreCalcIndex.reset();
    m_preCalcName.clear();
    m_lookback = QStringLiteral("1");
    m_preCalcError.reset();
    refreshPreCalculated();
}

void CustomScriptTextField::startEditingPreCalculatedVariable(int index)
{
    if (index < 0 || index >= int(m_preCalc.size()))
        return;
    const VelmoraVariableString &entry = m_preCalc[size_t(index)];
    m_addingPreCalc = false;
    m_editingPreCalc = true;
    m_editingPreCalcIndex = index;
    // The form shows the entry's full text form, and an entry without a lookback gets "1" in its
    // field, the same start value as a new one.
    m_preCalcName = entry.toString();
    m_lookback = entry.lookbackDays ? QString::number(*entry.lookbackDays) : QStringLiteral("1");
    m_preCalcError.reset();
    refreshPreCalculated();
}

// As with the variable form, this sets the fields without redrawing an open form.
void CustomScriptTextField::setPreCalculatedForm(const QString &name, const QString &lookback)
{
    m_preCalcName = name;
    m_lookback = lookback;
}

QString CustomScriptTextField::preCalculatedNameText() const
{
    return m_preCalcName;
}

QString CustomScriptTextField::lookbackText() const
{
    return m_lookback;
}

void CustomScriptTextField::savePreCalculatedVariable()
{
    // The namespace is written out because this method has the same name as the free function and
    // would hide it.
    auto saved = velmora::savePreCalculatedVariable(m_preCalc, m_preCalcName, m_lookback,
        m_editingPreCalc ? m_editingPreCalcIndex : std::nullopt);
    if (auto *message = std::get_if<QString>(&saved)) {
        m_preCalcError = *message;
        refreshPreCalculated();
        return;
    }
    m_preCalc = std::get<std::vector<VelmoraVariableString>>(saved);
    // Closes the form the way a cancel does; the new list is already in place, so only the form
    // state is dropped and the chips are redrawn.
    cancelPreCalculated();
}

// Cancels the form and is also the last step after a save or a removal. That is why it sends
// stateChanged, which cancelAddingVariable leaves out.
void CustomScriptTextField::cancelPreCalculated()
{
    m_addingPreCalc = m_editingPreCalc = false;
    m_editingPreCalcIndex.reset();
    m_preCalcName.clear();
    m_lookback.clear();
    m_preCalcError.reset();
    refreshPreCalculated();
    Q_EMIT stateChanged();
}

void CustomScriptTextField::removePreCalculatedVariable(int index)
{
    if (index < 0 || index >= int(m_preCalc.size()))
        return;
    // The form is closed afterwards, since an index it was editing could now point at another
    // entry.
    m_preCalc.erase(m_preCalc.begin() + index);
    cancelPreCalculated();
}

// Views of the state.

void CustomScriptTextField::refresh()
{
    // Redraws all areas except the used metrics, which parseVariables rebuilds when they change.
    // Typing does not come through here: it updates just the header and the picker, so the forms
    // and the output are not rebuilt for each key.
    refreshHeader();
    refreshSaved();
    refreshVariables();
    refreshPreCalculated();
    refreshContext();
    refreshOutput();
    Q_EMIT stateChanged();
}

void CustomScriptTextField::refreshHeader()
{
    // During a run or with a name error the button gets an empty handler. executeScript checks
    // both conditions again, since it can be called without the button.
    m_run->setOnPressed(m_executing || m_nameError
            ? std::function<void()>()
            : std::function<void()>([this] { executeScript(); }));
    m_save->setEnabledFlag(!m_nameError);
    // Save and its busy bar trade places, so exactly one of them is meant to show at a time.
    m_save->setVisible(!m_saving);
    m_saveBusy->setVisible(m_saving);
    m_delete->setEnabledFlag(m_selected.has_value());
    m_nameNote->setVisible(m_nameError.has_value());
    m_nameField->setErrorText(m_nameError.value_or(QString()));
}

void CustomScriptTextField::refreshSaved()
{
    // The picker works with ids, so two scripts of the same name remain two separate choices.
    std::vector<QString> ids;
    for (const CustomVelmoraScript &s : m_savedScripts)
        ids.push_back(s.id);
    // The label function keeps its own copy of the list, so it can name the ids it was set up with
    // even after m_savedScripts has been replaced.
    auto scripts = m_savedScripts;
    m_savedChoice->setItemLabel([scripts](const QString &id) {
        for (const CustomVelmoraScript &s : scripts)
            if (s.id == id)
                return s.name;
        return QString();
    });
    m_savedChoice->setItems(ids);
    // No selection means an empty choice, which is how the picker shows that the text has become
    // detached from a stored script.
    m_savedChoice->setValue(m_selected ? std::optional<QString>(m_selected->id) : std::nullopt);
    m_typeChoice->setValue(toText(m_scriptType));
}

void CustomScriptTextField::refreshUsedMetrics()
{
    clearLayout(m_usedArea);
    // With no metrics the area stays empty, heading included.
    if (m_usedMetrics.isEmpty())
        return;
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(boldLabel(tx(l10n::scrUsedMetrics), holder));
    auto *chips = new QWidget(holder);
    chips->setObjectName(QStringLiteral("script_used_metrics"));
    auto *flow = new FlowLayout(6, chips);
    const Brightness brightness = brightnessOf(this);
    // Remembers the brightness these colours were chosen for; changeEvent compares with it to
    // decide whether the chips must be drawn again.
    m_darkChips = brightness == Brightness::Dark;
    for (const QString &key : m_usedMetrics) {
        auto *chip = new OutlinedText(key, getColorForVariable(key, brightness), chips);
        chip->setObjectName(QStringLiteral("script_used_metric"));
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    m_usedArea->addWidget(holder);
}

// Builds the area anew from the state: the form if it is open, then a chip for each entry.
// Everything goes into a single holder widget, so the next call has one item to remove.
void CustomScriptTextField::refreshVariables()
{
    clearLayout(m_variablesArea);
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (isVariableFormOpen()) {
        auto *form = borderedForm(holder, QStringLiteral("script_variable_form"));
        auto *f = new QVBoxLayout(form);
        f->setContentsMargins(10, 8, 10, 8);
        f->addWidget(
            boldLabel(m_editingVariable ? tx(l10n::scrEditVariable) : tx(l10n::scrAddNewVariable),
                form, QStringLiteral("script_variable_form_title")));
        auto *fields = new QHBoxLayout;
        fields->addWidget(new QLabel(QStringLiteral("custom."), form));
        TextInputOptions nameOptions;
        nameOptions.label = tx(l10n::scrVariableName);
        nameOptions.hint = tx(l10n::scrVariableExample);
        // Typing writes straight to the form field and does not redraw. A redraw here would
        // replace the input and take the focus from it at each key.
        nameOptions.onChanged = [this](const QString &t) { m_variableName = t; };
        auto *nameInput = new VelmoraTextField(nameOptions, form);
        nameInput->setText(m_variableName);
        nameInput->setObjectName(QStringLiteral("script_variable_name"));
        fields->addWidget(nameInput, 1);
        TextInputOptions descriptionOptions;
        descriptionOptions.label = tx(l10n::scrDescription);
        descriptionOptions.hint = tx(l10n::scrDescribeVariable);
        descriptionOptions.onChanged = [this](const QString &t) { m_variableDescription = t; };
        auto *descriptionInput = new VelmoraTextField(descriptionOptions, form);
        descriptionInput->setText(m_variableDescription);
        descriptionInput->setObjectName(QStringLiteral("script_variable_description"));
        fields->addWidget(descriptionInput, 2);
        f->addLayout(fields);
        auto *checks = new QHBoxLayout;
        checks->addWidget(new VelmoraCheckbox(
            m_variableIntraDay, [this](bool v) { m_variableIntraDay = v; }, tx(l10n::scrIsIntraDay),
            form));
        checks->addWidget(new VelmoraCheckbox(
            m_variableCategorizable, [this](bool v) { m_variableCategorizable = v; },
            tx(l10n::scrIsCategorizable), form));
        checks->addStretch(1);
        if (m_variableError) {
            auto *error = new QLabel(*m_variableError, form);
            error->setObjectName(QStringLiteral("script_variable_error"));
            QPalette p = error->palette();
            p.setColor(QPalette::WindowText, getRed(this));
            error->setPalette(p);
            checks->addWidget(error);
        }
        checks->addWidget(new VelmoraIconButton(
            glyph::x, [this] { cancelAddingVariable(); }, tx(l10n::commonCancel), 16, form));
        auto *save = new VelmoraIconButton(
            glyph::check, [this] { saveNewVariable(); },
            m_editingVariable ? tx(l10n::scrUpdateVariable) : tx(l10n::scrSaveVariable), 16, form);
        save->setObjectName(QStringLiteral("script_variable_save"));
        checks->addWidget(save);
        f->addLayout(checks);
        column->addWidget(form);
    }
    if (!m_results.empty()) {
        auto *chips = new QWidget(holder);
        auto *flow = new FlowLayout(6, chips);
        // Each button keeps the position by value, so it is right only for the list it was drawn
        // from. Methods that change the list therefore end in a redraw.
        for (int i = 0; i < int(m_results.size()); ++i) {
            const VelmoraQuerableMetric &entry = m_results[size_t(i)];
            auto *chip = borderedForm(chips, QStringLiteral("script_variable_chip"));
            auto *row = new QHBoxLayout(chip);
            row->setContentsMargins(8, 4, 4, 4);
            // The label is rich text, so names and descriptions are escaped; a "<" in one would
            // otherwise be read as a tag. Both values go in through one arg call, so a "%2" inside
            // a name is not replaced by the description.
            auto *text = new QLabel(
                QStringLiteral("<span style=\"opacity:0.6\">custom.</span>%1"
                               "<br><small>%2</small>")
                    .arg(entry.variable.toHtmlEscaped(), entry.description.toHtmlEscaped()),
                chip);
            row->addWidget(text);
            row->addWidget(new VelmoraIconButton(
                glyph::pencil, [this, i] { startEditingVariable(i); }, tx(l10n::scrEditVariable),
                14, chip));
            row->addWidget(new VelmoraIconButton(
                glyph::x, [this, i] { removeVariable(i); }, tx(l10n::scrRemoveVariable), 14, chip));
            flow->addWidget(chip);
        }
        column->addWidget(chips);
    } else if (!isVariableFormOpen()) {
        // The hint is for the case with no entries and no open form; under an open form it would
        // only repeat what the user is doing.
        column->addWidget(dimLabel(
            tx(l10n::scrNoVariablesHint), holder, QStringLiteral("script_variables_hint")));
    }
    m_variablesArea->addWidget(holder);
}

// Follows the same scheme as refreshVariables, with its own form state and list: the form first,
// then the chips, or the hint when there is neither.
void CustomScriptTextField::refreshPreCalculated()
{
    clearLayout(m_preCalcArea);
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (isPreCalculatedFormOpen()) {
        auto *form = borderedForm(holder, QStringLiteral("script_precalculated_form"));
        auto *f = new QVBoxLayout(form);
        f->setContentsMargins(10, 8, 10, 8);
        f->addWidget(boldLabel(
            m_editingPreCalc ? tx(l10n::scrEditPreCalculated) : tx(l10n::scrAddPreCalculated),
            form));
        f->addWidget(dimLabel(tx(l10n::scriptPreCalculatedHint), form));
        auto *fields = new QHBoxLayout;
        TextInputOptions nameOptions;
        nameOptions.label = tx(l10n::scrMetricName);
        nameOptions.hint = tx(l10n::scrMetricExample);
        nameOptions.onChanged = [this](const QString &t) { m_preCalcName = t; };
        auto *nameInput = new VelmoraTextField(nameOptions, form);
        nameInput->setText(m_preCalcName);
        fields->addWidget(nameInput, 3);
        TextInputOptions lookbackOptions;
        lookbackOptions.label = tx(l10n::scrLookbackDays);
        lookbackOptions.hint = tx(l10n::scriptLookbackExample);
        // The days stay as typed text and are not converted here; savePreCalculatedVariable
        // receives the text and answers with a message if it refuses it.
        lookbackOptions.onChanged = [this](const QString &t) { m_lookback = t; };
        auto *lookbackInput = new VelmoraTextField(lookbackOptions, form);
        lookbackInput->setText(m_lookback);
        fields->addWidget(lookbackInput, 1);
        f->addLayout(fields);
        auto *actions = new QHBoxLayout;
        if (m_preCalcError) {
            auto *error = new QLabel(*m_preCalcError, form);
            error->setObjectName(QStringLiteral("script_precalculated_error"));
            QPalette p = error->palette();
            p.setColor(QPalette::WindowText, getRed(this));
            error->setPalette(p);
            actions->addWidget(error);
        }
        actions->addStretch(1);
        actions->addWidget(new VelmoraIconButton(
            glyph::x, [this] { cancelPreCalculated(); }, tx(l10n::commonCancel), 16, form));
        actions->addWidget(new VelmoraIconButton(
            glyph::check, [this] { savePreCalculatedVariable(); },
            m_editingPreCalc ? tx(l10n::scrUpdateMetric) : tx(l10n::scrSaveMetric), 16, form));
        f->addLayout(actions);
        column->addWidget(form);
    }
    if (!m_preCalc.empty()) {
        auto *chips = new QWidget(holder);
        auto *flow = new FlowLayout(6, chips);
        for (int i = 0; i < int(m_preCalc.size()); ++i) {
            auto *chip = borderedForm(chips, QStringLiteral("script_precalculated_chip"));
            auto *row = new QHBoxLayout(chip);
            row->setContentsMargins(8, 4, 4, 4);
            row->addWidget(new QLabel(m_preCalc[size_t(i)].toString(), chip));
            row->addWidget(new VelmoraIconButton(
                glyph::pencil, [this, i] { startEditingPreCalculatedVariable(i); },
                tx(l10n::scrEditMetric), 14, chip));
            row->addWidget(new VelmoraIconButton(
                glyph::x, [this, i] { removePreCalculatedVariable(i); }, tx(l10n::scrRemoveMetric),
                14, chip));
            flow->addWidget(chip);
        }
        column->addWidget(chips);
    } else if (!isPreCalculatedFormOpen()) {
        column->addWidget(dimLabel(
            tx(l10n::scrNoPreCalculatedHint), holder, QStringLiteral("script_precalculated_hint")));
    }
    m_preCalcArea->addWidget(holder);
}

// Draws the input for a trial run. The session search is built once and kept while the type stays
// session; the date buttons are rebuilt on each call, because their labels hold the dates.
void CustomScriptTextField::refreshContext()
{
    const bool session = m_scriptType == ScriptType::session;
    if (session && m_search)
        return; // the search keeps what was typed
    clearLayout(m_contextArea);
    // Must be cleared for the date type: a pointer left here would make the check above skip
    // building a search after switching back to session.
    m_search = nullptr;
    auto *box = borderedForm(nullptr, QStringLiteral("script_test_context"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(10, 8, 10, 10);
    if (session) {
        column->addWidget(boldLabel(tx(l10n::scrTestSession), box));
        column->addWidget(dimLabel(tx(l10n::scrSearchSession), box));
        QPointer<CustomScriptTextField> self(this);
        // The search is given the current session, so a choice made earlier comes back after a
        // switch to date and back, as changing the type does not clear m_session.
        m_search = new TrainingSessionSimpleSearchWidget(
            m_services.sessionSearch, m_session,
            [self](const std::optional<TrainingSession> &chosen) {
                if (self)
                    self->selectSession(chosen);
            },
            tx(l10n::scrSearchSessions), {}, box);
        column->addWidget(m_search);
    } else {
        column->addWidget(boldLabel(tx(l10n::scrTestDateRange), box));
        column->addWidget(dimLabel(tx(l10n::scrConfigureDateRange), box));
        auto *row = new QHBoxLayout;
        // Builds the start field and then the end field with the same code; each button passes its
        // own flag on to pickDate.
        for (bool start : {true, false}) {
            auto *field = new QWidget(box);
            auto *fieldColumn = new QVBoxLayout(field);
            fieldColumn->setContentsMargins(0, 0, 0, 0);
            fieldColumn->addWidget(
                dimLabel(start ? tx(l10n::pickerStartDate) : tx(l10n::pickerEndDate), field));
            auto *button = new QPushButton(dateText(start ? m_start : m_end), field);
            button->setObjectName(
                start ? QStringLiteral("script_start_date") : QStringLiteral("script_end_date"));
            connect(button, &QPushButton::clicked, this, [this, start] { pickDate(start); });
            fieldColumn->addWidget(button);
            row->addWidget(field, 1);
        }
        column->addLayout(row);
        auto *note = dimLabel(tx(l10n::scriptDateRangeNote), box);
        QFont italic = note->font();
        italic.setItalic(true);
        note->setFont(italic);
        column->addWidget(note);
    }
    m_contextArea->addWidget(box);
}

// Shows one of two things: a busy bar while a run is going, or what the last run left, in the
// order errors, logs, value. That output stays through later edits until the next run or a reset.
void CustomScriptTextField::refreshOutput()
{
    clearLayout(m_outputArea);
    m_outputBusy->setVisible(m_executing);
    const QColor errorBack = brightnessOf(this) == Brightness::Dark ? QColor(0x8c, 0x1d, 0x18)
                                                                    : QColor(0xf9, 0xde, 0xdc);
    auto errorBox = [&](const QString &name) {
        auto *box = new QFrame;
        box->setObjectName(name);
        // The selector carries the object name because QLabel is itself a QFrame; without the
        // name, the labels inside would get the background and rounded corners too.
        box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 6px; }")
                               .arg(name, errorBack.name()));
        return box;
    };
    if (m_executing) {
        auto *busy = new QProgressBar;
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setMaximumWidth(160);
        busy->setObjectName(QStringLiteral("script_output_busy"));
        m_outputArea->addWidget(busy, 0, Qt::AlignHCenter);
        return;
    }
    if (m_lastResult) {
        if (!m_lastResult->errors.isEmpty()) {
            auto *box = errorBox(QStringLiteral("script_errors"));
            auto *column = new QVBoxLayout(box);
            column->addWidget(boldLabel(tx(l10n::scrScriptErrors), box));
            for (const QString &error : m_lastResult->errors) {
                auto *line = new QLabel(error, box);
                line->setWordWrap(true);
                line->setTextInteractionFlags(Qt::TextSelectableByMouse);
                line->setObjectName(QStringLiteral("script_error_line"));
                column->addWidget(line);
            }
            m_outputArea->addWidget(box);
        }
        if (!m_lastResult->logs.isEmpty()) {
            auto *box = borderedForm(nullptr, QStringLiteral("script_logs"));
            auto *column = new QVBoxLayout(box);
            auto *heading = new QHBoxLayout;
            heading->addWidget(new VelmoraGlyph(glyph::triangleAlert, 14, std::nullopt, box));
            heading->addWidget(boldLabel(tx(l10n::scrScriptLogs), box));
            heading->addStretch(1);
            column->addLayout(heading);
            auto *lines = new QPlainTextEdit(m_lastResult->logs.join(QLatin1Char('\n')), box);
            lines->setObjectName(QStringLiteral("script_log_lines"));
            lines->setReadOnly(true);
            lines->setFrameShape(QFrame::NoFrame);
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            // A font sized in pixels reports -1 points and must not be scaled this way.
            if (mono.pointSizeF() > 0)
                mono.setPointSizeF(mono.pointSizeF() * 0.9);
            lines->setFont(mono);
            lines->setStyleSheet(
                QStringLiteral("QPlainTextEdit { font-family: \"%1\"; font-size: 11px; }")
                    .arg(mono.family()));
            // Counts one line per log entry plus 12 pixels of room: at a line spacing of 15, four
            // entries give 4 * 15 + 12 = 72. Above kLogsMaxHeightPx the box stops growing and
            // scrolls.
            const int natural
                = lines->fontMetrics().lineSpacing() * int(m_lastResult->logs.size()) + 12;
            lines->setFixedHeight(std::min(kLogsMaxHeightPx, natural));
            column->addWidget(lines);
            m_outputArea->addWidget(box);
        }
        const Value &value = m_lastResult->originalResult;
        // A failed run has no value to show; its errors stand alone.
        const bool failed = value.isNull() && !m_lastResult->errors.isEmpty();
        // Lists and maps open as a tree, other values as plain text. A null from a run without
        // errors is shown as text too, so a script that returned nothing still gets an answer on
        // screen.
        if (!failed && (value.isList() || value.isMap())) {
            m_outputArea->addWidget(new JsonTreeWidget(value, tx(l10n::scrScriptResult)));
        } else if (!failed) {
            auto *text = new QLabel(value.toDisplayString());
            text->setObjectName(QStringLiteral("script_result_text"));
            m_outputArea->addWidget(text);
        }
    }
    // Set when the record for a run could not be built. executeScript clears the old result first,
    // so the message does not appear below output from an earlier run.
    if (m_lastError) {
        auto *box = errorBox(QStringLiteral("script_last_error"));
        auto *column = new QVBoxLayout(box);
        auto *text = new QLabel(tx(l10n::scriptErrorLine).arg(*m_lastError), box);
        text->setObjectName(QStringLiteral("script_last_error_text"));
        text->setWordWrap(true);
        column->addWidget(text);
        m_outputArea->addWidget(box);
    }
}

} // namespace velmora

#include "moc_custom_script_text_field.cpp"
