/*
 * Edits one training template, new or stored: its name, description, workout type, tags and
 * phases, beside a live preview and an optional assistant chat. Each phase is a shared step whose
 * address is its identity; an edit replaces the step, records old to new, and queues a rebuild
 * that reuses the editors whose identity still matches. Tags of a stored template are written at
 * once, while those of a new one wait as names until the save. A save takes a snapshot of the
 * fields, resolves tag names in the background, hands the template to the planning state, then
 * writes its tags and ends in finishSave. One animation value from 0 to 1 drives the pane layout
 * as the chat opens and closes.
 */
#include "views/template_editor/complex_template_editor.h"
#include "kit/shell_kit/navigation/assistant_chat_pane_hook.h"
#include "kit/ui_kit/utils/ui_language.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/write_lanes.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/l10n/texts/planning_texts.h"
#include "core/foundation/l10n/texts/sessions_texts.h"
#include "core/foundation/l10n/texts/template_editor_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/planning/planning_settings.h"
#include "features/planning/planning_state.h"
#include "features/planning/template_editor_updates.h"
#include "features/planning/template_tags.h"
#include "features/planning/training_session_template_repository.h"
#include "features/tag_store/data/abstract_tag.h"
#include "features/tag_store/data/template_tag_entity.h"
#include "features/tag_store/tag_controller.h"
#include "kit/query_pickers/input/column_selector.h"
#include "kit/query_pickers/input/tag_input_field.h"
#include "kit/template_graph/training_template_graph_widget.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/tags/tag_chip_squared.h"
#include "stores/database/velmora_database.h"
#include "stores/settings/providers/athlete_settings_notifier.h"
#include "stores/settings/settings_notifier.h"
#include "views/template_editor/phase_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace velmora {

namespace {

Logger &editorLog()
{
    return getLogger("templates");
}

QColor assistantAccent(const QWidget *w)
{
    return QColor::fromRgba(isTemplateEditorDark(w) ? 0xFFFECACA : 0xFFC2185B);
}

QLabel *heading(const QString &text, QWidget *parent, double scale = 1.15)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    // The size is relative to the label's inherited font, so headings grow with the application
    // font.
    f.setPointSizeF(f.pointSizeF() * scale);
    label->setFont(f);
    return label;
}

QFrame *divider(QWidget *parent, bool vertical)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    line->setFixedWidth(vertical ? 1 : QWIDGETSIZE_MAX);
    if (!vertical)
        line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("color: palette(mid); background: palette(mid);"));
    return line;
}

/// A 16-pixel turning arc while a save runs.
class SaveSpinner : public QWidget
{
public:
    explicit SaveSpinner(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(16, 16);
        // The animation is a child of the spinner and loops until the spinner is destroyed; the
        // editor just shows and hides the widget.
        auto *turn = new QVariantAnimation(this);
        turn->setStartValue(0.0);
        turn->setEndValue(360.0);
        turn->setDuration(900);
        turn->setLoopCount(-1);
        connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_angle = v.toDouble();
            update();
        });
        turn->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the negated angle
        // turns clockwise: at 90 the arc starts at -1440. The span of 270 * 16 leaves a quarter of
        // the circle open.
        p.drawArc(QRectF(2, 2, 12, 12), int(-m_angle * 16), 270 * 16);
    }

private:
    double m_angle = 0;
};

/// The drag handle of a phase item: a press and release over another place reorders.
class PhaseGrip : public QWidget
{
public:
    PhaseGrip(std::function<void(QPoint)> onDropped, QWidget *parent)
        : QWidget(parent), m_onDropped(std::move(onDropped))
    {
        setFixedWidth(18);
        setCursor(Qt::OpenHandCursor);
        setToolTip(tx(l10n::tplDragToReorder));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(palette().color(QPalette::Mid));
        p.setPen(Qt::NoPen);
        // Six dots: x at 6 and 12, y at 18, 24 and 30.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                p.drawEllipse(QPointF(6 + c * 6, 18 + r * 6), 1.5, 1.5);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        setCursor(Qt::ClosedHandCursor);
        // Accepting the press makes this widget the mouse grabber, so the release arrives here
        // even when the pointer is over another phase by then.
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        setCursor(Qt::OpenHandCursor);
        // The grip knows nothing of the list; it reports a global point, and rebuildStructure's
        // callback maps that into the phase list to find the target.
        if (m_onDropped)
            m_onDropped(mapToGlobal(e->position().toPoint()));
    }

private:
    std::function<void(QPoint)> m_onDropped;
};

// Carries the result of the background read to the editor: an empty error means success, also when
// there are no tags.
struct TagsOutcome
{
    std::vector<TemplateTagWithAbstractTag> tags;
    QString error;
};

TagsOutcome readTemplateTags(const std::shared_ptr<DatabaseExecutor> &db, const QString &id)
{
    // No database reads as "no tags", not as an error.
    if (!db)
        return {};
    auto tags = getTemplateTagsWithColors(*db, id);
    if (!tags)
        return {{}, tags.error().message};
    return {tags.value(), {}};
}

} // namespace

// Services that are not registered stay null, and the editor tests them where it depends on them.
// nowMilliseconds is left unset here, so now() takes the system clock.
TemplateEditorServices TemplateEditorServices::fromRegistry(ServiceRegistry &registry)
{
    TemplateEditorServices s;
    s.planning = registry.tryFind<PlanningState>();
    s.database = registry.tryFind<VelmoraDatabase>();
    s.templates = registry.tryFind<AbstractTrainingSessionTemplateRepository>();
    s.athlete = registry.tryFind<AthleteSettingsNotifier>();
    s.updates = registry.tryFind<TemplateEditorUpdateController>();
    s.tags = registry.tryFind<TagController>();
    if (auto settings = registry.tryFind<SettingsNotifier>())
        s.appDirectory = [settings] { return settings->appDirectory(); };
    s.openFolder = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    // Without the chat's hook the editor shows no assistant and no toggle for it.
    if (registry.tryFind<AssistantChatPaneHook>()) {
        // The lambda keeps a plain pointer, so the registry must outlive every copy of these
        // services that may still open an assistant.
        ServiceRegistry *r = &registry;
        s.makeAssistant = [r](QWidget *parent, std::function<QString(const QString &)> decorator) {
            return makeTemplateAssistant(*r, parent, std::move(decorator));
        };
    }
    return s;
}

