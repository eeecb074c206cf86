/*
 * Builds the dialogs that add, import, rename and delete dashboards and the one that shows their
 * folder. The contents check the input themselves: on an error they show a message and stay open,
 * otherwise they hand the result to a callback and leave storing it to the caller. Adding and
 * importing both have two tabs over a stacked layout, and the tab in front decides what the
 * confirming button reads. An import ends with a list of names and widgets, which
 * planDashboardImport sorts into those to add and those to skip.
 */
#include "views/home/dialogs/dashboard_dialogs.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/dashboard_dialog_texts.h"
#include "core/foundation/l10n/texts/dialog_texts.h"
#include "features/dashboards/home/home_page_controller.h"
#include "features/dashboards/home/utils/widget_placement_rules.h"
#include "kit/components/json/json_highlighted_widget.h"
#include "kit/shell_kit/window/velmora_navigator.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/dialog/velmora_file_chooser.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "views/home/dialogs/premade_picker.h"
#include "views/home/import_export/export_dialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

#include <set>

namespace velmora {

namespace {

QString nameInUseText(const QString &name)
{
    return tx(l10n::dlgDashboardNameInUse).arg(name);
}

QLabel *redLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // The application's style sheet sets label colours, so the error colour goes there too.
    label->setStyleSheet(QStringLiteral("color: #D32F2F;"));
    // Hidden until there is a message, so an empty label takes no room in the layout.
    label->hide();
    return label;
}

bool narrowWindow(const QWidget *context)
{
    // The width is that of the whole window, since the widget passed in may be only a small part
    // of it. Without a context the wide form is used.
    return context && context->window() && isNarrowHomeWindow(context->window()->width());
}

} // namespace

// ---- Add dashboard ----

AddDashboardDialogContent::AddDashboardDialogContent(CreateDashboard onCreate, NameTaken nameTaken,
    bool narrow, std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_onCreate(std::move(onCreate)), m_nameTaken(std::move(nameTaken)),
      m_close(std::move(close)), m_language(homeLanguageOf(parent))
{
    setObjectName(QStringLiteral("AddDashboardDialogContent"));
    auto *column = new QVBoxLayout(this);
    // The narrow form is a page of its own, padded by 16.
    if (narrow)
        column->setContentsMargins(16, 16, 16, 16);
    else
        column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("add_dashboard_tabs"));
    m_tabs->addTab(tx(l10n::dashManual));
    m_tabs->addTab(tx(l10n::dashPremade));
    m_tabs->setDrawBase(false);
    column->addWidget(m_tabs);
    m_stack = new QStackedLayout;
    column->addLayout(m_stack);

    auto *manual = new QWidget(this);
    auto *manualColumn = new QVBoxLayout(manual);
    manualColumn->setContentsMargins(0, 16, 0, 0);
    manualColumn->setSpacing(0);
    TextInputOptions nameOptions;
    nameOptions.label = tx(l10n::dashName);
    nameOptions.autofocus = true;
    // Typing clears the messages of both tabs. m_premade is made further down, so the field must
    // not report a change before the constructor is through.
    nameOptions.onChanged = [this](const QString &) {
        m_name->setErrorText({});
        m_premade->setError({});
    };
    m_name = new VelmoraDenseTextField(nameOptions, manual);
    m_name->setObjectName(QStringLiteral("dashboard_name_field"));
    manualColumn->addWidget(m_name);
    // The narrow form offers no layout choice: m_layoutType keeps the value it starts with, and
    // setLayoutType has to test m_layoutGroup before using it.
    if (!narrow) {
        manualColumn->addSpacing(16);
        auto *label = new QLabel(tx(l10n::dashLayoutType), manual);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        manualColumn->addWidget(label);
        manualColumn->addSpacing(8);
        m_layoutChoice = new QWidget(manual);
        auto *choices = new QVBoxLayout(m_layoutChoice);
        choices->setContentsMargins(0, 0, 0, 0);
        m_layoutGroup = new QButtonGroup(m_layoutChoice);
        auto *grid = new QRadioButton(tx(l10n::dashGridLayout), m_layoutChoice);
        grid->setObjectName(QStringLiteral("grid_layout_choice"));
        auto *lanes = new QRadioButton(tx(l10n::dashLanesLayout), m_layoutChoice);
        lanes->setObjectName(QStringLiteral("lane_layout_choice"));
        // The ids carry the meaning: 0 is the grid and 1 the lanes, both in the handler below and
        // in setLayoutType.
        m_layoutGroup->addButton(grid, 0);
        m_layoutGroup->addButton(lanes, 1);
        grid->setChecked(true);
        choices->addWidget(grid);
        choices->addWidget(lanes);
        // idClicked comes from the user's clicks only, not from setChecked, so setLayoutType can
        // check a button without ending up here.
        connect(m_layoutGroup, &QButtonGroup::idClicked, this, [this](int id) {
            m_layoutType = id == 1 ? DashboardLayoutType::lane : DashboardLayoutType::grid;
        });
        manualColumn->addWidget(m_layoutChoice);
    }
    manualColumn->addStretch(1);
    // The pages must be added in the order of the tabs, because setTab uses one index for both and
    // create() takes 1 as the premade page.
    m_stack->addWidget(manual);

    auto *premadePage = new QWidget(this);
    auto *premadeColumn = new QVBoxLayout(premadePage);
    premadeColumn->setContentsMargins(0, 16, 0, 0);
    m_premade = new PremadeDashboardPicker(m_language, narrow, premadePage);
    premadeColumn->addWidget(m_premade);
    m_stack->addWidget(premadePage);
    // Connected only now: a QTabBar emits currentChanged as soon as it gets its first tab, and
    // setTab needs m_stack and m_premade.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) { setTab(tab); });

    column->addSpacing(16);
    auto *buttons = new QHBoxLayout;
    if (!narrow) {
        buttons->addStretch(1);
        auto *cancel = new VelmoraTextButton(
            tx(l10n::commonCancel),
            [this] {
                if (m_close)
                    m_close();
            },
            this);
        cancel->setObjectName(QStringLiteral("cancel_button"));
        buttons->addWidget(cancel);
    }
    auto *add = new VelmoraButton(
        tx(l10n::dashAdd), [this] { create(); }, this);
    add->setObjectName(QStringLiteral("add_dashboard_button"));
    // Without a cancel button beside it, the add button takes the whole row on a narrow page.
    if (narrow)
        add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons->addWidget(add, narrow ? 1 : 0);
    column->addLayout(buttons);
    setMinimumWidth(narrow ? 0 : 560);
}

