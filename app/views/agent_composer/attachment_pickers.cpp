/*
 * Builds the picker widget in its popup and sheet forms, each view owning one
 * AttachmentPickerState. User input goes to the state, whose changed() signal runs rebuild(), and
 * that redraws the drop-down, chips, list and button from the state. Where the view itself alters
 * the drop-down or the search field, it blocks their signals so the change is not taken for user
 * input. addSelected() passes the ticked records to the caller's callback and then asks for
 * closing through a second one.
 */
#include "views/agent_composer/attachment_pickers.h"

#include "core/foundation/l10n/texts/assistant_chat_texts.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/tags/tag_chip_squared.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/widgets/flow_layout.h"
#include "views/agent_composer/attachment_chips.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Centres an icon and its lines between two stretches. A caller that wants a button passes the
// address of a pointer, through which it gets the new button back to connect it; with nullptr no
// button is made.
QWidget *iconMessage(char32_t glyph, int size, const QStringList &lines, QWidget *parent,
    const QString &name, QPushButton **button = nullptr, const QString &buttonText = {})
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    auto *column = new QVBoxLayout(box);
    column->addStretch(1);
    // Taking the parent's text colour at 40% opacity lets the icon follow the palette in use.
    QColor c = parent->palette().color(QPalette::WindowText);
    c.setAlphaF(0.4);
    auto *icon = new QLabel(box);
    icon->setPixmap(lucideIcon(glyph, size, c).pixmap(size, size));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    for (const QString &line : lines) {
        auto *label = new QLabel(line, box);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    if (button) {
        *button = new QPushButton(buttonText, box);
        column->addWidget(*button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return box;
}
} // namespace

// The state is created before the widgets because the connections need it, and rebuild() runs last
// because it touches widgets made throughout the constructor.
AttachmentPickerView::AttachmentPickerView(Form form, AgentComposerServices services,
    AttachmentsSelected onAttachmentsSelected, std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_form(form), m_onSelected(std::move(onAttachmentsSelected)),
      m_close(std::move(close))
{
    setObjectName(form == Form::popup ? QStringLiteral("attachmentPopup")
                                      : QStringLiteral("attachmentSheet"));
    // As a child of the view the state is destroyed with it, so m_state stays valid for the view's
    // lifetime.
    m_state = new AttachmentPickerState(std::move(services), this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    if (form == Form::popup) {
        auto *header = new QHBoxLayout;
        header->setContentsMargins(12, 8, 8, 8);
        auto *title = new QLabel(tx(l10n::achAttachData), this);
        QFont f = title->font();
        f.setWeight(QFont::DemiBold);
        title->setFont(f);
        header->addWidget(title, 1);
        auto *closeButton = new QToolButton(this);
        closeButton->setObjectName(QStringLiteral("attachmentPopupClose"));
        closeButton->setIcon(lucideIcon(glyph::x, 16, palette().color(QPalette::WindowText)));
        closeButton->setAutoRaise(true);
        connect(closeButton, &QToolButton::clicked, this, [this] {
            if (m_close)
                m_close();
        });
        header->addWidget(closeButton);
        column->addLayout(header);
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        column->addWidget(line);
    }

    auto *section = new QVBoxLayout;
    section->setContentsMargins(12, 12, 12, 12);
    section->setSpacing(8);
    if (form == Form::sheet)
        section->addWidget(new QLabel(tx(l10n::achDataType), this));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("attachmentTypeBox"));
    // The prompt takes index 0 and carries no data, so the types start at index 1; rebuild() shows
    // index 0 while no type is chosen.
    m_type->addItem(tx(l10n::achSelectDataType));
    for (AgentAttachmentType type : pickerAttachmentTypes())
        m_type->addItem(attachmentTypeLabel(type), int(type));
    // activated is sent for a user's choice only, not for setCurrentIndex(). The type travels as
    // an int in the item data and is cast back here.
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        if (index <= 0)
            return;
        m_state->setType(AgentAttachmentType(m_type->itemData(index).toInt()));
    });
    section->addWidget(m_type);
    m_searchRow = new QWidget(this);
    auto *searchColumn = new QVBoxLayout(m_searchRow);
    searchColumn->setContentsMargins(0, 0, 0, 0);
    searchColumn->addWidget(new QLabel(tx(l10n::commonSearch), m_searchRow));
    m_search = new QLineEdit(m_searchRow);
    m_search->setObjectName(QStringLiteral("attachmentSearch"));
    searchColumn->addWidget(m_search);
    connect(m_search, &QLineEdit::textChanged, m_state, &AttachmentPickerState::setSearchText);
    // Caret moves also pass the text on, which restarts the wait for a search. An edit that sends
    // both signals still leads to one search, since the debounce merges the calls.
    connect(m_search, &QLineEdit::cursorPositionChanged, this,
        [this] { m_state->setSearchText(m_search->text()); });
    section->addWidget(m_searchRow);
    m_selectedBox = new QFrame(this);
    m_selectedBox->setObjectName(QStringLiteral("attachmentSelected"));
    new QVBoxLayout(m_selectedBox);
    section->addWidget(m_selectedBox);
    column->addLayout(section);

    m_listHost = new QWidget(this);
    m_listLayout = new QVBoxLayout(m_listHost);
    m_listLayout->setContentsMargins(4, 0, 4, 0);
    // The fixed height keeps the popup's list area the same size whether it shows a message or
    // many rows. In the sheet the list takes the spare height through its stretch factor instead.
    if (form == Form::popup)
        m_listHost->setFixedHeight(260);
    column->addWidget(m_listHost, form == Form::sheet ? 1 : 0);

    m_bottomBar = new QWidget(this);
    auto *bar = new QHBoxLayout(m_bottomBar);
    bar->setContentsMargins(12, 8, 12, 12);
    if (form == Form::popup)
        bar->addStretch(1);
    m_attachButton = new QPushButton(tx(l10n::achAttach), m_bottomBar);
    m_attachButton->setObjectName(QStringLiteral("attachmentAttach"));
    connect(m_attachButton, &QPushButton::clicked, this, &AttachmentPickerView::addSelected);
    bar->addWidget(m_attachButton, form == Form::sheet ? 1 : 0);
    if (form == Form::popup) {
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        column->addWidget(line);
    }
    column->addWidget(m_bottomBar);

    connect(m_state, &AttachmentPickerState::searchTextCleared, this, [this] {
        // Without the blocker, clearing the field would call setSearchText() in the middle of
        // setType() and send an additional changed().
        const QSignalBlocker block(m_search);
        m_search->clear();
    });
    // From here on each change of the state redraws the view; the direct call below gives the
    // first picture, before any signal has been sent.
    connect(m_state, &AttachmentPickerState::changed, this, &AttachmentPickerView::rebuild);
    rebuild();
}