// Builds the whole widget tree, then attaches the timer, the subscriptions and the first tag read.
// The order matters: the properties panel creates m_title, which the connections further down use,
// and the first rebuildStructure needs the phase list, the empty state and the preview to exist.
ComplexTemplateEditor::ComplexTemplateEditor(std::optional<TrainingSessionTemplate> stored,
    std::function<void()> onBack, TemplateEditorServices services, QWidget *parent)
    : QWidget(parent), m_stored(std::move(stored)), m_onBack(std::move(onBack)),
      m_services(std::move(services)), m_tagWork(new QObject(this)), m_saveWork(new QObject(this))
{
    setObjectName(QStringLiteral("complex_template_editor"));
    if (m_stored) {
        m_workoutType = m_stored->workoutType;
        // Each step is copied into its own allocation: its address is the identity that editors,
        // drag handles and m_replacedBy refer to, and it must not move when the vector grows.
        for (const WorkoutStep &s : m_stored->structure)
            m_phases.push_back(std::make_shared<WorkoutStep>(s));
        m_tagIds = m_stored->tagIds;
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeader(column);
    column->addWidget(divider(this, false));

    auto *bodyHolder = new QWidget(this);
    m_body = new QHBoxLayout(bodyHolder);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    column->addWidget(bodyHolder, 1);

    // Makes one scrolling pane and hands its inner column back through the reference; that
    // column's parentWidget() is the scrolled content, which applyLayoutValue compares to see
    // where m_flow sits.
    auto scrollPane = [this, bodyHolder](const QString &name, QVBoxLayout *&inner) {
        auto *scroll = new QScrollArea(bodyHolder);
        scroll->setObjectName(name);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *content = new QWidget(scroll);
        inner = new QVBoxLayout(content);
        inner->setContentsMargins(16, 16, 16, 16);
        inner->setSpacing(16);
        scroll->setWidget(content);
        return scroll;
    };
    m_leftPane = scrollPane(QStringLiteral("template_properties_pane"), m_leftColumn);
    m_leftColumn->addWidget(buildProperties(m_leftPane));
    m_middleDivider = divider(bodyHolder, true);
    m_middlePane = scrollPane(QStringLiteral("template_structure_pane"), m_middleColumn);

    // The preview and the structure, in the middle pane while the chat is closed.
    m_flow = new QWidget(m_middlePane);
    auto *flowColumn = new QVBoxLayout(m_flow);
    flowColumn->setContentsMargins(0, 0, 0, 0);
    flowColumn->setSpacing(16);
    m_previewSection = new QWidget(m_flow);
    auto *previewColumn = new QVBoxLayout(m_previewSection);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->addWidget(heading(tx(l10n::tplPreview), m_previewSection));
    m_preview = new TrainingTemplateGraphWidget(
        phases(), 300, m_services.athlete.get(), m_previewSection);
    previewColumn->addWidget(m_preview);
    flowColumn->addWidget(m_previewSection);

    auto *structure = new QWidget(m_flow);
    auto *structureColumn = new QVBoxLayout(structure);
    structureColumn->setContentsMargins(0, 0, 0, 0);
    auto *structureHead = new QHBoxLayout();
    structureHead->addWidget(heading(tx(l10n::tplSessionStructure), structure));
    structureHead->addStretch();
    auto *addPhaseButton = new VelmoraOutlinedIconButton(
        glyph::plus, tx(l10n::tplAddPhase), [this] { addPhase(); }, structure);
    addPhaseButton->setObjectName(QStringLiteral("add_phase"));
    structureHead->addWidget(addPhaseButton);
    structureColumn->addLayout(structureHead);
    m_emptyState = new QWidget(structure);
    m_emptyState->setObjectName(QStringLiteral("phases_empty"));
    {
        auto *emptyColumn = new QVBoxLayout(m_emptyState);
        emptyColumn->setContentsMargins(0, 40, 0, 40);
        emptyColumn->addWidget(new VelmoraGlyph(glyph::bike, 40,
                                   palette().color(QPalette::PlaceholderText), m_emptyState),
            0, Qt::AlignHCenter);
        emptyColumn->addWidget(
            heading(tx(l10n::tplNoPhasesYet), m_emptyState, 1.0), 0, Qt::AlignHCenter);
        emptyColumn->addWidget(
            new QLabel(tx(l10n::tplAddPhasesHelp), m_emptyState), 0, Qt::AlignHCenter);
        auto *first = new VelmoraButton(
            tx(l10n::tplAddFirstPhase), [this] { addPhase(); }, m_emptyState);
        first->setObjectName(QStringLiteral("add_first_phase"));
        emptyColumn->addWidget(first, 0, Qt::AlignHCenter);
    }
    structureColumn->addWidget(m_emptyState);
    m_phaseList = new QWidget(structure);
    m_phaseColumn = new QVBoxLayout(m_phaseList);
    m_phaseColumn->setContentsMargins(0, 0, 0, 0);
    m_phaseColumn->setSpacing(0);
    structureColumn->addWidget(m_phaseList);
    flowColumn->addWidget(structure);
    flowColumn->addStretch();
    m_middleColumn->addWidget(m_flow);
    // The stretch comes after the properties, so index 1 of the left column is the place between
    // them, where applyLayoutValue inserts the flow.
    m_leftColumn->addStretch();

    m_chatDivider = divider(bodyHolder, true);
    m_chatPane = new QWidget(bodyHolder);
    m_chatPane->setObjectName(QStringLiteral("template_chat_pane"));
    // The layout starts empty, and openChat takes a count of 0 as the sign that the assistant has
    // not been made yet.
    new QVBoxLayout(m_chatPane);
    m_chatPane->layout()->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(m_leftPane);
    m_body->addWidget(m_middleDivider);
    m_body->addWidget(m_middlePane);
    m_body->addWidget(m_chatDivider);
    m_body->addWidget(m_chatPane);

    m_layout = new QVariantAnimation(this);
    m_layout->setDuration(300);
    m_layout->setStartValue(0.0);
    m_layout->setEndValue(1.0);
    connect(m_layout, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &v) { applyLayoutValue(v.toDouble()); });
    connect(m_layout, &QVariantAnimation::finished, this, [this] {
        // m_chatOpen stays true while the chat slides shut, and is cleared here at the end of the
        // backward run. The second call then moves the flow back to the middle pane; clearing the
        // flag earlier would make it jump at the start of the animation.
        if (m_layout->direction() == QAbstractAnimation::Backward) {
            m_chatOpen = false;
            applyLayoutValue(0);
        }
    });
    applyLayoutValue(0);

    // Called directly, not queued, so the phase editors exist when the constructor returns.
    rebuildStructure();
    // The title check runs on changes after the opening only.
    m_titleTimer = new QTimer(this);
    m_titleTimer->setSingleShot(true);
    m_titleTimer->setInterval(300);
    connect(m_titleTimer, &QTimer::timeout, this, [this] { checkTitle(); });
    // Each change restarts the 300 ms, so the check runs once the typing pauses; the export path
    // below follows every keystroke without that delay.
    connect(m_title, &QLineEdit::textChanged, m_titleTimer, qOverload<>(&QTimer::start));
    connect(m_title, &QLineEdit::selectionChanged, m_titleTimer, qOverload<>(&QTimer::start));
    connect(m_title, &QLineEdit::textChanged, this, [this] { showExportPath(); });

    if (m_services.updates)
        m_updatesSubscription = m_services.updates->subscribe(
            [self = QPointer<ComplexTemplateEditor>(this)](const TrainingSessionTemplate &t) {
                if (self)
                    self->applyPreview(t);
            });
    // The export setting can be switched while the editor is open, so the section is built again
    // on each change of the planning state.
    if (m_services.planning)
        connect(m_services.planning.get(), &PlanningState::changed, this,
            [this] { buildExportSection(); });
    reloadStoredTags();
}