// Reached from the tab bar's signal and from code. When called from code, setCurrentIndex leads
// back here once through the signal; the index then matches and the nesting ends.
void AddDashboardDialogContent::setTab(int tab)
{
    m_tab = tab;
    if (m_tabs->currentIndex() != tab)
        m_tabs->setCurrentIndex(tab);
    m_stack->setCurrentIndex(tab);
    m_premade->setError({});
}

void AddDashboardDialogContent::setLayoutType(DashboardLayoutType type)
{
    m_layoutType = type;
    // Keeps the visible choice in step with m_layoutType where the buttons exist.
    if (m_layoutGroup)
        if (auto *b = m_layoutGroup->button(type == DashboardLayoutType::lane ? 1 : 0))
            b->setChecked(true);
}

QString AddDashboardDialogContent::nameError() const
{
    return m_name->errorText();
}

// Answers true only after the dashboard was handed on and the form asked to close. Every false
// leaves the form open with a message on the tab in front.
bool AddDashboardDialogContent::create()
{
    QString name;
    // Stays empty for a dashboard made by hand, which lets the receiver tell it from a premade one
    // that brings its widgets.
    std::optional<std::vector<VelmoraWidgetSpecV2>> widgets;
    if (m_tab == 1) {
        const auto chosen = m_premade->build();
        if (!chosen) {
            m_premade->setError(dashboardDialogText("selectDashboard", m_language));
            return false;
        }
        name = chosen->first;
        widgets = chosen->second;
        // A premade dashboard comes with its own name, and that can be taken just like a typed
        // one.
        if (m_nameTaken && m_nameTaken(name)) {
            m_premade->setError(nameInUseText(name));
            return false;
        }
    } else {
        // Trimmed before both checks, so a name of blanks counts as empty and " Sales " is
        // compared and created as "Sales".
        name = m_name->text().trimmed();
        if (name.isEmpty()) {
            m_name->setErrorText(dashboardDialogText("emptyName", m_language));
            return false;
        }
        if (m_nameTaken && m_nameTaken(name)) {
            m_name->setErrorText(nameInUseText(name));
            return false;
        }
        m_name->setErrorText({});
    }
    // The layout type is passed on for a premade dashboard too, as it was last set on the manual
    // tab.
    if (m_onCreate)
        m_onCreate(name, widgets, m_layoutType);
    // Closing comes last and no member is used after it, since it may lead to the end of this
    // widget.
    if (m_close)
        m_close();
    return true;
}

