/*
 * Shows a dashboard as lanes of sections of widget frames, and replaces the whole page whenever
 * its data, mode or lane geometry changes. The setters store their values and queue a rebuild,
 * which measures the viewport, derives the lanes from the documents and nests lane boxes, section
 * boxes, rows and frames. The view does not edit its documents: buttons report to the owner's
 * actions, and new state arrives through setDashboard. Button callbacks hold a guarded pointer,
 * because a page and its widgets last only until the next rebuild.
 */
#include "kit/ui_kit/dashboard/lanes/lane_dashboard_view.h"

#include "core/foundation/l10n/texts/dashboard_overlay_texts.h"
#include "core/foundation/l10n/texts/home_texts.h"
#include "kit/ui_kit/button/button_geometry.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/theme_style.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

/// A box that draws the dotted edges of a lane (sides) or a section (top and bottom).
class DottedBox : public QWidget
{
public:
    // The sides flag picks the left and right edges for a lane, or the top and bottom ones for a
    // section.
    DottedBox(bool sides, bool dotted, QWidget *parent)
        : QWidget(parent), m_sides(sides), m_dotted(dotted)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Outside editing the box draws nothing but still holds its children and margins, so the
        // page keeps its structure.
        if (!m_dotted)
            return;
        QPainter p(this);
        // The pen is 2 wide and centred on the box's edge, so about half of each line falls
        // outside the widget and is clipped.
        p.setPen(QPen(withAlpha(appThemeOf(this).outlineColor, 0.3), 2));
        if (m_sides) {
            for (double y : dashStarts(height())) {
                p.drawLine(QPointF(0, y), QPointF(0, y + 4));
                p.drawLine(QPointF(width(), y), QPointF(width(), y + 4));
            }
        } else {
            for (double x : dashStarts(width())) {
                p.drawLine(QPointF(x, 0), QPointF(x + 4, 0));
                p.drawLine(QPointF(x, height()), QPointF(x + 4, height()));
            }
        }
    }

private:
    // Dashes are 4 long and start every 8 pixels: a length of 20 gives starts at 0, 8 and 16. A
    // length of zero gives none.
    static std::vector<double> dashStarts(double length)
    {
        std::vector<double> starts;
        for (double s = 0; s < length; s += 8)
            starts.push_back(s);
        return starts;
    }
    bool m_sides;
    bool m_dotted;
};

QLabel *smallText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    return label;
}

} // namespace

LaneArrowButtons::LaneArrowButtons(LaneMoves moves, bool isEditing, bool isMobile,
    int64_t layoutWidth, LaneDashboardActions actions, QWidget *parent)
    : QWidget(parent), m_moves(std::move(moves)), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("LaneArrowButtons"));
    // Outside editing the bar has no size, no layout and no buttons, so button() finds nothing and
    // paintEvent returns early.
    if (!isEditing) {
        setFixedSize(0, 0);
        return;
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(2);
    const int size = isMobile ? 16 : 14;
    QPointer<LaneArrowButtons> self(this);
    // The move is worked out on the tap, from the LaneMoves given at construction. The click
    // handler copies the guarded pointer and the move function, since this helper and its
    // references end with the constructor.
    auto add = [&](char32_t glyph, const QString &tip, bool enabled,
                   std::function<LaneMoveResult(const LaneMoves &)> move) {
        auto *button = new VelmoraIconButton(
            glyph,
            [self, move] {
                if (self)
                    self->run(move(self->m_moves));
            },
            tip, size, this);
        // The tooltip doubles as the object name, which is what button() searches for. The text is
        // translated, so a caller must look it up in the same language.
        button->setObjectName(tip);
        button->setEnabledFlag(enabled);
        button->setColor(QColor(Qt::white));
        row->addWidget(button);
    };
    // Left and right exist only on wide screens and are disabled when LaneMoves reports no such
    // move; up and down are enabled in both modes.
    if (!isMobile)
        add(glyph::arrowLeft, tx(l10n::homeMoveLeft), m_moves.canMoveLeft(),
            [](const LaneMoves &m) { return m.moveLeft(); });
    add(glyph::arrowUp, tx(l10n::homeMoveUp), true, [](const LaneMoves &m) { return m.moveUp(); });
    add(glyph::arrowDown, tx(l10n::homeMoveDown), true,
        [](const LaneMoves &m) { return m.moveDown(); });
    if (isMobile) {
        // A layout width above 2 counts as full: 3 offers "half width" with the minimize icon,
        // while 2 offers "full width" with the maximize icon.
        const bool full = layoutWidth > 2;
        add(full ? glyph::minimize2 : glyph::maximize2,
            full ? tx(l10n::homeMakeHalfWidth) : tx(l10n::homeMakeFullWidth), true,
            [](const LaneMoves &m) { return m.toggleWidgetWidth(); });
    }
    if (!isMobile)
        add(glyph::arrowRight, tx(l10n::homeMoveRight), m_moves.canMoveRight(),
            [](const LaneMoves &m) { return m.moveRight(); });
}