ComplexTemplateEditor::~ComplexTemplateEditor()
{
    if (m_services.updates && m_updatesSubscription)
        m_services.updates->unsubscribe(m_updatesSubscription);
}

// The injected clock, when there is one, gives the time used for the saved template and for the
// JSON sent to the assistant.
DateTime ComplexTemplateEditor::now() const
{
    if (m_services.nowMilliseconds)
        return DateTime::fromMillisecondsSinceEpoch(m_services.nowMilliseconds(), false);
    return DateTime::nowLocal();
}

void ComplexTemplateEditor::buildHeader(QVBoxLayout *column)
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("template_editor_header"));
    m_header = bar;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    auto *back = new VelmoraIconButton(
        glyph::arrowLeft,
        [this] {
            if (m_onBack)
                m_onBack();
        },
        tx(l10n::planBackToPlanning), 16, bar);
    back->setObjectName(QStringLiteral("template_editor_back"));
    row->addWidget(back);
    auto *title = heading({}, bar, 1.3);
    // Forms other entries share in Finnish: named again from the entry at a switch.
    showText(title, m_stored ? l10n::planEditTemplate : l10n::planCreateTemplate);
    title->setObjectName(QStringLiteral("template_editor_title"));
    row->addWidget(title);
    row->addStretch();
    // Without an assistant neither button is created and both pointers stay unset; openChat
    // returns on the same condition before it touches them.
    if (m_services.makeAssistant) {
        auto *assistant = new VelmoraOutlinedButton(
            QStringLiteral("Velmora AI"), [this] { openChat(); }, bar);
        assistant->setGlyph(glyph::sparkles);
        assistant->setObjectName(QStringLiteral("template_editor_assistant"));
        assistant->setTextColor(assistantAccent(this));
        m_assistantButton = assistant;
        row->addWidget(assistant);
        m_collapseButton = new VelmoraIconButton(
            glyph::panelLeftClose, [this] { collapseChat(); }, tx(l10n::tplCollapseToSide), 16,
            bar);
        m_collapseButton->setObjectName(QStringLiteral("template_editor_collapse_chat"));
        m_collapseButton->hide();
        row->addWidget(m_collapseButton);
    }
    // The holder keeps one place in the header for the save button and the spinner;
    // refreshSaveControl shows one of the two.
    m_saveHolder = new QWidget(bar);
    auto *saveRow = new QHBoxLayout(m_saveHolder);
    saveRow->setContentsMargins(0, 0, 0, 0);
    m_save = new VelmoraButton(
        m_stored ? tx(l10n::tplUpdate) : tx(l10n::commonSave), [this] { triggerSave(); },
        m_saveHolder);
    m_save->setObjectName(QStringLiteral("template_editor_save"));
    saveRow->addWidget(m_save);
    m_spinner = new SaveSpinner(m_saveHolder);
    m_spinner->hide();
    saveRow->addWidget(m_spinner);
    row->addWidget(m_saveHolder);
    column->addWidget(bar);
}

void ComplexTemplateEditor::setHeaderShown(bool shown)
{
    m_header->setVisible(shown);
}

QWidget *ComplexTemplateEditor::saveButton() const
{
    return m_save;
}

QWidget *ComplexTemplateEditor::buildProperties(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("template_properties"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(heading(tx(l10n::tplProperties), panel));
    column->addWidget(new QLabel(tx(l10n::tplName), panel));
    m_title = new QLineEdit(m_stored ? m_stored->title : QString(), panel);
    m_title->setObjectName(QStringLiteral("template_create_name_field"));
    m_title->setPlaceholderText(tx(l10n::tplName));
    column->addWidget(m_title);
    m_titleErrorLabel = new QLabel(panel);
    m_titleErrorLabel->setObjectName(QStringLiteral("template_name_error"));
    m_titleErrorLabel->setStyleSheet(QStringLiteral("color: #E53935;"));
    m_titleErrorLabel->hide();
    column->addWidget(m_titleErrorLabel);
    column->addWidget(new QLabel(tx(l10n::tplDescriptionOptional), panel));
    m_description = new QPlainTextEdit(
        m_stored ? m_stored->description.value_or(QString()) : QString(), panel);
    m_description->setObjectName(QStringLiteral("template_create_description_field"));
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 3 + 14);
    // The plain editor has no frame of its own on the dark palette.
    m_description->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid palette(mid); border-radius: 4px; }"));
    column->addWidget(m_description);
    auto *typeLabel = new QLabel(panel);
    showText(typeLabel, l10n::tplWorkoutType);
    column->addWidget(typeLabel);
    m_typeSelect = new QComboBox(panel);
    m_typeSelect->setObjectName(QStringLiteral("template_workout_type"));
    m_typeSelect->setPlaceholderText(tx(l10n::tplSelectWorkoutType));
    for (WorkoutType t : editorWorkoutTypes())
        m_typeSelect->addItem(workoutTypeDisplayName(t), int(t));
    // findData gives -1 for a type that is not among the choices. The placeholder then shows,
    // while m_workoutType keeps the stored type until the user picks another.
    m_typeSelect->setCurrentIndex(m_typeSelect->findData(int(m_workoutType)));
    // "Run" is also the verb of the scripts, so a switch of language cannot swap these words by
    // their form: each choice is named again from its type.
    onUiLanguageChange(m_typeSelect, [select = m_typeSelect] {
        for (int i = 0; i < select->count(); ++i)
            select->setItemText(
                i, workoutTypeDisplayName(WorkoutType(select->itemData(i).toInt())));
    });
    // activated reports the user's choices and not setCurrentIndex, so code that sets the index,
    // such as applyPreview, has to set m_workoutType itself.
    connect(m_typeSelect, &QComboBox::activated, this, [this](int i) {
        if (i >= 0)
            m_workoutType = WorkoutType(m_typeSelect->itemData(i).toInt());
    });
    column->addWidget(m_typeSelect);
    column->addSpacing(8);
    column->addWidget(buildTagsSection(panel));
    m_exportHolder = new QWidget(panel);
    new QVBoxLayout(m_exportHolder);
    m_exportHolder->layout()->setContentsMargins(0, 8, 0, 0);
    column->addWidget(m_exportHolder);
    // Runs after m_title and m_exportHolder are created, because it empties the holder and may
    // read the title for the path.
    buildExportSection();
    return panel;
}

