#include "views/home_tiles/widget_add/add_edit_widget_dialog.h"

#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "models/widget_models/controllers/abstract_velmora_widget_controller.h"
#include "views/home_tiles/dashboard_widget/velmora_widget_widget.h"
#include "views/home_tiles/dashboard_widget/widget_content_registry.h"
#include "views/home_tiles/widget_add/add_edit_widget_dialog_state.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velmora {

namespace {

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
    f->setStyleSheet(
        QStringLiteral("#dialogDivider { background: %1; }").arg(c.name(QColor::HexArgb)));
    return f;
}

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
    return editor->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

WidgetManualEditSection::WidgetManualEditSection(ServiceRegistry &registry,
    const VelmoraWidgetSpecV2 &widget,
    std::function<void(const VelmoraWidgetSpecV2 &)> onWidgetChanged, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WidgetManualEditSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    const WidgetView view = widget.view();
    if (view == WidgetView::note || view == WidgetView::markdown) {
        const bool note = view == WidgetView::note;
        auto *field = new VelmoraTextFieldWithSave(
            noteEditorInitialText(widget),
            [widget, onWidgetChanged](
                const QString &text) { onWidgetChanged(withContentText(widget, text)); },
            note ? QStringLiteral("Note") : QStringLiteral("Markdown Content"), {},
            VelmoraTextFieldType::text, note ? 2 : 10, note, this);
        field->setObjectName(QStringLiteral("noteEditor"));
        field->setMaximumWidth(500);
        m_editor = field;
    } else if (const WidgetKindRow *row = WidgetContentRegistry::instance().row(view);
               row && row->editor) {
        m_editor = row->editor(registry, widget, onWidgetChanged, this);
    }
    if (!m_editor) {
        auto *label = new QLabel(kCannotEdit, this);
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
    if (needs && !registry.isRegistered<AbstractVelmoraWidgetController>(controllerTag)) {
        auto *spin = new VelmoraIconSvgBouncySpinAnimated(VelmoraSvgVariant::bike, this);
        spin->setObjectName(QStringLiteral("previewLoading"));
        spin->setFixedSize(56, 56);
        layout->addStretch();
        layout->addWidget(spin, 0, Qt::AlignCenter);
        layout->addStretch();
        return;
    }
    m_tile = new VelmoraWidgetWidget(WidgetTileServices::fromRegistry(registry), widget,
        needs ? std::optional<QString>(controllerTag) : std::nullopt, this);
    layout->addWidget(m_tile);
}

void PreviewWidgetWrapper::setWidget(const VelmoraWidgetSpecV2 &widget)
{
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
    if (m_highlight <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor primary = palette().color(QPalette::Highlight);
    QColor glow = primary;
    glow.setAlphaF(0.15 * m_highlight);
    p.setPen(QPen(glow, 2 + 2 * m_highlight));
    p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 8, 8);
    primary.setAlphaF(0.3 * m_highlight);
    p.setPen(QPen(primary, 2));
    p.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 8, 8);
}

AddEditWidgetDialog::AddEditWidgetDialog(ServiceRegistry &registry,
    std::optional<VelmoraWidgetSpecV2> widget,
    std::function<void(const VelmoraWidgetSpecV2 &)> onSave, std::function<void()> onCancel,
    std::optional<int64_t> laneIndex, std::optional<int64_t> sectionIndex, bool isDialog,
    QWidget *parent, const Clock &clock)
    : QWidget(parent), m_registry(registry), m_onCancel(std::move(onCancel)), m_isDialog(isDialog)
{
    setObjectName(QStringLiteral("AddEditWidgetDialog"));
    m_state = new AddEditWidgetDialogState(
        registry, std::move(widget), laneIndex, sectionIndex, std::move(onSave), this, clock);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(
        isDialog ? 16 : 0, isDialog ? 12 : 0, isDialog ? 16 : 0, isDialog ? 12 : 0);
    m_layout->setSpacing(8);
    if (isDialog) {
        auto *header = new QHBoxLayout;
        m_headerColumn = new QVBoxLayout;
        auto *title = new QLabel(
            m_state->isNewWidget() ? QStringLiteral("Add Widget") : QStringLiteral("Edit Widget"),
            this);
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
            QStringLiteral("Close"), 18, this);
        close->setObjectName(QStringLiteral("dialogClose"));
        header->addWidget(close, 0, Qt::AlignTop);
        m_layout->addLayout(header);
    }
    rebuildBody();
    if (isDialog) {
        auto *footer = new QHBoxLayout;
        footer->addStretch();
        auto *save = new VelmoraButton(
            QStringLiteral("Save"), [this] { handleSave(); }, this);
        save->setObjectName(QStringLiteral("dialogSave"));
        footer->addWidget(save);
        m_layout->addLayout(footer);
    }
    connect(m_state, &AddEditWidgetDialogState::widgetChanged, this, [this](bool viewChanged) {
        if (viewChanged)
            rebuildBody();
        else if (m_preview)
            m_preview->setWidget(m_state->currentWidget());
    });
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
    m_state->handleSave();
}