void AttachmentPickerView::addSelected()
{
    // This is a copy, so the records are still at hand after clearSelection() empties the state's
    // own list.
    const auto selected = m_state->selectedAttachments();
    if (selected.empty())
        return;
    // Clearing sends changed(), so the popup is already redrawn without chips when the callback
    // runs. The sheet keeps its ticks.
    if (m_form == Form::popup)
        m_state->clearSelection();
    if (m_onSelected)
        m_onSelected(selected);
    // Closing comes last because it may take the view down; nothing here uses a member after it.
    if (m_close)
        m_close();
}

// Redraws from the state alone and may run at any time after construction. Chips and list content
// are made anew on each pass, so pointers to them must not be kept between passes.
void AttachmentPickerView::rebuild()
{
    const auto type = m_state->selectedType();
    // The drop-down shows the state's type, however it was chosen.
    const int shownIndex = type ? m_type->findData(int(*type)) : 0;
    if (m_type->currentIndex() != shownIndex) {
        // Keeps this correction from being reported as a change of the drop-down.
        const QSignalBlocker quiet(m_type);
        m_type->setCurrentIndex(shownIndex);
    }
    m_searchRow->setVisible(bool(type));
    if (type)
        m_search->setPlaceholderText(
            tx(l10n::achSearchType).arg(attachmentTypeLabel(*type).toLower()));

    // The selected chips.
    delete m_selectedBox->layout();
    // Only direct children are deleted, as each takes its own children along; a recursive search
    // would list widgets that are already gone. The layout had to go first, because a widget
    // accepts a new one only when it has none.
    qDeleteAll(m_selectedBox->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    const auto selected = m_state->selectedAttachments();
    auto *selectedColumn = new QVBoxLayout(m_selectedBox);
    selectedColumn->setContentsMargins(8, 8, 8, 8);
    m_selectedBox->setVisible(!selected.empty());
    if (!selected.empty()) {
        m_selectedBox->setStyleSheet(QStringLiteral(
            "#attachmentSelected { border: 1px solid palette(mid); border-radius: 8px; }"));
        selectedColumn->addWidget(
            new QLabel(tx(l10n::achSelectedCount).arg(selected.size()), m_selectedBox));
        auto *chips = new QWidget(m_selectedBox);
        auto *flow = new FlowLayout(8, chips);
        for (const AgentAttachmentRef &attachment : selected) {
            // The chip's callback runs long after this loop, so it holds a copy of the id.
            const QString id = attachment->id();
            flow->addWidget(new AgentAttachmentChip(
                attachment, [this, id] { m_state->setSelected(id, false); }, false,
                selectedChipLabel(*attachment), chips));
        }
        selectedColumn->addWidget(chips);
    }

    // The list area.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        // Deletion is deferred because this can run inside a signal of the very widget being
        // removed: a click on Retry reaches load(), which sends changed() and so comes back here
        // before the click has finished.
        if (QWidget *w = item->widget())
            w->deleteLater();
        // takeAt() hands the layout item to the caller, and deleting the item does not delete its
        // widget.
        delete item;
    }
    m_listLayout->addWidget(buildListContent());

    const int count = int(selected.size());
    m_attachButton->setText(count > 0 ? tx(l10n::achAttachCount).arg(count) : tx(l10n::achAttach));
    m_attachButton->setEnabled(count > 0);
    // The sheet hides the whole bar while nothing is ticked; the popup leaves it visible with the
    // button disabled.
    if (m_form == Form::sheet)
        m_bottomBar->setVisible(count > 0);
}