QWidget *ComplexTemplateEditor::buildTagsSection(QWidget *parent)
{
    auto *section = new QWidget(parent);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(tx(l10n::pickerTags), section));
    m_tagChips = new QWidget(section);
    m_tagChips->setObjectName(QStringLiteral("template_tag_chips"));
    // rebuildTagChips casts the layout back to WrapLayout without a check, so the type must stay
    // the same in both places.
    auto *wrap = new WrapLayout(m_tagChips, 6);
    wrap->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tagChips);
    rebuildTagChips();
    return section;
}

// Rebuilds the chips from m_storedTags for a stored template, or from the pending names of a new
// one. The input field is made once and carried over, so what is being typed in it survives a
// rebuild.
void ComplexTemplateEditor::rebuildTagChips()
{
    auto *wrap = static_cast<WrapLayout *>(m_tagChips->layout());
    while (QLayoutItem *item = wrap->takeAt(0)) {
        // A chip's own remove callback can lead here, so its widget is deleted later, not while
        // its handler still runs. The layout item belongs to the caller after takeAt and is
        // deleted at once.
        if (QWidget *w = item->widget(); w && w != m_tagInput)
            w->deleteLater();
        delete item;
    }
    if (m_stored)
        for (const auto &tag : m_storedTags) {
            const QString id = tag.abstractTag.id;
            auto *chip = new TagChipSquared(
                tag.color(), tag.displayName(), 0.9, [this, id] { removeStoredTag(id); },
                m_tagChips);
            chip->setObjectName(QStringLiteral("stored_tag_chip"));
            wrap->addWidget(chip);
        }
    else
        for (const QString &name : m_aiTags) {
            auto *chip = new TagChipSquared(
                QStringLiteral("#808080"), name, 0.9,
                [this, name] {
                    // The callback works on its own copy of the name, since the list entry it came
                    // from is removed here.
                    m_aiTags.removeAll(name);
                    rebuildTagChips();
                },
                m_tagChips);
            chip->setObjectName(QStringLiteral("pending_tag_chip"));
            wrap->addWidget(chip);
        }
    if (!m_tagInput) {
        auto *input = new TagInputField(
            m_services.tags.get(), [this](const QString &name) { addTag(name); }, 140, std::nullopt,
            m_tagChips);
        input->setObjectName(QStringLiteral("template_create_tag_input"));
        m_tagInput = input;
    }
    // Added again after the chips, which puts the input behind the last one.
    wrap->addWidget(m_tagInput);
}

// Reads the stored template's tags in the background and shows them. A new template, or an editor
// without a database, returns at once and emits no tagsLoaded.
void ComplexTemplateEditor::reloadStoredTags()
{
    if (!m_stored || !m_services.database)
        return;
    m_loadingTags = true;
    runInBackground(
        m_tagWork,
        [db = m_services.database, id = m_stored->id] { return readTemplateTags(db, id); },
        [this](TagsOutcome outcome) {
            m_loadingTags = false;
            // After a failed read the earlier tags stay on screen; the loading flag is cleared and
            // tagsLoaded is emitted either way.
            if (outcome.error.isEmpty())
                m_storedTags = std::move(outcome.tags);
            else
                editorLog().error(QStringLiteral("Error loading template tags: ") + outcome.error);
            rebuildTagChips();
            Q_EMIT tagsLoaded();
        });
}

// For a new template the name just joins m_aiTags and gets its id at the save. For a stored
// template it is written now, and the chip appears through the reload.
void ComplexTemplateEditor::addTag(const QString &typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return;
    if (!m_stored) {
        // Case is ignored: with "Tempo" pending, "tempo" adds nothing.
        for (const QString &n : m_aiTags)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return;
        m_aiTags << name;
        rebuildTagChips();
        return;
    }
    if (!m_services.database)
        return;
    // Three outcomes: an id when the tag was added, an error when a step failed, and neither when
    // the template already has a tag of that name.
    struct Added
    {
        std::optional<QString> id;
        QString error;
    };
    const QString colour = getDefaultTagColor(QDateTime::currentMSecsSinceEpoch());
    // Each add is its own request: a later one must not drop an earlier one's id.
    auto *request = new QObject(this);
    writeInBackground(
        write_lanes::planning(), request,
        [db = m_services.database, id = m_stored->id, name, colour]() -> Added {
            // The names are read from the database again, because m_storedTags can lag behind an
            // add that was written but not yet reloaded.
            auto tags = getTemplateTagsWithColors(*db, id);
            if (!tags)
                return {std::nullopt, tags.error().message};
            for (const auto &t : tags.value())
                if (t.displayName().compare(name, Qt::CaseInsensitive) == 0)
                    return {};
            auto added = createAndAddTemplateTag(*db, id, name, colour);
            if (!added)
                return {std::nullopt, added.error().message};
            return {added.value(), {}};
        },
        [this, request](Added added) {
            request->deleteLater();
            if (!added.error.isEmpty())
                editorLog().error(QStringLiteral("Error adding template tag: ") + added.error);
            // fields() takes its tag ids from m_tagIds, so without this a later save would not
            // include the new tag.
            if (added.id && !m_tagIds.contains(*added.id))
                m_tagIds << *added.id;
            // Reloaded after an error too, so the chips show what the database holds.
            reloadStoredTags();
        });
}