VelmoraIconButton *LaneArrowButtons::button(const QString &tooltip) const
{
    return findChild<VelmoraIconButton *>(tooltip);
}

void LaneArrowButtons::paintEvent(QPaintEvent *)
{
    if (width() == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A translucent black backdrop keeps the white icons readable over any content.
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

void LaneArrowButtons::run(const LaneMoveResult &result)
{
    // The owner replaces each document before the next arrives; nothing here waits for it.
    if (result.addLaneAt && m_actions.onAddLane)
        m_actions.onAddLane(result.addLaneAt);
    if (m_actions.onUpdateWidget)
        for (const auto &doc : result.updates)
            m_actions.onUpdateWidget(doc);
}

LaneDashboardView::LaneDashboardView(
    LaneDashboardBuilders builders, LaneDashboardActions actions, QWidget *parent)
    : QScrollArea(parent), m_builders(std::move(builders)), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("LaneDashboardView"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Building at once gives the scroll area a page before the first setDashboard call.
    rebuildNow();
}

void LaneDashboardView::setDashboard(
    std::vector<VelmoraWidgetSpecV2> widgets, EmptyLanes emptyLanes, EmptySections emptySections)
{
    // The three parts are replaced together, so a rebuild sees one consistent state. There is no
    // comparison with the old values; every call asks for a rebuild.
    m_widgets = std::move(widgets);
    m_emptyLanes = std::move(emptyLanes);
    m_emptySections = std::move(emptySections);
    scheduleRebuild();
}

void LaneDashboardView::setEditing(bool editing)
{
    if (m_isEditing == editing)
        return;
    m_isEditing = editing;
    scheduleRebuild();
}

void LaneDashboardView::setMobile(bool mobile)
{
    if (m_isMobile == mobile)
        return;
    m_isMobile = mobile;
    scheduleRebuild();
}

void LaneDashboardView::setBottomPadding(int padding)
{
    m_bottomPadding = padding;
    scheduleRebuild();
}

void LaneDashboardView::scheduleRebuild()
{
    // Several changes in one turn make one rebuild, after the current frame.
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    // The queued call also lets a button's handler return before the rebuild deletes that button.
    // With this view as the context object, a pending call is dropped if the view is destroyed
    // first.
    QMetaObject::invokeMethod(
        this, [this] { rebuildNow(); }, Qt::QueuedConnection);
}

void LaneDashboardView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // m_metrics holds the geometry of the page on screen, so only a resize that alters the lanes
    // leads to a rebuild. A change of height alone does not.
    const auto next = laneLayoutFor(viewport()->width(), m_isMobile);
    if (next.stacked != m_metrics.stacked || next.lanesPerRow != m_metrics.lanesPerRow
        || next.laneWidth != m_metrics.laneWidth)
        scheduleRebuild();
}

void LaneDashboardView::rebuildNow()
{
    // Cleared first, so a change made by a builder while the page is being built can queue another
    // rebuild instead of being lost.
    m_rebuildQueued = false;
    m_metrics = laneLayoutFor(viewport()->width(), m_isMobile);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("lane_dashboard_page"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    const auto lanes = LanesFromWidgets::buildLanes(m_widgets, m_emptyLanes, m_emptySections);
    if (lanes.empty()) {
        // The empty state calls this builder with a null context, position 0, 0 and false; the
        // describe button passes the view, its own position and true.
        QWidget *content = m_builders.generateWidgetBuilder
            ? m_builders.generateWidgetBuilder(nullptr, 0, 0, false)
            : nullptr;
        column->addWidget(new EmptyDashboardState(content, page), 1);
    } else if (m_metrics.stacked) {
        for (const auto &lane : lanes) {
            auto *box = buildLane(lane, page);
            // The extra 16 covers the 8-pixel margins buildLane puts on each side: a lane width of
            // 300 makes a box of 316, with 300 left for the widgets.
            box->setFixedWidth(int(m_metrics.laneWidth + 16));
            column->addWidget(box, 0, Qt::AlignHCenter);
        }
    } else {
        // Each row holds indexes into the lanes vector, not lane indexes; a lane's own number is
        // in its laneIndex.
        for (const auto &rowLanes : laneRows(int(lanes.size()), m_metrics.lanesPerRow)) {
            auto *row = new QHBoxLayout;
            row->setSpacing(0);
            // Equal stretches on both sides centre the row, also when the last one has fewer
            // lanes.
            row->addStretch(1);
            for (int i : rowLanes) {
                auto *box = buildLane(lanes[size_t(i)], page);
                box->setFixedWidth(int(m_metrics.laneWidth + 16));
                row->addWidget(box, 0, Qt::AlignTop);
            }
            row->addStretch(1);
            column->addLayout(row);
        }
        // Adding a lane is offered only while editing in the side-by-side layout, and no position
        // is passed on.
        if (m_isEditing) {
            QPointer<LaneDashboardView> self(this);
            auto *add = new VelmoraOutlinedButton(
                tx(l10n::homeAddLane),
                [self] {
                    if (self && self->m_actions.onAddLane)
                        self->m_actions.onAddLane(std::nullopt);
                },
                page);
            add->setObjectName(QStringLiteral("add_lane_button"));
            add->setMaximumWidth(int(m_metrics.laneWidth));
            column->addWidget(add, 0, Qt::AlignHCenter);
        }
    }
    column->addStretch(1);
    if (m_bottomPadding > 0)
        column->addSpacing(m_bottomPadding);
    // The scroll position is read before the old page goes and set again afterwards, so an edit
    // far down does not jump to the top. setValue clamps it if the new page is shorter.
    const int scroll = verticalScrollBar()->value();
    // takeWidget hands ownership back, so the old page must be deleted here, along with all
    // content the builders placed in it. On the first build it returns null, and deleting null
    // does nothing.
    delete takeWidget();
    setWidget(page);
    verticalScrollBar()->setValue(scroll);
}

QWidget *LaneDashboardView::buildLane(const DashboardLaneRenderable &lane, QWidget *parent)
{
    auto *box = new DottedBox(true, m_isEditing, parent);
    box->setObjectName(QStringLiteral("lane_%1").arg(lane.laneIndex));
    box->setProperty("laneIndex", qlonglong(lane.laneIndex));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(8);
    QPointer<LaneDashboardView> self(this);
    // Stacked lanes get no delete button, though they still get the add-section button below.
    if (m_isEditing && !m_metrics.stacked) {
        auto *remove = new VelmoraIconButton(
            glyph::trash2,
            [self, lane] {
                if (self)
                    self->deleteLane(lane);
            },
            tx(l10n::homeDeleteLane), 16, box);
        remove->setObjectName(QStringLiteral("delete_lane_button"));
        column->addWidget(remove, 0, Qt::AlignRight);
    }
    // An empty lane explains itself only while editing; otherwise its box has no children.
    if (m_isEditing && lane.sections.empty())
        column->addWidget(smallText(tx(l10n::homeEmptyLane), box));
    for (const auto &section : lane.sections)
        column->addWidget(buildSection(section, box));
    if (m_isEditing) {
        const int64_t index = lane.laneIndex;
        auto *add = new VelmoraOutlinedIconButton(
            glyph::plus, tx(l10n::homeAddSection),
            [self, index] {
                if (self && self->m_actions.onAddSection)
                    self->m_actions.onAddSection(index);
            },
            box);
        add->setObjectName(QStringLiteral("add_section_button"));
        column->addWidget(add);
    }
    return box;
}

// Makes one pair of add buttons bound to a lane and a section. buildSection calls it up to twice
// for the same section, so the object names used here are not unique.
QWidget *LaneDashboardView::sectionButtons(int64_t lane, int64_t section, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<LaneDashboardView> self(this);
    auto *describe = new VelmoraButton(
        tx(l10n::homeDescribeNewWidget),
        [self, lane, section] {
            if (self && self->m_builders.generateWidgetBuilder)
                self->m_builders.generateWidgetBuilder(self, lane, section, true);
        },
        row);
    describe->setObjectName(QStringLiteral("describe_widget_button"));
    // An owner without the assistant or without a widget dialog offers neither button.
    describe->setVisible(bool(m_builders.generateWidgetBuilder));
    layout->addWidget(describe);
    auto *manual = new VelmoraOutlinedIconButton(
        glyph::plus, tx(l10n::homeAddWidgetManually),
        [self, lane, section] {
            if (self && self->m_actions.onAddWidget)
                self->m_actions.onAddWidget(lane, section, false);
        },
        row);
    manual->setObjectName(QStringLiteral("add_widget_button"));
    manual->setFixedWidth(200);
    manual->setVisible(bool(m_actions.onAddWidget));
    layout->addWidget(manual);
    layout->addStretch(1);
    return row;
}

QWidget *LaneDashboardView::buildSection(const DashboardSection &section, QWidget *parent)
{
    auto *box = new DottedBox(false, m_isEditing, parent);
    box->setObjectName(QStringLiteral("section_%1_%2").arg(section.laneIndex).arg(section.index));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(8);
    QPointer<LaneDashboardView> self(this);
    if (m_isEditing) {
        auto *header = new QHBoxLayout;
        header->setContentsMargins(0, 4, 0, 0);
        // The stacked layout leaves the add buttons out and keeps only the delete button in the
        // header.
        if (!m_metrics.stacked)
            header->addWidget(sectionButtons(section.laneIndex, section.index, box));
        header->addStretch(1);
        auto *remove = new VelmoraIconButton(
            glyph::trash2,
            [self, section] {
                if (self)
                    self->deleteSection(section);
            },
            tx(l10n::homeDeleteSection), 16, box);
        remove->setObjectName(QStringLiteral("delete_section_button"));
        header->addWidget(remove);
        column->addLayout(header);
    }
    // An empty section ends here, so it shows the add buttons only in its header.
    if (section.widgets.empty()) {
        auto *empty = smallText(tx(l10n::homeNoWidgetsInSection), box);
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty);
        return box;
    }
    auto slots = section.widgets;
    // Sorting must come before sectionRows, whose indexes refer to this sorted copy. A stable sort
    // keeps widgets with equal order values in their given sequence: orders 2, 1, 1 become the
    // second, the third, then the first.
    std::stable_sort(
        slots.begin(), slots.end(), [](const auto &a, const auto &b) { return a.order < b.order; });
    for (const auto &row : sectionRows(slots)) {
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(
            buildWidget(slots[size_t(row.first)], section.laneIndex, section.index, box));
        // The second index is optional; a row without it holds a single widget, which the stretch
        // below keeps at the left.
        if (row.second)
            line->addWidget(
                buildWidget(slots[size_t(*row.second)], section.laneIndex, section.index, box));
        line->addStretch(1);
        column->addLayout(line);
    }
    // A section with widgets repeats the add buttons at its end, so they are at hand after a long
    // section too.
    if (m_isEditing && !m_metrics.stacked)
        column->addWidget(sectionButtons(section.laneIndex, section.index, box));
    return box;
}

QWidget *LaneDashboardView::buildWidget(
    const DashboardSectionWidget &slot, int64_t lane, int64_t section, QWidget *parent)
{
    // A section knows its widgets only by id, so the document is looked up here, and an id without
    // one gets a visible placeholder instead of a gap.
    const auto it = std::find_if(m_widgets.begin(), m_widgets.end(),
        [&](const auto &doc) { return doc.id() == slot.widgetId; });
    const double width = laneWidgetWidth(m_metrics.laneWidth, slot.size);
    QPointer<LaneDashboardView> self(this);
    if (it == m_widgets.end()) {
        const QString text = tx(l10n::dashWidgetNotFound).arg(slot.widgetId);
        qDebug().noquote() << text;
        auto *box = new QFrame(parent);
        box->setObjectName(QStringLiteral("widget_not_found"));
        // The placeholder takes the width the widget would have had, so its neighbour in the row
        // stays in place.
        box->setFixedSize(int(width), 100);
        // The selector names the frame itself, so the border does not spread to the label, which
        // is a QFrame too.
        box->setStyleSheet(
            QStringLiteral("QFrame#widget_not_found { border: 1px solid %1; border-radius: 4px; }")
                .arg(cssColor(getRed(this))));
        auto *column = new QVBoxLayout(box);
        auto *label = new QLabel(text, box);
        QFont font = label->font();
        font.setPixelSize(12);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(
            QStringLiteral("color: %1; border: none;").arg(cssColor(getRed(this))));
        column->addWidget(label);
        if (m_isEditing) {
            const QString id = slot.widgetId;
            auto *remove = new VelmoraTextButton(
                tx(l10n::commonRemove),
                [self, id] {
                    if (self && self->m_actions.onRemoveWidget)
                        self->m_actions.onRemoveWidget(id);
                },
                box);
            column->addWidget(remove, 0, Qt::AlignCenter);
        }
        return box;
    }
    const VelmoraWidgetSpecV2 &doc = *it;
    QWidget *content
        = m_builders.widgetBuilder ? m_builders.widgetBuilder(nullptr, doc) : new QWidget;
    const bool narrow = m_isMobile;
    const bool editing = m_isEditing;
    // The move logic gets the documents of the whole dashboard, not just this one. They are copied
    // into the builder, as are the actions, so it does not depend on this view's members.
    const auto all = m_widgets;
    const LaneWidgetSize size = slot.size;
    const int64_t layoutWidth = doc.layout().width;
    const LaneDashboardActions actions = m_actions;
    // The frame's constructor runs this builder at once, with itself as the parent, and so owns
    // the bar.
    auto arrowBar = [doc, size, all, lane, section, editing, narrow, layoutWidth, actions](
                        QWidget *frameParent) -> QWidget * {
        return new LaneArrowButtons(LaneMoves(doc, size, all, lane, section, editing, narrow),
            editing, narrow, layoutWidth, actions, frameParent);
    };
    auto menuItems = m_builders.menuItemBuilder;
    auto *frame = new DashboardWidgetWithActionButtons(
        doc, content,
        [menuItems, lane, section](
            const VelmoraWidgetSpecV2 &d, bool isEditing, bool isMobile, int64_t, int64_t) {
            // The frame passes its own lane and section too, but the captured values are used.
            // Without a menu builder the list is empty, and the frame then opens no menu.
            return menuItems ? menuItems(d, isEditing, isMobile, lane, section)
                             : std::vector<DashboardActionButtonMenuItem> {};
        },
        m_builders.contextMenuBuilder, arrowBar, narrow, editing, lane, section, parent);
    // Replaces the name set in the frame's constructor, so a frame is found by its widget's id.
    frame->setObjectName(QStringLiteral("widget_") + doc.id());
    // A view with a known height is fixed to it; one without can grow from a minimum.
    const auto height = laneWidgetHeight(doc.view());
    frame->setFixedWidth(int(width));
    if (height)
        frame->setFixedHeight(int(*height));
    else
        frame->setMinimumHeight(int(lane_geometry::kMinGrowingHeight));
    return frame;
}

void LaneDashboardView::deleteLane(const DashboardLaneRenderable &lane)
{
    QPointer<LaneDashboardView> self(this);
    const int64_t index = lane.laneIndex;
    auto remove = [self, index] {
        if (!self)
            return;
        // The ids are collected before any removal is reported, since the owner may answer a
        // removal with setDashboard, which replaces the list being walked. They come from the
        // current documents, so a widget added while the question was open is included.
        std::vector<QString> ids;
        for (const auto &doc : self->m_widgets)
            if (doc.layout().x == index)
                ids.push_back(doc.id());
        // A lane without widgets is not described by any document, so it needs its own action.
        // Otherwise the lane is removed by removing its widgets one by one.
        if (ids.empty()) {
            if (self->m_actions.onRemoveEmptyLane)
                self->m_actions.onRemoveEmptyLane(index);
            return;
        }
        for (const auto &id : ids)
            if (self->m_actions.onRemoveWidget)
                self->m_actions.onRemoveWidget(id);
    };
    // Only a lane without sections goes unasked. One whose sections are all empty still asks, and
    // then takes the empty-lane path.
    if (lane.sections.empty()) {
        remove();
        return;
    }
    VelmoraDialog::alert<bool>(this, tx(l10n::homeDeleteLaneTitle),
        tx(l10n::dashDeleteLaneQuestion).arg(lane.sections.size()),
        {{tx(l10n::commonCancel), false, VelmoraDialogActionStyle::cancel},
            {tx(l10n::commonDelete), true, VelmoraDialogActionStyle::primary}},
        [remove](std::optional<bool> answer) {
            // Closing the dialog without an answer counts as cancel.
            if (answer.value_or(false))
                remove();
        });
}

void LaneDashboardView::deleteSection(const DashboardSection &section)
{
    QPointer<LaneDashboardView> self(this);
    const int64_t lane = section.laneIndex;
    const int64_t index = section.index;
    auto remove = [self, lane, index] {
        if (!self)
            return;
        std::vector<QString> ids;
        for (const auto &doc : self->m_widgets)
            if (doc.layout().x == lane && doc.layout().y == index)
                ids.push_back(doc.id());
        if (ids.empty()) {
            if (self->m_actions.onRemoveEmptySection)
                self->m_actions.onRemoveEmptySection(lane, index);
            return;
        }
        for (const auto &id : ids)
            if (self->m_actions.onRemoveWidget)
                self->m_actions.onRemoveWidget(id);
    };
    // The section as it was drawn decides whether to ask; the documents at the time of removal
    // decide what is reported.
    if (section.widgets.empty()) {
        remove();
        return;
    }
    VelmoraDialog::alert<bool>(this, tx(l10n::homeDeleteSectionTitle),
        tx(l10n::dashDeleteSectionQuestion).arg(section.widgets.size()),
        {{tx(l10n::commonCancel), false, VelmoraDialogActionStyle::cancel},
            {tx(l10n::commonDelete), true, VelmoraDialogActionStyle::primary}},
        [remove](std::optional<bool> answer) {
            if (answer.value_or(false))
                remove();
        });
}

} // namespace velmora

#include "moc_lane_dashboard_view.cpp"
