/*
 * Builds the form for adding or editing a widget: a type selector, a manual editor, a live preview
 * and, where an assistant is registered, a chat. The state object holds the document; the editor
 * reports changes to it, and its signals come back to refresh the preview or to rebuild the body.
 * rebuildBody creates the parts anew for a changed type, tab, chat fold or width class, so
 * pointers to them hold only until the next rebuild. Controls that cause a rebuild from inside the
 * body queue it, so that their own click handling ends first.
 */
#include "views/home_tiles/widget_add/add_edit_widget_dialog.h"

#include "core/foundation/l10n/texts/common_texts.h"

#include "core/foundation/l10n/texts/widget_editor_texts.h"

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/registry/service_registry.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "models/widget_models/controllers/abstract_velmora_widget_controller.h"
#include "views/home_tiles/dashboard_widget/velmora_widget_widget.h"
#include "views/home_tiles/dashboard_widget/widget_content_registry.h"
#include "views/home_tiles/widget_add/add_edit_widget_dialog_state.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velmora {

namespace {

// The colour is the parent's text colour at 12 percent opacity, worked out once when the line is
// built.
QWidget *line(Qt::Orientation o, QWidget *parent)
{
    auto *f = new QWidget(parent);
    f->setObjectName(QStringLiteral("dialogDivider"));
    if (o == Qt::Horizontal)
        f->setFixedHeight(1);
    else
        f->setFixedWidth(1);
    QColor c = parent->palette().color(QPalette::WindowText);
    c.setAlphaF(0.12);
    f->setAttribute(Qt::WA_StyledBackground);
    // HexArgb keeps the alpha in the colour's name; the default format would drop it and draw the
    // line opaque.
    f->setStyleSheet(
        QStringLiteral("#dialogDivider { background: %1; }").arg(c.name(QColor::HexArgb)));
    return f;
}

// The area takes ownership of the content and reparents it, whatever parent it had before. As the
// area is resizable, the content follows the width of the viewport instead of keeping its own.
QScrollArea *scrolling(QWidget *content, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

/// The scroll area of an editor that scrolls by itself (the editor or its direct child).
QScrollArea *ownScrollArea(QWidget *editor)
{
    if (!editor)
        return nullptr;
    if (auto *area = qobject_cast<QScrollArea *>(editor))
        return area;
    // Only direct children are searched, so a scrolling list deeper inside an editor does not make
    // the whole editor count as one that scrolls by itself.
    return editor->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
}

/// Keeps an editor that scrolls by itself as tall as its content, its own scroll bar off, so
/// the pane around it is the one that scrolls. The content grows after the dialog is built (a
/// filter switched to its visual form, rows added) and an editor may build its scroll area
/// anew, so the fit follows every layout change of the editor and of the scrolled content.
class WholeEditorFit final : public QObject
{
public:
    // The fit is a child of the editor and is destroyed with it, so nobody has to keep the object,
    // and the plain pointer to the editor stays valid for its lifetime.
    explicit WholeEditorFit(QWidget *editor) : QObject(editor), m_editor(editor)
    {
        editor->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // The fit is queued because these events arrive in the middle of a change: a child is
        // announced before it is fully constructed, and the size hints settle only once the layout
        // is done. The event itself is passed on untouched.
        if (type == QEvent::LayoutRequest || type == QEvent::ChildAdded)
            QMetaObject::invokeMethod(
                this, [this] { fit(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        // Looked up again on each fit, since the editor may have replaced its scroll area since
        // the last one.
        QScrollArea *own = ownScrollArea(m_editor);
        if (!own || !own->widget())
            return;
        own->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QWidget *content = own->widget();
        // New content needs the filter too, or its later growth would go unnoticed. Being a
        // QPointer, m_content is null once the old content is deleted, so new content at the same
        // address is still recognised as new.
        if (content != m_content) {
            m_content = content;
            content->installEventFilter(this);
        }
        // The height of the content plus the frame above and below it: a content hint of 480 with
        // a frame of 1 needs 482.
        const int need = content->sizeHint().height() + 2 * own->frameWidth();
        // A new minimum height causes another layout request and with it another fit; the
        // comparison ends that round once the height has settled.
        if (own->minimumHeight() != need)
            own->setMinimumHeight(need);
    }

    QWidget *m_editor;
    QPointer<QWidget> m_content;
};

} // namespace

// Chooses the editor for the document's view: a text field for notes and Markdown, otherwise the
// builder in the view's registry row. The choice is made once, so a change of view needs a new
// section, which the dialog provides by rebuilding its body.
WidgetManualEditSection::WidgetManualEditSection(ServiceRegistry &registry,
    const VelmoraWidgetSpecV2 &widget,
    std::function<void(const VelmoraWidgetSpecV2 &)> onWidgetChanged, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WidgetManualEditSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    const WidgetView view = widget.view();
    // These two views are handled before the registry is asked, because their rows leave the
    // editor slot empty.
    if (view == WidgetView::note || view == WidgetView::markdown) {
        const bool note = view == WidgetView::note;
        auto *field = new VelmoraTextFieldWithSave(
            noteEditorInitialText(widget),
            [widget, onWidgetChanged](
                const QString &text) { onWidgetChanged(withContentText(widget, text)); },
            note ? tx(l10n::weNote) : tx(l10n::weMarkdownContent), {}, VelmoraTextFieldType::text,
            note ? 2 : 10, note, this);
        field->setObjectName(QStringLiteral("noteEditor"));
        field->setMaximumWidth(500);
        m_editor = field;
    } else if (const WidgetKindRow *row = WidgetContentRegistry::instance().row(view);
               row && row->editor) {
        m_editor = row->editor(registry, widget, onWidgetChanged, this);
    }
    // Reached when the view has no row, when its row has no editor, or when the builder returned
    // null. m_editor stays null then, and callers have to test for it.
    if (!m_editor) {
        auto *label = new QLabel(retranslatedText(kCannotEdit), this);
        label->setObjectName(QStringLiteral("cannotEdit"));
        label->setAlignment(Qt::AlignCenter);
        layout->addStretch();
        layout->addWidget(label);
        layout->addStretch();
        return;
    }
    // An editor that scrolls by itself fills the pane; another keeps its height at the top.
    if (ownScrollArea(m_editor)) {
        layout->addWidget(m_editor, 1);
        return;
    }
    // The stretch below takes the spare height, so a short editor is not pulled apart.
    layout->addWidget(m_editor);
    layout->addStretch();
}

PreviewWidgetWrapper::PreviewWidgetWrapper(ServiceRegistry &registry,
    const VelmoraWidgetSpecV2 &widget, const QString &controllerTag, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PreviewWidgetWrapper"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    const bool needs = previewNeedsController(widget.view());
    // Whether the spinner or the tile is shown is settled here, at construction. With the spinner
    // m_tile stays null, and a tile appears only with the next wrapper that the dialog builds.
    if (needs && !registry.isRegistered<AbstractVelmoraWidgetController>(controllerTag)) {
        auto *spin = new VelmoraIconSvgBouncySpinAnimated(VelmoraSvgVariant::bike, this);
        spin->setObjectName(QStringLiteral("previewLoading"));
        spin->setFixedSize(56, 56);
        layout->addStretch();
        layout->addWidget(spin, 0, Qt::AlignCenter);
        layout->addStretch();
        return;
    }
    // A view that needs no preview controller gets no tag, so its tile is built from the document
    // alone.
    m_tile = new VelmoraWidgetWidget(WidgetTileServices::fromRegistry(registry), widget,
        needs ? std::optional<QString>(controllerTag) : std::nullopt, this);
    layout->addWidget(m_tile);
}

void PreviewWidgetWrapper::setWidget(const VelmoraWidgetSpecV2 &widget)
{
    // While the spinner is shown there is no tile, and the update is dropped; a wrapper built
    // later starts from the document it is given.
    if (m_tile)
        m_tile->setWidgetSpec(widget);
}

void PreviewWidgetWrapper::setHighlight(double value)
{
    m_highlight = value;
    update();
}

void PreviewWidgetWrapper::paintEvent(QPaintEvent *)
{
    // Both outlines fade with the highlight value. At 1 the glow is 4 wide at 15 percent opacity
    // and the border has 30 percent; at 0.5 they are 3 wide at 7.5 percent and 15 percent. At 0
    // nothing is drawn.
    if (m_highlight <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor primary = palette().color(QPalette::Highlight);
    QColor glow = primary;
    glow.setAlphaF(0.15 * m_highlight);
    p.setPen(QPen(glow, 2 + 2 * m_highlight));
    // The tile covers what its parent paints, so the outlines have to stay within the layout
    // margin of 8. Inset by 3 with a pen of at most 4, the glow reaches from 1 to 5.
    p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 8, 8);
    primary.setAlphaF(0.3 * m_highlight);
    p.setPen(QPen(primary, 2));
    p.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 8, 8);
}

namespace {

// The extra-wide chat pane's hide and show tooltips.
QString aiChatToggleText(bool hide)
{
    return hide ? tx(l10n::weHideAiChat) : tx(l10n::weShowAiChat);
}

} // namespace

AddEditWidgetDialog::AddEditWidgetDialog(ServiceRegistry &registry,
    std::optional<VelmoraWidgetSpecV2> widget,
    std::function<void(const VelmoraWidgetSpecV2 &)> onSave, std::function<void()> onCancel,
    std::optional<int64_t> laneIndex, std::optional<int64_t> sectionIndex, bool isDialog,
    QWidget *parent, const Clock &clock)
    : QWidget(parent), m_registry(registry), m_onCancel(std::move(onCancel)), m_isDialog(isDialog)
{
    setObjectName(QStringLiteral("AddEditWidgetDialog"));
    // The state is created before the title and the first body, as both read from it. It takes
    // over the save callback, while the cancel callback stays with the dialog.
    m_state = new AddEditWidgetDialogState(
        registry, std::move(widget), laneIndex, sectionIndex, std::move(onSave), this, clock);
    // Null when no assistant is registered; the body is then laid out without a chat or tabs.
    m_assistant = registry.tryFind<WidgetDialogAssistantHook>();
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(
        isDialog ? 16 : 0, isDialog ? 12 : 0, isDialog ? 16 : 0, isDialog ? 12 : 0);
    m_layout->setSpacing(8);
    if (isDialog) {
        auto *header = new QHBoxLayout;
        // Kept as a member because rebuildBody puts the type selector under the title and replaces
        // it there.
        m_headerColumn = new QVBoxLayout;
        auto *title = new QLabel(
            m_state->isNewWidget() ? tx(l10n::weAddWidget) : tx(l10n::weEditWidget), this);
        title->setObjectName(QStringLiteral("dialogTitle"));
        QFont f = title->font();
        f.setPixelSize(18);
        f.setWeight(QFont::DemiBold);
        title->setFont(f);
        m_headerColumn->addWidget(title);
        header->addLayout(m_headerColumn, 1);
        auto *close = new VelmoraIconButton(
            glyph::x,
            [this] {
                if (m_onCancel)
                    m_onCancel();
            },
            tx(l10n::commonClose), 18, this);
        close->setObjectName(QStringLiteral("dialogClose"));
        header->addWidget(close, 0, Qt::AlignTop);
        m_layout->addLayout(header);
    }
    // The dialog has no final width yet, so this first body may be built for the wrong layout;
    // resizeEvent rebuilds it once the real width falls into another mode.
    rebuildBody();
    if (isDialog) {
        auto *footer = new QHBoxLayout;
        footer->addStretch();
        auto *save = new VelmoraButton(
            tx(l10n::commonSave), [this] { handleSave(); }, this);
        save->setObjectName(QStringLiteral("dialogSave"));
        footer->addWidget(save);
        m_layout->addLayout(footer);
    }
    // Another view needs another editor and preview, hence the rebuild. For other changes only the
    // preview is refreshed, so the editor the user is working in keeps its focus and cursor.
    connect(m_state, &AddEditWidgetDialogState::widgetChanged, this, [this](bool viewChanged) {
        if (viewChanged)
            rebuildBody();
        else if (m_preview)
            m_preview->setWidget(m_state->currentWidget());
    });
    // Animation values that arrive after the highlight has ended are ignored; otherwise a late one
    // would light the preview up again after it was cleared below.
    connect(m_state->highlightAnimation(), &QVariantAnimation::valueChanged, this,
        [this](const QVariant &v) {
            if (m_preview && m_state->isAiUpdateHighlighted())
                m_preview->setHighlight(v.toDouble());
        });
    connect(m_state, &AddEditWidgetDialogState::highlightChanged, this, [this] {
        if (m_preview && !m_state->isAiUpdateHighlighted())
            m_preview->setHighlight(0);
    });
}

void AddEditWidgetDialog::handleSave()
{
    // Edits typed but not saved in their own fields (a title, a target) go with the widget.
    QList<QPointer<VelmoraTextFieldWithSave>> fields;
    // The fields are collected into guarded pointers first, because saving one can change the
    // document and make an editor replace its fields while the loop is still running.
    for (VelmoraTextFieldWithSave *field : findChildren<VelmoraTextFieldWithSave *>())
        fields << field;
    for (const QPointer<VelmoraTextFieldWithSave> &field : fields)
        if (field)
            field->savePending();
    // Comes last, so the document being saved already includes the edits that the fields have just
    // handed over.
    m_state->handleSave();
}

QSize AddEditWidgetDialog::sizeHint() const
{
    const QWidget *top = window();
    // Embedded, or being the top-level window itself, the dialog has no surrounding window to
    // measure and falls back to the layout's hint. Otherwise a window of 1000 by 800 gives 800 by
    // 720.
    if (!m_isDialog || !top || top == this)
        return QWidget::sizeHint();
    return QSize(int(top->width() * 0.8), int(top->height() * 0.9));
}

void AddEditWidgetDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape is the close button; the editors leave it to the dialog.
    if (m_isDialog && event->key() == Qt::Key_Escape && m_onCancel) {
        event->accept();
        // The callback may close the dialog, so the event is accepted beforehand and no member is
        // touched afterwards. Without a cancel callback, Escape goes to the base class like any
        // other key.
        m_onCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget *AddEditWidgetDialog::typeSelector(bool fixedWidth, QWidget *parent)
{
    // Only kinds whose new documents show something; a widget of another kind keeps its entry.
    std::vector<WidgetView> views;
    const WidgetContentRegistry &kinds = WidgetContentRegistry::instance();
    // Walks the enumeration by number from 0 up to readiness. A view with a higher value would not
    // be listed, so this bound has to move along when one is added after it.
    for (int v = 0; v <= int(WidgetView::readiness); ++v)
        if (kinds.isOffered(WidgetView(v)) || WidgetView(v) == m_state->selectedView())
            views.push_back(WidgetView(v));
    auto *dropdown = new VelmoraDropdownButton<WidgetView>(
        m_state->selectedView(),
        [this](const WidgetView &view) {
            // After the pop-up has closed: the choice rebuilds the selector itself.
            QMetaObject::invokeMethod(
                this, [this, view] { m_state->handleTypeChanged(view); }, Qt::QueuedConnection);
        },
        views, tx(l10n::weSelectType), parent);
    dropdown->setItemLabel(widgetTypeDisplayName);
    dropdown->setLabel(tx(l10n::weType));
    // The name carries the selected view, so it differs from one build of the selector to the
    // next.
    dropdown->setObjectName(
        QStringLiteral("widget_type_dropdown_") + enumName(m_state->selectedView()));
    if (fixedWidth)
        dropdown->setFieldWidth(240);
    return dropdown;
}

void AddEditWidgetDialog::rebuildBody()
{
    // The 32 are the left and right margins of 16 that the dialog form has: a width of 880 leaves
    // 848 for the body. The result is kept from going negative, and resizeEvent has to compute it
    // the same way.
    const double width = m_isDialog ? std::max(0, this->width() - 32) : this->width();
    m_mode = layoutModeForWidth(width);
    // The old parts are hidden at once so they don't show beside the new ones, but deleted later,
    // since code of theirs may still be running further up the call stack. The header selector is
    // listed separately because it is not a child of the body.
    for (QWidget *old : {m_body, m_headerSelector}) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    m_headerSelector = nullptr;
    if (m_isDialog && m_mode != LayoutMode::narrow) {
        m_headerSelector = typeSelector(true, this);
        m_headerColumn->addWidget(m_headerSelector, 0, Qt::AlignLeft);
    }

    const VelmoraWidgetSpecV2 &doc = m_state->currentWidget();
    auto onChanged = [this](const VelmoraWidgetSpecV2 &d) { m_state->onWidgetChanged(d); };
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("dialogBody"));
    // Both belonged to the old body; they are set again only if the new layout shows them.
    m_chatPane = nullptr;
    m_collapsedStrip = nullptr;
    m_preview = new PreviewWidgetWrapper(m_registry, doc, m_state->previewTag(), m_body);
    m_manual = new WidgetManualEditSection(m_registry, doc, onChanged, m_body);
    // Chat needs both the registered hook and a pane builder in it. In the extra-wide layout it
    // has a column of its own, so the tab choice is ignored there but kept, and applies again when
    // the dialog gets narrower.
    const bool chat = m_assistant && m_assistant->chatPane;
    // The chat is built anew whenever it enters the screen (a tab, the strip, a layout change).
    const bool chatTab = chat && m_selectedTab == 1 && m_mode != LayoutMode::extraWide;
    // The pane scrolls, in every layout: an editor that scrolls by itself shows its whole
    // content in it, so one scroll bar moves the editor.
    if (!chatTab && m_manual->editor())
        new WholeEditorFit(m_manual->editor());
    if (m_mode == LayoutMode::narrow) {
        auto *column = new QWidget;
        auto *l = new QVBoxLayout(column);
        l->addWidget(typeSelector(false, column));
        // Built as a child of the body, the preview moves into the scrolled column here. It gets a
        // fixed height because a column that scrolls offers no height to fill.
        m_preview->setParent(column);
        m_preview->setFixedHeight(420);
        l->addWidget(m_preview);
        l->addWidget(line(Qt::Horizontal, column));
        if (chat)
            l->addWidget(tabBar(column));
        QWidget *shown = m_manual;
        m_manual->setParent(column);
        if (chatTab) {
            // With the chat tab open the manual section still exists, but hidden and outside the
            // layout.
            m_manual->hide();
            m_chatPane = m_assistant->chatPane(column, *m_state);
            m_chatPane->setMaximumHeight(600);
            m_chatPane->setMinimumHeight(420);
            shown = m_chatPane;
        }
        // The editor takes the column's width up to a readable measure; a narrower cap clips
        // editors whose fields need more room.
        shown->setMaximumWidth(640);
        // Centred, but as wide as the column allows: an alignment alone would shrink it to
        // its size hint.
        auto *centred = new QHBoxLayout;
        // The factors give the editor nearly the whole width: of 500 about 490 go to it and 5 to
        // each side. Above its maximum of 640 the remainder goes to the two stretches, which
        // centre it.
        centred->addStretch(1);
        centred->addWidget(shown, 100);
        centred->addStretch(1);
        l->addLayout(centred);
        l->addStretch();
        auto *outer = new QVBoxLayout(m_body);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(scrolling(column, m_body));
    } else {
        auto *row = new QHBoxLayout(m_body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        if (chat && m_mode == LayoutMode::extraWide) {
            // A folded chat gets no stretch, so the strip keeps its fixed width and the editor and
            // preview share the rest.
            row->addWidget(chatColumn(m_body), m_aiChatCollapsed ? 0 : 1);
            row->addWidget(line(Qt::Vertical, m_body));
            // A third of the width can be less than the editor's fields need; the chat and the
            // preview give way rather than the editor being cut.
            QScrollArea *editor = scrolling(m_manual, m_body);
            int need = m_manual->minimumSizeHint().width();
            // A scroll area's own minimum does not tell how wide its content has to be, so for an
            // editor that scrolls by itself the need is built from the content, frame, scroll bar
            // and section margins. Content of 300, a bar of 15 and margins of 12 on each side give
            // 339.
            if (QScrollArea *own = ownScrollArea(m_manual->editor()); own && own->widget()) {
                const QMargins around
                    = m_manual->layout() ? m_manual->layout()->contentsMargins() : QMargins();
                need = std::max(need,
                    own->widget()->minimumSizeHint().width() + 2 * own->frameWidth()
                        + own->verticalScrollBar()->sizeHint().width() + around.left()
                        + around.right());
            }
            // The pane around the editor has a scroll bar and frame of its own; with another bar
            // of 15 and no frame, 339 becomes 354.
            editor->setMinimumWidth(
                need + editor->verticalScrollBar()->sizeHint().width() + 2 * editor->frameWidth());
            row->addWidget(editor, 1);
        } else if (chat) {
            auto *left = new QWidget(m_body);
            auto *column = new QVBoxLayout(left);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(tabBar(left));
            if (chatTab) {
                // As in the narrow layout, the section stays hidden while the chat takes its place
                // under the tabs.
                m_manual->hide();
                m_chatPane = m_assistant->chatPane(left, *m_state);
                m_chatPane->setMaximumHeight(600);
                column->addWidget(m_chatPane, 1);
                column->addStretch(0);
            } else {
                column->addWidget(scrolling(m_manual, left), 1);
            }
            row->addWidget(left, 1);
        } else {
            row->addWidget(scrolling(m_manual, m_body), 1);
        }
        row->addWidget(line(Qt::Vertical, m_body));
        // The preview stands rightmost in both the two-column and the three-column form, with the
        // same stretch factor as the editor.
        row->addWidget(m_preview, 1);
    }
    // Index 1 is the place below the header, and 0 is the top when there is no header. Inserting
    // by index keeps a rebuilt body above the footer, and the stretch gives it the spare height.
    m_layout->insertWidget(m_isDialog ? 1 : 0, m_body, 1);
}

QWidget *AddEditWidgetDialog::tabBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("widget_editor_tab_bar"));
    auto *row = new QHBoxLayout(bar);
    row->setSpacing(0);
    row->addStretch(1);
    const LocalizedText *labels[] = {&l10n::weTabManualEdit, &l10n::weTabAiChat};
    for (int i = 0; i < 2; ++i) {
        auto *segment = new QPushButton(tx(*labels[i]), bar);
        segment->setObjectName(QStringLiteral("widget_editor_tab_%1").arg(i));
        segment->setCheckable(true);
        // The highlight follows m_selectedTab at build time; choosing the other tab moves it by
        // building a new bar.
        segment->setChecked(i == m_selectedTab);
        segment->setMinimumWidth(140);
        segment->setStyleSheet(
            QStringLiteral("QPushButton { padding: 6px 14px; border: 1px solid palette(mid); %1 } "
                           "QPushButton:checked { background: palette(highlight); color: "
                           "palette(highlighted-text); }")
                .arg(i == 0 ? QStringLiteral(
                         "border-top-left-radius: 8px; border-bottom-left-radius: 8px;")
                            : QStringLiteral(
                                "border-top-right-radius: 8px; border-bottom-right-radius: 8px;")));
        connect(segment, &QPushButton::clicked, this, [this, i] {
            // After the click has finished: the choice rebuilds the bar itself.
            QMetaObject::invokeMethod(
                this, [this, i] { setSelectedTab(i); }, Qt::QueuedConnection);
        });
        row->addWidget(segment);
    }
    row->addStretch(1);
    return bar;
}

QWidget *AddEditWidgetDialog::chatColumn(QWidget *parent)
{
    // Folded, the column is just a strip with a button. No chat is created, so m_chatPane stays
    // null until the strip is opened.
    if (m_aiChatCollapsed) {
        auto *strip = new QWidget(parent);
        strip->setObjectName(QStringLiteral("widget_editor_ai_chat_strip"));
        strip->setFixedWidth(44);
        strip->setAttribute(Qt::WA_StyledBackground);
        // A palette role, so the strip follows a theme switch.
        strip->setStyleSheet(QStringLiteral(
            "#widget_editor_ai_chat_strip { background: palette(alternate-base); }"));
        auto *column = new QVBoxLayout(strip);
        column->setContentsMargins(0, 8, 0, 8);
        auto *expand = new VelmoraIconButton(
            glyph::panelLeftOpen,
            [this] {
                // Queued because unfolding rebuilds the body, and with it the button whose click
                // is being handled.
                QMetaObject::invokeMethod(
                    this, [this] { setAiChatCollapsed(false); }, Qt::QueuedConnection);
            },
            aiChatToggleText(false), 16, strip);
        expand->setObjectName(QStringLiteral("widget_editor_ai_chat_expand"));
        column->addWidget(expand, 0, Qt::AlignHCenter);
        column->addStretch(1);
        m_collapsedStrip = strip;
        return strip;
    }
    auto *pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("widget_editor_ai_chat_pane"));
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(pane);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 8, 8, 8);
    auto *icon = new QLabel(QStringLiteral("✦"), header);
    // The brightness is read when the pane is built, and the icon's colour is fixed from then on.
    const bool dark = brightnessOf(this) == Brightness::Dark;
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(dark ? "#FECACA" : "#C2185B"));
    row->addWidget(icon);
    auto *name = new QLabel(QStringLiteral("Velmora AI"), header);
    QFont f = name->font();
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    row->addWidget(name, 1);
    auto *collapse = new VelmoraIconButton(
        glyph::panelLeftClose,
        [this] {
            QMetaObject::invokeMethod(
                this, [this] { setAiChatCollapsed(true); }, Qt::QueuedConnection);
        },
        aiChatToggleText(true), 16, header);
    collapse->setObjectName(QStringLiteral("widget_editor_ai_chat_collapse"));
    row->addWidget(collapse);
    column->addWidget(header);
    column->addWidget(line(Qt::Horizontal, pane));
    // The chat is given the dialog's state, so it works on the same document as the manual editor.
    m_chatPane = m_assistant->chatPane(pane, *m_state);
    column->addWidget(m_chatPane, 1);
    return pane;
}

void AddEditWidgetDialog::setSelectedTab(int index)
{
    if (index == m_selectedTab)
        return;
    m_selectedTab = index;
    rebuildBody();
}

void AddEditWidgetDialog::setAiChatCollapsed(bool collapsed)
{
    // Without a change there is no rebuild, which would replace the running chat with a new one.
    if (collapsed == m_aiChatCollapsed)
        return;
    m_aiChatCollapsed = collapsed;
    rebuildBody();
}

void AddEditWidgetDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const double width = m_isDialog ? std::max(0, this->width() - 32) : this->width();
    // Only crossing into another width class rebuilds the body; within one, the layouts stretch by
    // themselves. rebuildBody stores the new mode, so further resizing in the same class leaves
    // the editor and chat alone.
    if (layoutModeForWidth(width) != m_mode)
        rebuildBody();
}

} // namespace velmora

#include "moc_add_edit_widget_dialog.cpp"