// Removes one tag from the stored template. The worker answers with an error text, empty on
// success, and just then is the id taken out of m_tagIds; after a failure it stays, so the next
// save still lists the tag.
void ComplexTemplateEditor::removeStoredTag(const QString &abstractTagId)
{
    if (!m_stored || !m_services.database)
        return;
    auto *request = new QObject(this);
    writeInBackground(
        write_lanes::planning(), request,
        [db = m_services.database, id = m_stored->id, abstractTagId] {
            auto removed = removeTemplateTag(*db, id, abstractTagId);
            return removed ? QString() : removed.error().message;
        },
        [this, request, abstractTagId](const QString &error) {
            request->deleteLater();
            if (error.isEmpty())
                m_tagIds.removeAll(abstractTagId);
            else
                editorLog().error(QStringLiteral("Error removing template tag: ") + error);
            reloadStoredTags();
        });
}

// Builds the export section from scratch: hidden when the export is off, a loading text while the
// app directory is unknown, otherwise a clickable box with the path.
void ComplexTemplateEditor::buildExportSection()
{
    const bool on = m_services.planning && m_services.planning->settings().garminExportEnabled;
    const std::optional<QString> appDirectory
        = m_services.appDirectory ? m_services.appDirectory() : std::nullopt;
    auto *layout = static_cast<QVBoxLayout *>(m_exportHolder->layout());
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    // The old widgets live on until deleteLater takes effect, and two of the three outcomes make
    // no new ones. Clearing the pointers keeps showExportPath and eventFilter from using the old
    // ones.
    m_exportBox = nullptr;
    m_exportPath = nullptr;
    m_exportHolder->setVisible(on);
    if (!on)
        return;
    layout->addWidget(new QLabel(tx(l10n::tplExport), m_exportHolder));
    if (!appDirectory) {
        layout->addWidget(new QLabel(tx(l10n::planLoadingAppDirectory), m_exportHolder));
        return;
    }
    auto *box = new QFrame(m_exportHolder);
    box->setObjectName(QStringLiteral("template_export_path"));
    box->setFrameShape(QFrame::StyledPanel);
    box->setCursor(Qt::PointingHandCursor);
    box->setToolTip(tx(l10n::tplOpenExportFolder));
    auto *boxColumn = new QVBoxLayout(box);
    auto *captionRow = new QHBoxLayout();
    captionRow->addWidget(new VelmoraGlyph(glyph::folderOpen, 14, std::nullopt, box));
    captionRow->addWidget(new QLabel(tx(l10n::tplFitExportPath), box), 1);
    captionRow->addWidget(new VelmoraGlyph(glyph::externalLink, 14, std::nullopt, box));
    boxColumn->addLayout(captionRow);
    m_exportPath = new QLabel(box);
    m_exportPath->setObjectName(QStringLiteral("template_export_path_text"));
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setUnderline(true);
    mono.setPointSizeF(font().pointSizeF() * 0.9);
    m_exportPath->setFont(mono);
    m_exportPath->setWordWrap(true);
    // Room for two wrapped lines of the mono font; a longer path is cut off.
    m_exportPath->setMaximumHeight(QFontMetrics(mono).lineSpacing() * 2 + 2);
    boxColumn->addWidget(m_exportPath);
    // A QFrame has no click signal, so eventFilter listens for the mouse release.
    box->installEventFilter(this);
    layout->addWidget(box);
    m_exportBox = box;
    // Kept so that a title edit just joins folder and file name again; openExportFolder works the
    // folder out anew when clicked.
    m_exportFolder = PlanningSettings::getGarminExportPath(*appDirectory);
    showExportPath();
}

void ComplexTemplateEditor::showExportPath()
{
    // A hint of where the template goes: the exporter names its files by day and time.
    if (m_exportPath)
        m_exportPath->setText(m_exportFolder + u'/' + templateExportFileName(m_title->text()));
}

QString ComplexTemplateEditor::exportPathText() const
{
    return m_exportPath ? m_exportPath->text() : QString();
}

void ComplexTemplateEditor::openExportFolder()
{
    const std::optional<QString> appDirectory
        = m_services.appDirectory ? m_services.appDirectory() : std::nullopt;
    if (!appDirectory)
        return;
    const QString folder = PlanningSettings::getGarminExportPath(*appDirectory);
    // mkpath also succeeds when the folder exists, so a first click creates it and later ones just
    // open it. It touches the disk and therefore runs off the interface thread.
    runInBackground(
        this, [folder] { return QDir().mkpath(folder); },
        [this, folder](bool made) {
            // The folder goes to the desktop's opener as a URL: no command line sees it.
            const bool opened = made && m_services.openFolder
                && m_services.openFolder(QUrl::fromLocalFile(folder));
            if (!opened) {
                editorLog().error(QStringLiteral("Error opening file location"));
                showVelmoraErrorSnackbar(this, tx(l10n::commonError), tx(l10n::pathCouldNotOpen));
            }
        });
}

// Returns copies, so a preview or a save working on them is not affected by later edits.
std::vector<WorkoutStep> ComplexTemplateEditor::phases() const
{
    std::vector<WorkoutStep> out;
    out.reserve(m_phases.size());
    for (const auto &p : m_phases)
        out.push_back(*p);
    return out;
}

// Entries whose editor has been destroyed are skipped. The result is a separate list, so callers
// may trigger edits while walking it.
std::vector<PhaseEditor *> ComplexTemplateEditor::phaseEditors() const
{
    std::vector<PhaseEditor *> out;
    for (const auto &[identity, editor] : m_editors)
        if (editor)
            out.push_back(editor);
    return out;
}

// Several changes before the event loop runs again lead to one rebuild, which then sees the final
// m_phases.
void ComplexTemplateEditor::scheduleStructureRebuild()
{
    if (m_structureQueued)
        return;
    m_structureQueued = true;
    // Later, so an editor is never deleted inside its own report.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the rebuild, so a change made during it queues another one.
            m_structureQueued = false;
            rebuildStructure();
        },
        Qt::QueuedConnection);
}