QSize AddEditWidgetDialog::sizeHint() const
{
    const QWidget *top = window();
    if (!m_isDialog || !top || top == this)
        return QWidget::sizeHint();
    return QSize(int(top->width() * 0.8), int(top->height() * 0.9));
}

void AddEditWidgetDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape is the close button; the editors leave it to the dialog.
    if (m_isDialog && event->key() == Qt::Key_Escape && m_onCancel) {
        event->accept();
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
        views, QStringLiteral("Select type"), parent);
    dropdown->setItemLabel(widgetTypeDisplayName);
    dropdown->setLabel(QStringLiteral("Type"));
    dropdown->setObjectName(
        QStringLiteral("widget_type_dropdown_") + enumName(m_state->selectedView()));
    if (fixedWidth)
        dropdown->setFieldWidth(240);
    return dropdown;
}

void AddEditWidgetDialog::rebuildBody()
{
    const double width = m_isDialog ? std::max(0, this->width() - 32) : this->width();
    m_mode = layoutModeForWidth(width);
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
    m_preview = new PreviewWidgetWrapper(m_registry, doc, m_state->previewTag(), m_body);
    m_manual = new WidgetManualEditSection(m_registry, doc, onChanged, m_body);
    if (m_mode == LayoutMode::narrow) {
        auto *column = new QWidget;
        auto *l = new QVBoxLayout(column);
        l->addWidget(typeSelector(false, column));
        m_preview->setParent(column);
        m_preview->setFixedHeight(420);
        l->addWidget(m_preview);
        l->addWidget(line(Qt::Horizontal, column));
        m_manual->setParent(column);
        // The editor takes the column's width up to a readable measure; a narrower cap clips
        // editors whose fields need more room.
        m_manual->setMaximumWidth(640);
        // The column scrolls: an editor that scrolls by itself shows its whole content here.
        if (QScrollArea *own = ownScrollArea(m_manual->editor()); own && own->widget())
            own->setMinimumHeight(own->widget()->sizeHint().height() + 2 * own->frameWidth());
        // Centred, but as wide as the column allows: an alignment alone would shrink it to
        // its size hint.
        auto *centred = new QHBoxLayout;
        centred->addStretch(1);
        centred->addWidget(m_manual, 100);
        centred->addStretch(1);
        l->addLayout(centred);
        l->addStretch();
        auto *outer = new QVBoxLayout(m_body);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(scrolling(column, m_body));
    } else {
        // Without the assistant's chat pane the extra-wide layout holds editor and preview too.
        auto *row = new QHBoxLayout(m_body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(scrolling(m_manual, m_body), 1);
        row->addWidget(line(Qt::Vertical, m_body));
        row->addWidget(m_preview, 1);
    }
    m_layout->insertWidget(m_isDialog ? 1 : 0, m_body, 1);
}

void AddEditWidgetDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const double width = m_isDialog ? std::max(0, this->width() - 32) : this->width();
    if (layoutModeForWidth(width) != m_mode)
        rebuildBody();
}

} // namespace velmora