void AddDashboardDialogContent::keyPressEvent(QKeyEvent *event)
{
    // The keypad's Enter is not the form's Enter.
    if (event->key() == Qt::Key_Return && !(event->modifiers() & Qt::KeypadModifier)) {
        create();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void openAddDashboardDialog(QWidget *context, HomePageController &controller)
{
    // The page or dialog may still be open when the controller is gone. Adding then does nothing,
    // and no name counts as taken.
    QPointer<HomePageController> c(&controller);
    auto onCreate
        = [c](const QString &name, std::optional<std::vector<VelmoraWidgetSpecV2>> widgets,
              DashboardLayoutType type) {
              if (c)
                  c->addDashboard(name, std::move(widgets), type);
          };
    // The names are asked for at each check, so dashboards added while the form is open count as
    // well.
    auto taken = [c](const QString &name) { return c && c->dashboardNames().contains(name); };
    if (narrowWindow(context)) {
        // The content needs its close function in the constructor, before there is a pointer to
        // the content. The shared holder bridges that: it is filled right after construction and
        // read when closing. As a QPointer it turns null if the page has gone by other means, and
        // nothing is popped then.
        auto page = std::make_shared<QPointer<QWidget>>();
        auto *content = new AddDashboardDialogContent(onCreate, taken, true, [page] {
            if (*page)
                MobileNavigationHelper::pop(*page);
        });
        *page = content;
        MobileNavigationHelper::to(context->window(), content, tx(l10n::dashAddDashboard));
        return;
    }
    VelmoraDialogOptions options;
    options.title = tx(l10n::dashNewDashboard);
    options.maxWidth = 640;
    VelmoraDialog::show<bool>(
        context,
        [onCreate, taken](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            // Cancelling and adding both close with true. The value carries no meaning: onCreate
            // has done its work by then, and the result handler is empty.
            return new AddDashboardDialogContent(
                onCreate, taken, false, [close] { close(true); }, parent);
        },
        options, {}, [](std::optional<bool>) {});
}

// ---- Import ----

ImportDashboardDialogContent::ImportDashboardDialogContent(
    std::function<void(ImportedDashboards)> onResult, bool narrow, QWidget *parent)
    : QWidget(parent), m_onResult(std::move(onResult)), m_language(homeLanguageOf(parent))
{
    setObjectName(QStringLiteral("ImportDashboardDialogContent"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabBar(this);
    m_tabs->addTab(tx(l10n::dashImportJson));
    m_tabs->addTab(tx(l10n::dashPremade));
    m_tabs->setDrawBase(false);
    column->addWidget(m_tabs);
    m_stack = new QStackedLayout;
    column->addLayout(m_stack);

    auto *jsonPage = new QWidget(this);
    auto *jsonColumn = new QVBoxLayout(jsonPage);
    jsonColumn->setContentsMargins(0, 12, 0, 0);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tx(l10n::dashPasteJson), jsonPage), 1);
    auto *mode = new QTabBar(jsonPage);
    mode->setObjectName(QStringLiteral("edit_preview_switch"));
    mode->addTab(tx(l10n::commonEdit));
    mode->addTab(tx(l10n::dashPreview));
    mode->setDrawBase(false);
    connect(mode, &QTabBar::currentChanged, this, [this](int i) { setPreview(i == 1); });
    top->addWidget(mode);
    jsonColumn->addLayout(top);
    auto *area = new QWidget(jsonPage);
    // The same height as given to the preview, so switching between editing and preview does not
    // move the rest of the dialog.
    area->setFixedHeight(narrow ? 300 : 400);
    m_editStack = new QStackedLayout(area);
    m_text = new QPlainTextEdit(area);
    m_text->setObjectName(QStringLiteral("import_json_text"));
    m_text->setPlaceholderText(tx(l10n::dashJsonHint));
    // Any change of the text removes the message about the old one. setError writes to m_error,
    // made further down, so the text must stay untouched until then.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { setError({}); });
    m_previewView
        = new JsonHighlightedWidget(QString(), QSize(QWIDGETSIZE_MAX, narrow ? 300 : 400), area);
    m_previewView->setObjectName(QStringLiteral("import_json_preview"));
    QFont mono(QStringLiteral("monospace"));
    // The style hint lets Qt choose another fixed-width font where no family has the name above.
    mono.setStyleHint(QFont::Monospace);
    m_text->setFont(mono);
    m_editStack->addWidget(m_text);
    m_editStack->addWidget(m_previewView);
    jsonColumn->addWidget(area);
    m_error = redLabel(jsonPage, QStringLiteral("import_error"));
    jsonColumn->addWidget(m_error);
    auto *buttons = new QHBoxLayout;
    auto *file = new VelmoraOutlinedButton(
        tx(l10n::dashSelectFile), [this] { selectFile(); }, jsonPage);
    file->setObjectName(QStringLiteral("select_file_button"));
    // This button and the one on the premade page both call import(), which goes by m_tab. That
    // works because each button is visible only on its own tab.
    auto *importButton = new VelmoraButton(
        tx(l10n::dashImport), [this] { import(); }, jsonPage);
    importButton->setObjectName(QStringLiteral("import_button"));
    buttons->addWidget(file);
    buttons->addStretch(1);
    buttons->addWidget(importButton);
    jsonColumn->addLayout(buttons);
    m_stack->addWidget(jsonPage);

    auto *premadePage = new QWidget(this);
    auto *premadeColumn = new QVBoxLayout(premadePage);
    premadeColumn->setContentsMargins(0, 12, 0, 0);
    m_premade = new PremadeDashboardPicker(m_language, narrow, premadePage);
    premadeColumn->addWidget(m_premade);
    auto *importSelected = new VelmoraButton(
        tx(l10n::dashImportSelected), [this] { import(); }, premadePage);
    importSelected->setObjectName(QStringLiteral("import_selected_button"));
    auto *row = new QHBoxLayout;
    if (!narrow)
        row->addStretch(1);
    else
        importSelected->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(importSelected, narrow ? 1 : 0);
    premadeColumn->addLayout(row);
    premadeColumn->addStretch(1);
    m_stack->addWidget(premadePage);
    // Connected after both pages are built, because setTab uses the stack, the error label and the
    // picker, and the bar already reports a change for its first tab.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) { setTab(tab); });
    setMinimumWidth(narrow ? 0 : 600);
}

void ImportDashboardDialogContent::setTab(int tab)
{
    m_tab = tab;
    if (m_tabs->currentIndex() != tab)
        m_tabs->setCurrentIndex(tab);
    m_stack->setCurrentIndex(tab);
    // Both messages go, so coming back to a tab does not show an old error.
    setError({});
    m_premade->setError({});
}

void ImportDashboardDialogContent::setJsonText(const QString &text)
{
    m_text->setPlainText(text);
}

QString ImportDashboardDialogContent::jsonText() const
{
    return m_text->toPlainText();
}

QString ImportDashboardDialogContent::errorText() const
{
    // isVisible() is true only if all parents are shown too, so the answer is empty before the
    // dialog appears and while the premade tab is in front.
    return m_error->isVisible() ? m_error->text() : QString();
}

// An empty text hides the label, which makes this the way to clear an error as well.
void ImportDashboardDialogContent::setError(const QString &text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

void ImportDashboardDialogContent::setPreview(bool preview)
{
    m_preview = preview;
    // The preview is filled at the switch and not on each key press, and before the page turns, so
    // it never appears with the text of an earlier visit.
    m_previewView->setData(previewText());
    m_editStack->setCurrentIndex(preview ? 1 : 0);
}

QString ImportDashboardDialogContent::previewText() const
{
    const QString text = m_text->toPlainText();
    // Blank input is shown as an empty object, so the preview always has some JSON text to work
    // on.
    return text.trimmed().isEmpty() ? QStringLiteral("{}") : text;
}

void ImportDashboardDialogContent::selectFile()
{
    FileChoice choice;
    choice.nameFilter = QStringLiteral("JSON (*.json)");
    // The choice arrives later, when the dialog may already be closed; the guarded pointer drops
    // it then.
    QPointer<ImportDashboardDialogContent> self(this);
    chooseFile(this, choice, [self](std::optional<QString> path) {
        if (self)
            self->readChosenFile(path);
    });
}

void ImportDashboardDialogContent::readChosenFile(const std::optional<QString> &path)
{
    // No path means that nothing was chosen. The text already in the editor stays.
    if (!path) {
        setError(tx(l10n::dashNoFile));
        return;
    }
    // The first function runs away from the interface thread, so it gets its own copy of the path
    // and touches no member. The widgets are left to the second one, which receives either the
    // text or the failure.
    runInBackground(
        this,
        [path = *path]() -> Result<QString> {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return Failure(file.errorString(), FailureKind::io);
            return decodeUtf8File(file.readAll());
        },
        [this](Result<QString> text) {
            if (!text) {
                setError(tx(l10n::dashFileNotRead).arg(text.error().message));
                return;
            }
            // The file only fills the editor. Nothing is imported until the user presses the
            // button, and import() parses the text then, just like pasted text.
            m_text->setPlainText(text.value());
        });
}

// Hands on a result only when the chosen tab yields one; otherwise the message appears on that tab
// and the dialog stays open.
void ImportDashboardDialogContent::import()
{
    if (m_tab == 1) {
        const auto chosen = m_premade->build();
        if (!chosen) {
            m_premade->setError(dashboardDialogText("selectDashboard", m_language));
            return;
        }
        // The picker gives one dashboard, wrapped here into a list of one so that both tabs
        // deliver the same type.
        if (m_onResult)
            m_onResult({{chosen->first, chosen->second}});
        return;
    }
    auto parsed = parseDashboardJson(m_text->toPlainText());
    if (!parsed) {
        setError(tx(l10n::dashInvalidJson).arg(parsed.error().message));
        return;
    }
    // Names are not compared with existing dashboards at this point; planDashboardImport does
    // that.
    if (m_onResult)
        m_onResult(parsed.value());
}

void ImportDashboardDialog::show(QWidget *context, std::function<void(ImportedDashboards)> onImport)
{
    VelmoraDialogOptions options;
    options.maxWidth = 640;
    options.barrierDismissible = true;
    options.useBottomSheet = narrowWindow(context);
    const bool narrow = narrowWindow(context);
    // The imported list is itself the dialog's result: the content passes it to close, and the
    // last function receives it. Leaving the dialog without importing gives an empty optional, and
    // onImport is not called.
    VelmoraDialog::show<ImportedDashboards>(
        context,
        [narrow](QWidget *parent, DialogCloser<ImportedDashboards> close) -> QWidget * {
            return new ImportDashboardDialogContent(
                [close](ImportedDashboards result) { close(std::move(result)); }, narrow, parent);
        },
        options, {},
        [onImport](std::optional<ImportedDashboards> result) {
            if (result && onImport)
                onImport(std::move(*result));
        });
}

ImportPlan planDashboardImport(const ImportedDashboards &imported, const QStringList &existing)
{
    ImportPlan plan;
    // Starts with the existing names and takes in each accepted one, so a name repeated within the
    // import is caught too. With A existing, an import of A, B, B adds the first B and skips A and
    // the second B. The comparison is exact, so "b" and "B" are two names.
    std::set<QString> used(existing.begin(), existing.end());
    for (const auto &[name, widgets] : imported) {
        // Trimming serves only the test for blank names; an accepted name keeps its spaces.
        if (name.trimmed().isEmpty() || used.count(name)) {
            plan.skipped << name;
            continue;
        }
        used.insert(name);
        plan.added.emplace_back(name, widgets);
    }
    return plan;
}

// ---- Rename and delete ----

void DashboardRenameDialog::show(QWidget *context, const QString &currentName, NameTaken nameTaken,
    std::function<void(const QString &)> onRename)
{
    VelmoraDialogOptions options;
    options.title = tx(l10n::dashRenameTitle);
    VelmoraDialog::show<bool>(
        context,
        [currentName, nameTaken, onRename](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            auto *content = new QWidget(parent);
            content->setObjectName(QStringLiteral("RenameDialogContent"));
            auto *column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            TextInputOptions o;
            o.label = tx(l10n::dashNameLabel);
            o.width = 440;
            auto *field = new VelmoraDenseTextField(o, content);
            field->setObjectName(QStringLiteral("rename_field"));
            field->setText(currentName);
            column->addWidget(field);
            auto *buttons = new QHBoxLayout;
            buttons->addStretch(1);
            auto *cancel = new VelmoraTextButton(
                tx(l10n::commonCancel), [close] { close(false); }, content);
            cancel->setObjectName(QStringLiteral("cancel_button"));
            // The plain pointer to the field is enough: field and button are children of the same
            // content and go together.
            auto *rename = new VelmoraButton(
                tx(l10n::commonRename),
                [field, currentName, nameTaken, onRename, close] {
                    const QString name = field->text().trimmed();
                    // The current name is itself among the taken ones, so leaving it unchanged
                    // must not count as a clash.
                    if (!name.isEmpty() && name != currentName && nameTaken && nameTaken(name)) {
                        field->setErrorText(nameInUseText(name));
                        return;
                    }
                    // An empty or unchanged name simply closes the dialog without a rename.
                    if (!name.isEmpty() && name != currentName && onRename)
                        onRename(name);
                    close(true);
                },
                content);
            rename->setObjectName(QStringLiteral("rename_button"));
            buttons->addWidget(cancel);
            buttons->addWidget(rename);
            column->addLayout(buttons);
            return content;
        },
        options, {}, [](std::optional<bool>) {});
}

void DashboardDeleteDialog::show(QWidget *context, std::function<void()> onDelete)
{
    VelmoraDialog::confirmDestructive(
        context, tx(l10n::dashDeleteQuestion), tx(l10n::dashDeleteTitle),
        [onDelete](std::optional<bool> answer) {
            // The answer is empty when the dialog was left without a choice, so only an explicit
            // yes deletes.
            if (answer && *answer && onDelete)
                onDelete();
        },
        tx(l10n::commonCancel), tx(l10n::commonDelete));
}

// ---- Configuration location ----

void showConfigurationLocationDialog(QWidget *context, const QString &dashboardsFolder,
    const QString &settingsDirectory, std::function<bool(const QString &)> opener)
{
    // Without a folder there is nothing to show, so no dialog opens.
    if (dashboardsFolder.isEmpty())
        return;
    // A caller may pass its own opener; the desktop's is used only when none is given.
    if (!opener)
        opener = [](const QString &folder) {
            // The desktop's own opener: no shell, no command line.
            return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        };
    VelmoraDialogOptions options;
    options.title = tx(l10n::dashConfigurationLocation);
    // The native form is for reading and copying, with backslashes on Windows. The folder check
    // and the opener get the path as it was passed in.
    const QString path = QDir::toNativeSeparators(dashboardsFolder);
    VelmoraDialog::show<bool>(
        context,
        [path, dashboardsFolder, settingsDirectory, opener](
            QWidget *parent, DialogCloser<bool>) -> QWidget * {
            auto *content = new QWidget(parent);
            content->setObjectName(QStringLiteral("ConfigurationLocationContent"));
            auto *column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            auto *label = new QLabel(path, content);
            label->setObjectName(QStringLiteral("config_path"));
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            label->setWordWrap(true);
            column->addWidget(label);
            auto *row = new QHBoxLayout;
            auto *copy = new VelmoraIconButton(
                glyph::copy, [path] { QApplication::clipboard()->setText(path); },
                tx(l10n::dashCopyPath), 14, content);
            copy->setObjectName(QStringLiteral("copy_path_button"));
            // Ties the background check to the content, which serves as its context; once the
            // content is gone, a click does nothing.
            QPointer<QWidget> where(content);
            auto *open = new VelmoraIconButton(
                glyph::folderOpen,
                [where, dashboardsFolder, settingsDirectory, opener] {
                    if (!where)
                        return;
                    // The folder check is a file-system call: off the interface thread.
                    runInBackground(
                        where.data(),
                        [dashboardsFolder] { return QFileInfo(dashboardsFolder).isDir(); },
                        [dashboardsFolder, settingsDirectory, opener](bool exists) {
                            // If the dashboards folder does not exist, the settings directory is
                            // opened in its place, without a check of its own.
                            opener(exists ? dashboardsFolder : settingsDirectory);
                        });
                },
                tx(l10n::dashOpenInExplorer), 14, content);
            open->setObjectName(QStringLiteral("open_folder_button"));
            row->addWidget(copy);
            row->addWidget(open);
            row->addStretch(1);
            column->addLayout(row);
            // The content needs no closer of its own, since the close button comes from the action
            // list below and its result is ignored.
            return content;
        },
        options,
        {VelmoraDialogAction<bool> {
            tx(l10n::commonClose), false, VelmoraDialogActionStyle::cancel}},
        [](std::optional<bool>) {});
}

} // namespace velmora

#include "moc_dashboard_dialogs.cpp"