// Brings the phase widgets in line with m_phases. m_editors and m_phaseItems run in parallel,
// index by index, and both are replaced together at the end. Example: with A, B, C shown and B
// deleted, the items of A and C are taken over, B's is deleted, and the layout is filled again in
// the new order.
void ComplexTemplateEditor::rebuildStructure()
{
    // Editors are kept by the identity of their step; a replaced step gets a new editor.
    std::vector<std::pair<const WorkoutStep *, QPointer<PhaseEditor>>> kept;
    // Takes the items out of the layout without deleting them; those still in use are added again
    // below in the order of m_phases.
    for (QWidget *item : m_phaseItems)
        m_phaseColumn->removeWidget(item);
    std::vector<QWidget *> items;
    for (size_t i = 0; i < m_phases.size(); ++i) {
        const WorkoutStep *identity = m_phases[i].get();
        const bool isLast = i + 1 == m_phases.size();
        QWidget *item = nullptr;
        for (size_t k = 0; k < m_editors.size(); ++k)
            if (m_editors[k].first == identity && m_editors[k].second) {
                item = m_phaseItems[k];
                kept.push_back(m_editors[k]);
                // Emptying the old entry marks it as taken over, so the clean-up loop below leaves
                // its item alone.
                m_editors[k].second = nullptr;
                break;
            }
        if (!item) {
            item = new QWidget(m_phaseList);
            item->setObjectName(QStringLiteral("phase_%1").arg(quintptr(identity), 0, 16));
            auto *row = new QHBoxLayout(item);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(4);
            auto *grip = new PhaseGrip(
                [this, identity](QPoint global) {
                    // The item's step may have been replaced by edits that kept its editor.
                    const auto *phase = findPhase(identity);
                    const WorkoutStep *current = phase ? phase->get() : nullptr;
                    // to is an insertion place, counted with the dragged phase still in the list:
                    // one past the last item whose middle lies above the drop. With three phases,
                    // dropping the first below the middle of the third gives from 0 and to 3.
                    int from = -1, to = 0;
                    for (size_t j = 0; j < m_phases.size(); ++j)
                        if (m_phases[j].get() == current)
                            from = int(j);
                    const QPoint local = m_phaseList->mapFromGlobal(global);
                    for (size_t j = 0; j < m_phaseItems.size(); ++j)
                        if (local.y() > m_phaseItems[j]->geometry().center().y())
                            to = int(j) + 1;
                    // from is -1 when the phase no longer exists. Places from and from + 1 are
                    // both where the phase already is, so neither counts as a move.
                    if (from >= 0 && to != from && to != from + 1)
                        reorderPhase(from, to);
                },
                item);
            row->addWidget(grip, 0, Qt::AlignTop);
            auto *editor = new PhaseEditor(
                *m_phases[i], 0,
                [this, identity](WorkoutStep next) { updatePhase(identity, std::move(next)); },
                [this, identity] { deletePhase(identity); },
                [this, identity] { addSubPhase(identity); }, isLast, !isLast,
                m_services.athlete.get(), item);
            row->addWidget(editor, 1);
            kept.push_back({identity, editor});
        }
        items.push_back(item);
    }
    // Entries that still hold an editor were claimed by no current phase: their step was deleted,
    // or replaced by one with another tree of sub-phases.
    for (size_t k = 0; k < m_editors.size(); ++k)
        if (m_editors[k].second && k < m_phaseItems.size())
            m_phaseItems[k]->deleteLater();
    m_editors = std::move(kept);
    m_phaseItems = std::move(items);
    for (QWidget *item : m_phaseItems)
        m_phaseColumn->addWidget(item);
    const bool any = !m_phases.empty();
    m_emptyState->setVisible(!any);
    m_phaseList->setVisible(any);
    m_previewSection->setVisible(any);
    m_preview->setSteps(phases());
}

void ComplexTemplateEditor::addPhase()
{
    // The new phase is numbered by its place: with two phases present it gets 3.
    m_phases.push_back(std::make_shared<WorkoutStep>(newEditorPhase(int(m_phases.size()) + 1)));
    scheduleStructureRebuild();
}

void ComplexTemplateEditor::reorderPhase(int from, int to)
{
    reorderInPlace(m_phases, from, to);
    scheduleStructureRebuild();
}

// Returns the slot in m_phases, so the caller can put a new step in its place; the pointer holds
// until m_phases next changes. If A was replaced by B and B by C, looking for A ends at C. The
// result is nullptr when the identity leads to no current phase, as after a delete, and callers
// then drop the late report.
std::shared_ptr<WorkoutStep> *ComplexTemplateEditor::findPhase(const WorkoutStep *identity)
{
    // The focus leaving an editor sends its edit before the click that took it lands.
    for (int hops = 0; hops < 64; ++hops) {
        for (auto &p : m_phases)
            if (p.get() == identity)
                return &p;
        auto next = m_replacedBy.find(identity);
        if (next == m_replacedBy.end())
            return nullptr;
        identity = next->second;
    }
    return nullptr;
}

namespace {

// The same tree of sub-phases: an editor that reported the step shows it already.
bool sameShape(const WorkoutStep &a, const WorkoutStep &b)
{
    // A missing list counts as 0 sub-phases, so it has the same shape as an empty one.
    const size_t n = a.steps ? a.steps->size() : 0;
    if (n != (b.steps ? b.steps->size() : 0))
        return false;
    for (size_t i = 0; i < n; ++i)
        if (!sameShape((*a.steps)[i], (*b.steps)[i]))
            return false;
    return true;
}

} // namespace

// Replaces the step an editor reported on with the new values. Once the key in m_editors is
// changed as well, the next rebuild finds the editor under the new address and keeps it; otherwise
// the old key matches nothing and a new editor is made.
void ComplexTemplateEditor::updatePhase(const WorkoutStep *identity, WorkoutStep next)
{
    auto *p = findPhase(identity);
    if (!p)
        return;
    const WorkoutStep *old = p->get();
    // Compared before next is moved from and before the slot is overwritten.
    const bool keepEditor = sameShape(**p, next);
    // The replaced step is kept alive on purpose: m_replacedBy and the callbacks use its bare
    // address as a key, and a freed address could be given to a new step and lead to the wrong
    // phase.
    m_retired.push_back(*p);
    *p = std::make_shared<WorkoutStep>(std::move(next));
    m_replacedBy[old] = p->get();
    // An edit of values keeps the editor that made it, with its open sub-phases, its fields
    // and the page's scroll; a changed tree of sub-phases gets a new one.
    if (keepEditor)
        for (auto &[key, editor] : m_editors)
            if (key == old)
                key = p->get();
    scheduleStructureRebuild();
}

// Leaves no entry in m_replacedBy, so anything the deleted phase's editor still reports finds no
// step and is ignored.
void ComplexTemplateEditor::deletePhase(const WorkoutStep *identity)
{
    if (auto *p = findPhase(identity)) {
        // Taken before the erase, which shifts the vector's elements and makes p unusable.
        const WorkoutStep *current = p->get();
        m_retired.push_back(*p);
        std::erase_if(m_phases, [current](const auto &q) { return q.get() == current; });
        scheduleStructureRebuild();
    }
}

// The editor's key is left as it was: the tree of sub-phases has changed, so the rebuild is meant
// to make a new editor that shows the added one.
void ComplexTemplateEditor::addSubPhase(const WorkoutStep *identity)
{
    if (auto *p = findPhase(identity)) {
        const WorkoutStep *old = p->get();
        m_retired.push_back(*p);
        *p = std::make_shared<WorkoutStep>(withAddedSubPhase(**p));
        m_replacedBy[old] = p->get();
        scheduleStructureRebuild();
    }
}