// The cases are tested in order: no type, then an error, then the list. An error therefore takes
// the place of rows that were already loaded, until a retry clears it. The caller puts the
// returned widget into the list layout.
QWidget *AttachmentPickerView::buildListContent()
{
    const bool sheet = m_form == Form::sheet;
    const int iconSize = sheet ? 48 : 40;
    if (!m_state->selectedType()) {
        QStringList lines {tx(l10n::achSelectADataType)};
        if (sheet)
            lines << tx(l10n::achChooseDataType);
        return iconMessage(sheet ? glyph::target : glyph::bike, iconSize, lines, m_listHost,
            QStringLiteral("attachmentNoType"));
    }
    if (const auto error = m_state->errorMessage()) {
        QPushButton *retry = nullptr;
        QWidget *box = iconMessage(glyph::circleAlert, iconSize, {*error}, m_listHost,
            QStringLiteral("attachmentError"), &retry, tx(l10n::commonRetry));
        connect(retry, &QPushButton::clicked, m_state, &AttachmentPickerState::retry);
        return box;
    }
    AgentAttachmentListParams params;
    // Loading and empty lists have no case of their own here; they are passed on as parameters.
    params.attachments = m_state->displayedItems();
    params.selectedIds = m_state->selectedIds();
    // Captures the state, not the view. As the state is also the context of the queued call, Qt
    // drops the call if the state is destroyed first.
    params.onSelectionChanged = [state = m_state](const QString &id, bool ticked) {
        // A row's own click rebuilds the list: apply after it has returned.
        QMetaObject::invokeMethod(
            state, [state, id, ticked] { state->setSelected(id, ticked); }, Qt::QueuedConnection);
    };
    params.titleBuilder = pickerRowTitle;
    params.subtitleBuilder = pickerRowFacts;
    // Takes the form by value, since the builder may be called after this function has returned.
    params.tagsBuilder = [sheet](const AgentAttachment &attachment) {
        std::vector<QWidget *> chips;
        for (const auto &[color, label] : pickerRowTags(attachment)) {
            // The chips are created without a parent, so whoever receives the vector has to adopt
            // them.
            auto *chip = new TagChipSquared(color, label);
            if (sheet)
                chip->setContentsMargins(0, 4, 0, 4);
            chips.push_back(chip);
        }
        return chips;
    };
    params.isLoading = m_state->isLoading();
    params.hasMore = m_state->hasMore();
    params.showLoadMore = m_state->offersLoadMore();
    // Queued like the ticks, because load() sends changed() before its search starts and would
    // rebuild the list within the click.
    params.onLoadMore = [state = m_state] {
        QMetaObject::invokeMethod(
            state, [state] { state->loadMore(); }, Qt::QueuedConnection);
    };
    // Tells a type with no records apart from a typed text with no match.
    params.emptyText = m_state->searchText().isEmpty() ? tx(l10n::achNoData) : tx(l10n::achNoItems);
    return new AgentAttachmentList(std::move(params), m_listHost);
}

// This static function hides QWidget::show() for the class, so showing an instance needs a call
// through the base class.
void AgentAttachmentBottomSheet::show(
    QWidget *context, AgentComposerServices services, AttachmentsSelected onSelected)
{
    VelmoraPageSheetOptions options;
    options.title = tx(l10n::achAttachData);
    VelmoraDialog::showPageSheet<bool>(
        context,
        [services, onSelected](QWidget *parent, DialogCloser<bool> closer) -> QWidget * {
            // The closer is wrapped in a callback without arguments, as the view expects. Its
            // value is ignored by the empty result handler, because the records travel through
            // onSelected; dismissing the sheet hands nothing over.
            return new AgentAttachmentBottomSheet(
                services, onSelected, [closer] { closer(true); }, parent);
        },
        options, [](std::optional<bool>) {});
}

} // namespace velmora

#include "moc_attachment_pickers.cpp"