// A name of blanks counts as empty. Labels and the save button are touched just when the result
// differs from the last one, so stateChanged is not emitted for every pause in typing.
void ComplexTemplateEditor::checkTitle()
{
    const std::optional<QString> error = m_title->text().trimmed().isEmpty()
        ? std::optional<QString>(tx(l10n::tplEnterName))
        : std::nullopt;
    if (error == m_titleError)
        return;
    m_titleError = error;
    m_titleErrorLabel->setText(error.value_or(QString()));
    m_titleErrorLabel->setVisible(error.has_value());
    refreshSaveControl();
}

// Derives the save control from m_saving and m_titleError; code that changes either of them calls
// this afterwards, which also tells listeners through stateChanged.
void ComplexTemplateEditor::refreshSaveControl()
{
    m_save->setVisible(!m_saving);
    m_spinner->setVisible(m_saving);
    m_save->setEnabledFlag(!m_titleError);
    Q_EMIT stateChanged();
}

// A snapshot in the member order of TemplateEditorFields; the title goes in as typed, not trimmed.
TemplateEditorFields ComplexTemplateEditor::fields() const
{
    return {m_title->text(), m_description->toPlainText(), m_workoutType, phases(), m_tagIds};
}

// Takes over a template sent by the update controller. All steps are new objects, so each phase
// gets a new editor at the queued rebuild.
void ComplexTemplateEditor::applyPreview(const TrainingSessionTemplate &t)
{
    // Setting the text fires textChanged, which starts the title check and refreshes the export
    // path as typing would.
    m_title->setText(t.title);
    m_description->setPlainText(t.description.value_or(QString()));
    m_workoutType = t.workoutType;
    m_typeSelect->setCurrentIndex(m_typeSelect->findData(int(m_workoutType)));
    // The old steps are retired without a successor, so a late report from one of their editors
    // finds nothing and cannot overwrite the new content.
    for (auto &p : m_phases)
        m_retired.push_back(p);
    m_phases.clear();
    for (const WorkoutStep &s : t.structure)
        m_phases.push_back(std::make_shared<WorkoutStep>(s));
    m_tagIds = t.tagIds;
    editorLog().debug(QStringLiteral("Template updated from AI"));
    scheduleStructureRebuild();
}

QString ComplexTemplateEditor::currentTemplateJson() const
{
    // An exception is logged and turned into "{}", so a chat message can still be sent when the
    // template cannot be written as JSON.
    try {
        return currentEditorTemplate(m_stored, fields(), now()).toJson();
    } catch (...) {
        editorLog().error(QStringLiteral("Error serializing template to JSON"));
        return QStringLiteral("{}");
    }
}

QString ComplexTemplateEditor::decorate(const QString &typed) const
{
    return aiTemplateEditMessageDecorator(typed, currentTemplateJson());
}

// Saves in stages: check and flush here, resolve tag names in the background, let the planning
// state store the template, then write the tag links. Each stage starts in the callback of the one
// before, and m_saving stays set until the chain succeeds or fails.
void ComplexTemplateEditor::triggerSave()
{
    // One save at a time; the title is checked now as well, so an untitled template is never
    // stored.
    if (m_saving)
        return;
    // The pending delayed check is dropped because the check is made right here.
    m_titleTimer->stop();
    checkTitle();
    if (m_titleError || !m_services.planning)
        return;
    // What the editors still hold (the last keystrokes, a running timer) goes in first.
    for (PhaseEditor *editor : phaseEditors())
        editor->flushPendingEdits();
    m_saving = true;
    refreshSaveControl();

    // Copied before the work starts: what the user changes while the save runs is not part of it.
    const TemplateEditorFields edited = fields();
    const QStringList aiTags = m_aiTags;
    const bool isNew = !m_stored;
    const std::optional<QString> storedId
        = m_stored ? std::optional<QString>(m_stored->id) : std::nullopt;
    // What the background stage hands back: the ids of the pending tag names, the stored template
    // as it is now, or an error.
    struct Prepared
    {
        QStringList resolved;
        std::optional<TrainingSessionTemplate> stored;
        QString error;
    };
    editorLog().debug(QStringLiteral("_aiTags: %1 names").arg(aiTags.size()));
    writeInBackground(
        write_lanes::planning(), m_saveWork,
        [db = m_services.database, repository = m_services.templates, aiTags,
            storedId]() -> Prepared {
            Prepared out;
            if (!aiTags.isEmpty()) {
                // A database is needed just when there are names to resolve; a template without
                // pending tags passes this stage without one.
                if (!db)
                    return {{}, {}, QStringLiteral("No database")};
                auto ids = getOrCreateAbstractTagIdsByName(*db, aiTags);
                if (!ids)
                    return {{}, {}, ids.error().message};
                out.resolved = ids.value();
            }
            // The template is read again so the save builds on its current stored state and not on
            // the copy from when the editor opened. If it is not found, the callback falls back to
            // m_stored.
            if (storedId && repository) {
                auto all = repository->getTemplates();
                for (auto &t : all)
                    if (t.id == *storedId)
                        out.stored = std::move(t);
            }
            return out;
        },
        [this, edited, isNew](Prepared prepared) {
            // Nothing has been handed to the planning state at this point, so the save ends here
            // with the editor open and its content intact.
            if (!prepared.error.isEmpty()) {
                editorLog().error(QStringLiteral("Error saving template: ") + prepared.error);
                showVelmoraErrorSnackbar(
                    this, tx(l10n::tplSaveError), tx(l10n::tplErrorOf).arg(prepared.error));
                m_saving = false;
                refreshSaveControl();
                Q_EMIT saveFinished(false);
                return;
            }
            editorLog().debug(
                QStringLiteral("resolvedAiTagIds: %1 ids").arg(prepared.resolved.size()));
            TemplateEditorFields f = edited;
            f.tagIds = mergedTagIds(edited.tagIds, prepared.resolved);
            editorLog().debug(QStringLiteral("allTagIds: %1 ids").arg(f.tagIds.size()));
            std::optional<TrainingSessionTemplate> base = isNew
                ? std::nullopt
                : std::optional<TrainingSessionTemplate>(prepared.stored.value_or(*m_stored));
            const TrainingSessionTemplate t = buildTemplateToSave(base, f, now());
            // The store may answer after the editor has closed; done then stops at the null check,
            // and neither the tags nor finishSave follow.
            QPointer<ComplexTemplateEditor> self(this);
            auto done = [self, t, isNew](bool ok) {
                if (!self)
                    return;
                if (!ok) {
                    self->finishSave(false, isNew);
                    return;
                }
                // With no tags to link, or no database to link them in, the stored template
                // already counts as a finished save.
                if (t.id.isEmpty() || t.tagIds.isEmpty() || !self->m_services.database) {
                    self->finishSave(true, isNew);
                    return;
                }
                writeInBackground(
                    write_lanes::planning(), self->m_saveWork,
                    [db = self->m_services.database, id = t.id, ids = t.tagIds] {
                        // Ids without a tag type are left out and logged: of "a" and "b" with just
                        // "a" stored, "a" alone is written. When none is left, setTemplateTags is
                        // not called at all.
                        auto types = getAbstractTags(*db);
                        if (!types)
                            return QStringLiteral("Error saving template tags: ")
                                + types.error().message;
                        QStringList existing;
                        for (const QString &tagId : ids) {
                            const bool found
                                = std::any_of(types.value().begin(), types.value().end(),
                                    [&](const AbstractTag &a) { return a.id == tagId; });
                            if (found)
                                existing << tagId;
                            else
                                editorLog().warning(
                                    QStringLiteral("Abstract tag with ID %1 does not exist, "
                                                   "skipping")
                                        .arg(tagId));
                        }
                        if (existing.isEmpty())
                            return QString();
                        auto written = setTemplateTags(*db, id, existing);
                        if (!written)
                            return QStringLiteral("Error saving template tags: ")
                                + written.error().message;
                        editorLog().debug(
                            QStringLiteral("Template tags saved successfully for %1 valid tags")
                                .arg(existing.size()));
                        return QString();
                    },
                    [self, isNew](const QString &error) {
                        // The template itself is stored by now, so a failure with its tags is
                        // logged and the save still ends as a success.
                        if (!error.isEmpty())
                            editorLog().error(error);
                        if (self)
                            self->finishSave(true, isNew);
                    });
            };
            if (isNew)
                m_services.planning->saveTemplate(t, done);
            else
                m_services.planning->updateTemplate(t, done);
        });
}

// The one end for saves that reached the planning state. A failed one leaves the editor open so
// that the user can try again.
void ComplexTemplateEditor::finishSave(bool stored, bool isNew)
{
    m_saving = false;
    refreshSaveControl();
    Q_EMIT saveFinished(stored);
    if (stored) {
        showVelmoraSuccessSnackbar(
            this, tx(l10n::commonSuccess), isNew ? tx(l10n::tplCreated) : tx(l10n::tplUpdated));
        // Comes last, as going back may close this editor.
        if (m_onBack)
            m_onBack();
    } else {
        showVelmoraErrorSnackbar(this, tx(l10n::commonError),
            isNew ? tx(l10n::tplCreateFailed) : tx(l10n::tplUpdateFailed));
    }
}

void ComplexTemplateEditor::openChat()
{
    if (!m_services.makeAssistant)
        return;
    // The assistant is made at the first opening and stays in the pane when it is collapsed, so
    // opening again shows the same one.
    if (m_chatPane->layout()->count() == 0) {
        QPointer<ComplexTemplateEditor> self(this);
        // The decorator adds the current template to each message; once the editor is gone, the
        // typed text passes unchanged.
        m_chatPane->layout()->addWidget(m_services.makeAssistant(m_chatPane,
            [self](const QString &typed) { return self ? self->decorate(typed) : typed; }));
    }
    m_chatOpen = true;
    m_assistantButton->hide();
    m_collapseButton->show();
    m_layout->setDirection(QAbstractAnimation::Forward);
    m_layout->start();
    // Applied directly, with m_chatOpen already true, so the flow moves to the left column now and
    // does not wait for the animation's next value.
    applyLayoutValue(m_layout->currentValue().toDouble());
}

// Swaps the buttons at once and runs the animation backward; m_chatOpen is cleared by the finished
// handler, not here.
void ComplexTemplateEditor::collapseChat()
{
    m_collapseButton->hide();
    m_assistantButton->show();
    m_layout->setDirection(QAbstractAnimation::Backward);
    m_layout->start();
}

// Sets the panes for one moment of the animation. v gives widths and opacity, while m_chatOpen
// decides which column holds the flow and whether the middle pane shows, so the two can differ
// while the chat closes.
void ComplexTemplateEditor::applyLayoutValue(double v)
{
    // The preview and the structure sit in the left column while the chat is open.
    QVBoxLayout *target = m_chatOpen ? m_leftColumn : m_middleColumn;
    // True just when the side has changed, so the flow is not moved on every step of the
    // animation.
    if (m_flow->parentWidget() != target->parentWidget()) {
        m_flow->parentWidget()->layout()->removeWidget(m_flow);
        m_flow->setParent(target->parentWidget());
        target->insertWidget(m_chatOpen ? 1 : 0, m_flow);
        // setParent hides a widget, so it has to be shown again.
        m_flow->show();
    }
    // Left to middle starts at 30 to 70, and left to chat ends at 55 to 45. Halfway, 42.5 rounds
    // to 43 for the left pane.
    m_body->setStretchFactor(m_leftPane, int(std::lround(30 + 25 * v)));
    m_middleDivider->setVisible(!m_chatOpen);
    m_middlePane->setVisible(!m_chatOpen);
    m_body->setStretchFactor(m_middlePane, int(std::lround(70 - 15 * v)));
    const bool chat = v > 0;
    m_chatDivider->setVisible(chat);
    m_chatPane->setVisible(chat);
    // Kept at 1 or more, because an early value such as 0.01 would round to a stretch of 0.
    m_body->setStretchFactor(m_chatPane, std::clamp(int(std::lround(45 * v)), 1, 45));
    // The opacity effect exists just during the transition; at either end it is removed, and
    // setGraphicsEffect(nullptr) deletes it.
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_chatPane->graphicsEffect());
    if (chat && v < 1) {
        if (!fade) {
            fade = new QGraphicsOpacityEffect(m_chatPane);
            m_chatPane->setGraphicsEffect(fade);
        }
        fade->setOpacity(v);
    } else if (fade) {
        m_chatPane->setGraphicsEffect(nullptr);
    }
}

bool ComplexTemplateEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Once buildExportSection has cleared m_exportBox, a box awaiting deletion no longer matches,
    // so a late click on it opens nothing.
    if (watched == m_exportBox && event->type() == QEvent::MouseButtonRelease) {
        openExportFolder();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora

#include "moc_complex_template_editor.cpp"
