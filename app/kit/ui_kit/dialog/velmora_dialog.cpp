/*
 * Opens the application's modal windows: general dialogs, a draggable page sheet, two list pickers
 * and the number pickers. Each opener first handles a null context, then creates an overlay with
 * the close hook, fills one panel with widgets, hands the panel to the overlay with a function
 * that computes its rectangle, and calls open() at the end. Nothing here blocks: results travel
 * through callbacks, and a choice is reported before the overlay closes because closing runs the
 * close hook at once. Widgets belong to the overlay through their parents and go away with it,
 * while state needed after the opener returns is copied or shared into lambdas.
 */
#include "kit/ui_kit/dialog/velmora_dialog.h"

#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/dialog_texts.h"

#include "kit/ui_kit/dialog/dialog_geometry.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/width_classes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

/// The overlay of one dialog is its session: closing it closes the dialog.
class DialogOverlay final : public ModalOverlay, public detail::DialogSession
{
public:
    using ModalOverlay::ModalOverlay;
    // Content that knows only the DialogSession reference reaches the overlay's normal close path
    // through this. Deletion is deferred there, so content may call it from a handler of one of
    // its own widgets.
    void close() override { closeOverlay(); }
};

/// Without a window there is nothing to show: the dialog counts as dismissed, after this call.
bool completeWithoutWindow(QWidget *context, const std::function<void()> &onClosed)
{
    // False means the caller goes on and its onClosed is still unused; true means the hook has
    // been queued here and the caller must return without building anything.
    if (context)
        return false;
    // Queued, so a caller never sees its hook run before the opening function has returned. The
    // lambda holds a copy because the referenced function may be gone by the time the event loop
    // gets to it.
    QMetaObject::invokeMethod(
        qApp, [onClosed] { onClosed(); }, Qt::QueuedConnection);
    return true;
}

// The height a panel needs at a given width. Wrapped labels make the two depend on each other, so
// the width has to be final before this is asked.
int wantedHeight(QWidget *panel, int width)
{
    // A panel without a height-for-width layout, or one that answers zero or less, falls back to
    // its size hint.
    const int h = panel->hasHeightForWidth() ? panel->heightForWidth(width) : -1;
    return h > 0 ? h : panel->sizeHint().height();
}

/// The centred placement of a card whose width is chosen once and whose height follows it.
/// The centred placement of a card whose width is asked at every placement (a content that
/// follows the window's size) and whose height follows it.
ModalOverlay::Placer centred(std::function<int()> width, int maxWidth, int maxHeight)
{
    // The lambda copies its captures, since it runs again at later layouts. The width is cut
    // before the height is measured, because a narrower card wraps its text onto more lines. For a
    // wish of 420 and a limit of 800, a window 1000 wide gives min(420, 800, 968) = 420, and one
    // 400 wide gives 368.
    return [=](QSize window, QWidget *panel) {
        const int w = std::min({width(), maxWidth, window.width() - 2 * kWindowMarginPx});
        return centeredPanelRect(window, QSize(w, wantedHeight(panel, w)), maxWidth, maxHeight);
    };
}

/// The centred placement of a card whose width is chosen once.
ModalOverlay::Placer centred(int width, int maxWidth, int maxHeight)
{
    // The constant is wrapped in a function so that both forms share one placement rule.
    return centred([width] { return width; }, maxWidth, maxHeight);
}

ModalOverlay::Placer bottomSheet(std::function<int(QSize)> maxHeight)
{
    // A sheet spans the window, so its height is measured at the full window width. The limit is a
    // function of the window's size because it is asked again after each resize.
    return [maxHeight](QSize window, QWidget *panel) {
        return bottomSheetRect(window, wantedHeight(panel, window.width()), maxHeight(window));
    };
}

/// Styles a part of an open dialog now and again when the window turns light or dark: the
/// colours live in the part's own sheet, which the application's palette does not reach.
void styleFollowingLook(
    QWidget *part, const QWidget *context, std::function<void(const QWidget *context)> style)
{
    // The first styling happens at once, with the caller's context; later ones come through the
    // registered callback.
    style(context);
    // The context may be destroyed while the dialog is still open. The guarded pointer then turns
    // null and the callback reads the look from the part's own window instead.
    QPointer<QWidget> source(const_cast<QWidget *>(context));
    onLookChange(
        part, [part, source, style] { style(source ? source.data() : part->window()); }, true);
}

// Gives a card its background, border and corners. The rule selects by object name, so the card
// must be named before this call and its child widgets do not inherit the frame. ModalPanel sets
// the name in its constructor.
void styleCard(QWidget *card, const QWidget *context, bool mobile)
{
    // The inner context is the widget to read the look from at that moment and hides the outer one
    // on purpose: the outer pointer is not captured and could be dangling by then.
    styleFollowingLook(card, context, [card, mobile](const QWidget *context) {
        const AppTheme theme = appThemeOf(context);
        const ComponentKitTheme kit = kitThemeOf(context);
        // The dark surfaces match the page, so every modal surface carries the kit's border.
        if (mobile)
            card->setStyleSheet(
                QStringLiteral("#%1 { background: %2; border: 1px solid %3;"
                               " border-radius: 24px; }")
                    .arg(card->objectName(), cssColor(theme.scheme.surfaceContainerHigh),
                        cssColor(kit.border)));
        else
            card->setStyleSheet(
                QStringLiteral("#%1 { background: %2; border: 1px solid %3;"
                               " border-radius: %4px; }")
                    .arg(card->objectName(), cssColor(kit.background), cssColor(kit.border))
                    .arg(kit.radiusPx + 2));
    });
}

// Only the top corners are rounded and the bottom border is left out, because the sheet stands on
// the window's lower edge. The border colour follows the context even when the background is a
// fixed colour.
void styleSheetSurface(QWidget *sheet, const QColor &background, const QWidget *context)
{
    sheet->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border: 1px solid %3;"
                       " border-bottom: none; border-top-left-radius: 16px;"
                       " border-top-right-radius: 16px; }")
            .arg(sheet->objectName(), cssColor(background), cssColor(kitThemeOf(context).border)));
}

/// A sheet in the theme's lowest surface, following the window's look while it is open.
void styleThemedSheetSurface(QWidget *sheet, const QWidget *context)
{
    styleFollowingLook(sheet, context, [sheet](const QWidget *context) {
        styleSheetSurface(sheet, appThemeOf(context).scheme.surfaceContainerLow, context);
    });
}

QLabel *makeMessageLabel(const QString &text, const QWidget *context, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("dialog_message"));
    label->setWordWrap(true);
    styleFollowingLook(label, context, [label](const QWidget *context) {
        label->setStyleSheet(
            QStringLiteral("color: %1;").arg(cssColor(kitThemeOf(context).mutedForeground)));
    });
    return label;
}

// Adds a row of buttons pushed to the end by a leading stretch, in the order given. Each reports
// its position in the vector: for Cancel and Done, Cancel is dialog_action_0 and reports 0, Done
// reports 1. Callers rely on that order to tell the buttons apart.
QHBoxLayout *addButtonRow(QVBoxLayout *layout, QWidget *card,
    const std::vector<detail::DialogButtonLook> &buttons, bool mobile,
    const std::function<void(int)> &pressed)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton *b = makeDialogButton(buttons[i].label, buttons[i].style, mobile, card);
        b->setObjectName(QStringLiteral("dialog_action_%1").arg(i));
        // The index and the callback are captured by value, as the loop and this function are over
        // before a click. With the card as the connection's context, the connection ends when the
        // card is destroyed.
        QObject::connect(b, &QPushButton::clicked, card, [pressed, i] { pressed(int(i)); });
        row->addWidget(b);
    }
    layout->addLayout(row);
    return row;
}

QWidget *makeDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("dialog_divider"));
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    // The divider takes its look from its own parent, so no separate context has to be passed in.
    styleFollowingLook(line, parent, [line](const QWidget *context) {
        line->setStyleSheet(
            QStringLiteral("background: %1;").arg(cssColor(appThemeOf(context).outlineColor)));
    });
    return line;
}

} // namespace

namespace detail {

// Opens one general dialog. The form is chosen first and then decides the scrim, whether an
// outside press closes, which parts are added and how the card is placed. onAction gets the index
// of the pressed button, and onClosed runs for every way of closing, after onAction when a button
// was used.
void openDialog(QWidget *context, ContentFactory content, const VelmoraDialogOptions &options,
    std::vector<DialogButtonLook> buttons, std::function<void(int)> onAction,
    std::function<void()> onClosed)
{
    if (completeWithoutWindow(context, onClosed))
        return;
    // Read once at opening: resizing the window later moves and resizes the card but does not turn
    // one form into another.
    const bool mobile = isMobileSize(context);
    const DialogPresentation form = chooseDialogPresentation(mobile, !buttons.empty(),
        bool(content), options.useBottomSheet, options.useComponentKitDialog);
    const bool dismissible = closesOnBarrierClick(form, options.barrierDismissible);
    // The framed form keeps the default scrim even when the caller gives a barrier colour; the
    // other forms use the caller's colour when there is one.
    QColor scrim = form == DialogPresentation::framedDialog ? dialogScrim(std::nullopt)
                                                            : dialogScrim(options.barrierColor);
    if (form == DialogPresentation::mobileBottomSheet && !options.barrierColor)
        scrim = QColor(0, 0, 0, 138);

    auto *overlay = new DialogOverlay(context, scrim, dismissible);
    // Leaves the chosen form readable from outside as a plain integer property of the overlay.
    overlay->setProperty("presentation", int(form));
    overlay->setOnClosed(std::move(onClosed));
    // The overlay only asks to be dismissed and does not close itself, so without this connection
    // an outside press or Escape would do nothing.
    QObject::connect(
        overlay, &ModalOverlay::dismissRequested, overlay, &ModalOverlay::closeOverlay);
    // The action comes first because closeOverlay() runs the close hook before it returns;
    // whatever onAction stores is then ready for the hook. If onAction has already closed the
    // overlay, the second call returns at once.
    auto pressed = [overlay, onAction](int index) {
        onAction(index);
        overlay->closeOverlay();
    };

    auto *card = new ModalPanel(QStringLiteral("VelmoraDialogCard"), overlay);
    auto *layout = new QVBoxLayout(card);
    // The factory runs once, before the layout is filled, with the card as parent and the overlay
    // as the session it can close. It may give no widget, so body is tested for null before each
    // use below.
    QWidget *body = content ? content(card, *overlay) : nullptr;
    switch (form) {
    case DialogPresentation::kitAlert:
    case DialogPresentation::framedDialog: {
        styleCard(card, context, false);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(8);
        if (!options.title.isEmpty())
            layout->addWidget(makeTitleLabel(options.title, card));
        if (!options.message.isEmpty())
            layout->addWidget(makeMessageLabel(options.message, context, card));
        // The stretch of 1 gives the content the spare height, while the title, message and
        // buttons keep theirs.
        if (body) {
            body->setParent(card);
            layout->addWidget(body, 1);
        }
        if (!buttons.empty()) {
            layout->addSpacing(8);
            addButtonRow(layout, card, buttons, false, pressed);
        }
        // Only the framed form uses this limit; the alert passes its own fixed width as both wish
        // and limit.
        const int maxWidth = options.maxWidth.value_or(kDesktopDialogMaxWidthPx);
        if (form == DialogPresentation::kitAlert) {
            overlay->addPanel(card, centred(kAlertWidthPx, kAlertWidthPx, QWIDGETSIZE_MAX));
            break;
        }
        // The content's wish at every placement: a content sized by the window follows it.
        QPointer<QWidget> sized(body);
        // A body asking for 600 gives 600 + 48 + 2 = 650; one asking for 300 gives 350, which is
        // raised to 420. The cut in centred() comes afterwards, so a maxWidth of 300 wins over
        // that lower bound. If the body has been destroyed, the guarded pointer is null and the
        // card falls back to 420.
        overlay->addPanel(card,
            centred(
                [sized] {
                    // A content's minimum width counts too: a layout's hint ignores it, and a
                    // card narrower than its content cuts it off.
                    const int wanted
                        = sized ? std::max(sized->sizeHint().width(), sized->minimumWidth()) : 0;
                    // The padding and the card's 1-pixel border on both sides.
                    return std::max(kAlertWidthPx, wanted + 2 * 24 + 2);
                },
                maxWidth, QWIDGETSIZE_MAX));
        break;
    }
    case DialogPresentation::plainDialog: {
        card->setStyleSheet(QStringLiteral("#VelmoraDialogCard { background: transparent; }"));
        layout->setContentsMargins(0, 0, 0, 0);
        if (body) {
            body->setParent(card);
            layout->addWidget(body);
        }
        // Asked once, unlike the framed card's width: this card keeps its opening width and
        // shrinks only when the window becomes too narrow for it.
        const int width = body ? body->sizeHint().width() : 0;
        overlay->addPanel(card, centred(width, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        break;
    }
    case DialogPresentation::mobileBottomSheet: {
        styleThemedSheetSurface(card, context);
        layout->setContentsMargins(16, 10, 16, 16);
        layout->setSpacing(12);
        layout->addWidget(makeDragHandle(card), 0, Qt::AlignHCenter);
        if (!options.title.isEmpty())
            layout->addWidget(makeTitleLabel(options.title, card));
        if (body) {
            body->setParent(card);
            layout->addWidget(body, 1);
        }
        // Copied out of options, because the placing function runs at later resizes, when the
        // caller's options may no longer exist.
        const std::optional<int> maxHeight = options.maxHeight;
        overlay->addPanel(
            card, bottomSheet([maxHeight](QSize w) { return mobileSheetMaxHeight(w, maxHeight); }));
        break;
    }
    case DialogPresentation::mobileAlert:
    case DialogPresentation::mobileDialog: {
        styleCard(card, context, true);
        layout->setContentsMargins(24, 24, 24, 16);
        layout->setSpacing(12);
        if (!options.title.isEmpty())
            layout->addWidget(makeTitleLabel(options.title, card));
        // Of the two narrow forms only the alert shows the message; the other one shows its
        // content under the title.
        if (form == DialogPresentation::mobileAlert && !options.message.isEmpty())
            layout->addWidget(makeMessageLabel(options.message, context, card));
        if (body) {
            body->setParent(card);
            layout->addWidget(body, 1);
        }
        if (!buttons.empty()) {
            if (form == DialogPresentation::mobileDialog)
                layout->addWidget(makeDivider(card));
            addButtonRow(layout, card, buttons, true, pressed);
        }
        const std::optional<int> maxHeight = options.maxHeight;
        // The 48 covers the card's left and right margins of 24 each. A body asking for 300 gives
        // 348, while one asking for 200 gives 248 and is raised to 280.
        const int width = form == DialogPresentation::mobileAlert
            ? 400
            : std::max(280, (body ? body->sizeHint().width() : 0) + 48);
        // The width is cut to the window's limit on every layout, and the height is measured at
        // that cut width so that wrapped text is not clipped.
        overlay->addPanel(card, [width, maxHeight](QSize w, QWidget *panel) {
            const int mw = std::min(width, mobileDialogMaxWidth(w));
            return centeredPanelRect(
                w, QSize(mw, wantedHeight(panel, mw)), mw, mobileSheetMaxHeight(w, maxHeight));
        });
        break;
    }
    }
    // Opening comes after the panel is added: it lays everything out once more, raises the layer
    // and takes the focus, remembering the widget that had it.
    overlay->open();
}

// Opens a sheet whose height is a share of the window rather than a result of its content; longer
// content scrolls inside it. An outside press, Escape, the close button or a long downward drag on
// the handle closes it, and all of them end in closeOverlay().
void openPageSheet(QWidget *context, ContentFactory content, const VelmoraPageSheetOptions &options,
    std::function<void()> onClosed)
{
    if (completeWithoutWindow(context, onClosed))
        return;
    auto *overlay = new DialogOverlay(context, dialogScrim(options.barrierColor, 50), true);
    overlay->setOnClosed(std::move(onClosed));
    QObject::connect(
        overlay, &ModalOverlay::dismissRequested, overlay, &ModalOverlay::closeOverlay);

    auto *sheet = new ModalPanel(QStringLiteral("VelmoraPageSheet"), overlay);
    // The sheet is dark in both themes.
    styleSheetSurface(sheet, QColor::fromRgba(0xFF1C1C1E), context);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->setSpacing(8);
    QWidget *handle = makeDragHandle(sheet);
    layout->addWidget(handle, 0, Qt::AlignHCenter);

    // The header is built when at least one of its parts is wanted; otherwise the content starts
    // right under the handle.
    const bool hasHeader = !options.title.isEmpty() || options.trailing || options.showCloseButton;
    if (hasHeader) {
        auto *header = new QWidget(sheet);
        header->setObjectName(QStringLiteral("page_sheet_header"));
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        // An empty space as wide as the 40-pixel close button on the other side keeps the title
        // centred in the sheet.
        if (options.showCloseButton) {
            auto *left = new QWidget(header);
            left->setObjectName(QStringLiteral("page_sheet_left_space"));
            left->setFixedWidth(40);
            row->addWidget(left);
        }
        if (!options.title.isEmpty()) {
            auto *title = new QLabel(header);
            title->setObjectName(QStringLiteral("dialog_title"));
            title->setAlignment(Qt::AlignCenter);
            title->setStyleSheet(
                QStringLiteral("color: white; font-size: 16px; font-weight: 600;"));
            // A title wider than 600 pixels is cut with an ellipsis at its end; the tooltip below
            // still holds the whole text.
            title->setText(
                QFontMetrics(title->font()).elidedText(options.title, Qt::ElideRight, 600));
            title->setToolTip(options.title);
            row->addWidget(title, 1);
        } else {
            row->addStretch(1);
        }
        // A trailing widget takes the place of the close button even when showCloseButton is set.
        // The factory must return a widget, because the result is used straight away.
        if (options.trailing) {
            QWidget *trailing = options.trailing(header);
            trailing->setObjectName(QStringLiteral("page_sheet_trailing"));
            row->addWidget(trailing);
        } else if (options.showCloseButton) {
            auto *close = new QToolButton(header);
            close->setObjectName(QStringLiteral("page_sheet_close"));
            close->setIcon(lucideIcon(glyph::x, 16, Qt::white));
            close->setAutoRaise(true);
            close->setFixedSize(40, 32);
            close->setToolTip(tx(l10n::commonClose));
            QObject::connect(close, &QToolButton::clicked, overlay, &ModalOverlay::closeOverlay);
            row->addWidget(close);
        } else {
            auto *right = new QWidget(header);
            right->setObjectName(QStringLiteral("page_sheet_right_space"));
            right->setFixedWidth(40);
            row->addWidget(right);
        }
        layout->addWidget(header);
    }
    // Takes all the height left under the header. With no content, or a factory that gives no
    // widget, the area stays empty.
    auto *scroll = new QScrollArea(sheet);
    scroll->setObjectName(QStringLiteral("page_sheet_scroll"));
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    if (content)
        if (QWidget *body = content(scroll, *overlay))
            scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    // The sheet's height ratio, moved by dragging its handle between the given bounds.
    struct Drag
    {
        // The current share of the window's height, kept within the caller's bounds; the placing
        // function reads it at every layout.
        double ratio;
        // The pointer's screen position at the press. It holds a value only while the handle is
        // being dragged, which is how moves and releases without a press are told apart.
        std::optional<int> fromY;
        double fromRatio = 0;
    };
    // Shared between the placing function and the handle's event filter, both of which outlive
    // this call. The filter writes the ratio and the next layout picks it up.
    auto drag = std::make_shared<Drag>();
    drag->ratio = clampSheetRatio(
        options.initialHeightRatio, options.minHeightRatio, options.maxHeightRatio);
    sheet->setProperty("heightRatio", drag->ratio);
    // The panel argument is unnamed because the content has no say here. If the ratio gives 400 in
    // a window 800 high, the sheet starts at y = 400 and reaches the bottom edge.
    overlay->addPanel(sheet, [drag](QSize w, QWidget *) {
        const int h = sheetHeightPx(w.height(), drag->ratio);
        return QRect(0, w.height() - h, w.width(), h);
    });

    class HandleDrag final : public QObject
    {
    public:
        // The sheet owns the filter, and the overlay owns the sheet, so the plain pointers stay
        // valid as long as the filter lives. The options are copied, since the caller's reference
        // ends with the opening call.
        HandleDrag(std::shared_ptr<Drag> d, VelmoraPageSheetOptions o, DialogOverlay *overlay,
            QWidget *sheet)
            : QObject(sheet), m_drag(std::move(d)), m_options(std::move(o)), m_overlay(overlay),
              m_sheet(sheet)
        {
        }
        // Turns a press, moves and a release on the handle into a new height ratio. Returning true
        // ends the event here; events that are not part of a drag are passed on.
        bool eventFilter(QObject *, QEvent *event) override
        {
            auto *mouse = dynamic_cast<QMouseEvent *>(event);
            if (!mouse)
                return false;
            // Screen coordinates are needed because the handle moves with the sheet: a position
            // relative to the handle would change with each layout.
            const int y = int(mouse->globalPosition().y());
            // At least 1, so that the division below is defined even for an overlay without
            // height.
            const int height = std::max(1, m_overlay->height());
            if (event->type() == QEvent::MouseButtonPress) {
                m_drag->fromY = y;
                m_drag->fromRatio = m_drag->ratio;
                return true;
            }
            if (!m_drag->fromY)
                return false;
            // Measured from the press, not from the last move, so a drag beyond a limit leaves no
            // offset when the pointer comes back. With a height of 800 and a start at ratio 0.5,
            // moving up 80 pixels gives 0.5 + 0.1 = 0.6, and moving down 80 gives 0.4.
            const double wanted = m_drag->fromRatio - double(y - *m_drag->fromY) / height;
            if (event->type() == QEvent::MouseMove) {
                // The stored ratio is clamped but wanted is not, so the sheet stops at its bounds
                // while the release can still see how far the pointer went.
                m_drag->ratio
                    = clampSheetRatio(wanted, m_options.minHeightRatio, m_options.maxHeightRatio);
                m_sheet->setProperty("heightRatio", m_drag->ratio);
                m_overlay->relayout();
                return true;
            }
            // With a smallest ratio of 0.3, a release closes the sheet once wanted is under 0.15:
            // from 0.5 in a height of 800 that is a pull of more than 280 pixels. A shorter pull
            // leaves the sheet at its clamped height.
            if (event->type() == QEvent::MouseButtonRelease) {
                m_drag->fromY.reset();
                // Pulled well below its smallest height: the sheet is dragged away.
                if (wanted < m_options.minHeightRatio - 0.15)
                    m_overlay->closeOverlay();
                return true;
            }
            return false;
        }

    private:
        std::shared_ptr<Drag> m_drag;
        VelmoraPageSheetOptions m_options;
        DialogOverlay *m_overlay;
        QWidget *m_sheet;
    };
    handle->installEventFilter(new HandleDrag(drag, options, overlay, sheet));
    // The handle becomes larger to be easier to grab, while the bar keeps its drawn size: the
    // margins take 20 of the 60 pixels across and 8 of the 12 down, leaving 40 by 4 for the top
    // border to fill.
    handle->setFixedSize(60, 12);
    handle->setStyleSheet(QStringLiteral("background: transparent; border-top: 4px solid #8E8E93;"
                                         " margin: 4px 10px; border-radius: 2px;"));
    overlay->open();
}

// Shows a scrolling list of rows that the caller draws, each built by its own factory. A tap
// reports the row's index through onChosen and closes; Cancel, Escape and an outside press close
// without a report.
void openListPicker(QWidget *context, std::vector<std::function<QWidget *(QWidget *)>> rows,
    std::optional<size_t> selected, std::function<void(size_t)> onChosen,
    std::function<void()> onClosed)
{
    if (completeWithoutWindow(context, onClosed))
        return;
    auto *overlay = new DialogOverlay(context, dialogScrim(std::nullopt, 54), true);
    overlay->setOnClosed(std::move(onClosed));
    QObject::connect(
        overlay, &ModalOverlay::dismissRequested, overlay, &ModalOverlay::closeOverlay);
    auto *card = new ModalPanel(QStringLiteral("VelmoraDialogCard"), overlay);
    styleCard(card, context, true);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    // This picker serves the speed-unit choice; its title is fixed.
    layout->addWidget(makeTitleLabel(tx(l10n::dlgSelectSpeedUnit), card));
    auto *scroll = new QScrollArea(card);
    scroll->setObjectName(QStringLiteral("picker_list"));
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The list keeps this height whatever the number of rows. At their minimum of 44 pixels four
    // rows fit whole, taking 176, and further ones are reached by scrolling.
    scroll->setFixedHeight(200);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget(scroll);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    for (size_t i = 0; i < rows.size(); ++i) {
        auto *row = new TapRow(list);
        row->setObjectName(QStringLiteral("picker_row_%1").arg(i));
        row->setMinimumHeight(44);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(8, 4, 8, 4);
        auto *check = new QLabel(row);
        check->setObjectName(QStringLiteral("picker_check"));
        check->setFixedWidth(24);
        // An empty optional equals no index, so without a selection no row gets a check mark.
        if (selected == i)
            styleFollowingLook(check, context, [check](const QWidget *context) {
                check->setPixmap(lucideIcon(glyph::check, 18, appThemeOf(context).scheme.primary)
                                     .pixmap(18, 18));
            });
        // The unchecked rows keep the check's room, so the labels line up.
        QSizePolicy keep = check->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        check->setSizePolicy(keep);
        check->setVisible(selected == i);
        rowLayout->addWidget(check);
        // A factory that returns null leaves a row with only the check's column; the row can still
        // be tapped.
        if (QWidget *view = rows[i](row))
            rowLayout->addWidget(view, 1);
        // The choice is reported before closing, so the close hook already finds it. Index and
        // callback are copied, because the loop's variables are gone when the tap comes.
        QObject::connect(row, &TapRow::tapped, overlay, [overlay, onChosen, i] {
            onChosen(i);
            overlay->closeOverlay();
        });
        listLayout->addWidget(row);
    }
    // Takes up the spare height of the fixed-size list, so that a few rows stay together at the
    // top.
    listLayout->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll);
    // With a single button the index says nothing, so the callback ignores it.
    addButtonRow(layout, card, {{tx(l10n::commonCancel), VelmoraDialogActionStyle::cancel}}, true,
        [overlay](int) { overlay->closeOverlay(); });
    overlay->addPanel(card, [](QSize w, QWidget *panel) {
        const int mw = std::min(400, mobileDialogMaxWidth(w));
        return centeredPanelRect(w, QSize(mw, wantedHeight(panel, mw)), mw, w.height());
    });
    overlay->open();
}

// Shows plain text labels as tappable rows in a sheet from the bottom. It has no Cancel button: an
// outside press or Escape dismisses it, and then onChosen is not called.
void openLabelPicker(QWidget *context, const QString &title, std::vector<QString> labels,
    std::optional<size_t> selected, std::function<void(size_t)> onChosen,
    std::function<void()> onClosed)
{
    if (completeWithoutWindow(context, onClosed))
        return;
    auto *overlay = new DialogOverlay(context, QColor(0, 0, 0, 138), true);
    overlay->setOnClosed(std::move(onClosed));
    QObject::connect(
        overlay, &ModalOverlay::dismissRequested, overlay, &ModalOverlay::closeOverlay);
    auto *sheet = new ModalPanel(QStringLiteral("VelmoraLabelPicker"), overlay);
    styleThemedSheetSurface(sheet, context);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(16, 10, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(makeDragHandle(sheet), 0, Qt::AlignHCenter);
    if (!title.isEmpty())
        layout->addWidget(makeTitleLabel(title, sheet));
    auto *scroll = new QScrollArea(sheet);
    scroll->setObjectName(QStringLiteral("picker_list"));
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget(scroll);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(2);
    for (size_t i = 0; i < labels.size(); ++i) {
        auto *row = new TapRow(list);
        row->setObjectName(QStringLiteral("picker_row_%1").arg(i));
        row->setMinimumHeight(44);
        row->setProperty("selected", selected == i);
        if (selected == i)
            styleFollowingLook(row, context, [row](const QWidget *context) {
                QColor tint = appThemeOf(context).scheme.primary;
                // A faint tint of the primary colour marks the chosen row. The object name in the
                // selector keeps the tint on the row itself and off the label and check inside it.
                tint.setAlphaF(0.10);
                row->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 8px; }")
                                       .arg(row->objectName(), cssColor(tint)));
            });
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(12, 4, 12, 4);
        auto *label = new QLabel(labels[i], row);
        label->setObjectName(QStringLiteral("picker_label"));
        rowLayout->addWidget(label, 1);
        // The mark stands at the end of the row, after the stretching label, so the other rows
        // line up without holding room for it.
        if (selected == i) {
            auto *check = new QLabel(row);
            check->setObjectName(QStringLiteral("picker_check"));
            styleFollowingLook(check, context, [check](const QWidget *context) {
                check->setPixmap(lucideIcon(glyph::check, 18, appThemeOf(context).scheme.primary)
                                     .pixmap(18, 18));
            });
            rowLayout->addWidget(check);
        }
        QObject::connect(row, &TapRow::tapped, overlay, [overlay, onChosen, i] {
            onChosen(i);
            overlay->closeOverlay();
        });
        listLayout->addWidget(row);
    }
    // The rows must all be in place by now, since the list's size hint is read next. Ten rows of
    // 44 with gaps of 2 ask for 440 + 18 = 458; thirty would ask for 1378 and are held to 1000.
    scroll->setWidget(list);
    // The list takes only the height of its rows, within the sheet's limit.
    scroll->setMinimumHeight(std::min(list->sizeHint().height(), 1000));
    layout->addWidget(scroll, 1);
    // The limit is worked out anew from the window at each layout: a window 900 high allows the
    // sheet at most 540.
    overlay->addPanel(sheet, bottomSheet([](QSize w) { return int(w.height() * 0.6); }));
    overlay->open();
}

} // namespace detail

// Cancel carries false and the confirming button true. confirmText is used as given, with no
// default for an empty one.
void VelmoraDialog::confirm(QWidget *context, const QString &message, const QString &confirmText,
    const QString &title, DialogDone<bool> done)
{
    alert<bool>(context, title, message,
        {{tx(l10n::commonCancel), false, VelmoraDialogActionStyle::cancel},
            {confirmText, true, VelmoraDialogActionStyle::primary}},
        std::move(done));
}

// An empty cancelText or deleteText is replaced by the common translated word, so callers can
// leave both out.
void VelmoraDialog::confirmDestructive(QWidget *context, const QString &message,
    const QString &title, DialogDone<bool> done, const QString &cancelText,
    const QString &deleteText)
{
    alert<bool>(context, title, message,
        {{cancelText.isEmpty() ? tx(l10n::commonCancel) : cancelText, false,
             VelmoraDialogActionStyle::cancel},
            {deleteText.isEmpty() ? tx(l10n::commonDelete) : deleteText, true,
                VelmoraDialogActionStyle::destructive}},
        std::move(done));
}

namespace {

/// The number pickers' dialog: a field holding `initialText` under the unit's label and the
/// range's hint; "Done" closes it only when `accept` takes the typed text.
void openNumberPicker(QWidget *context, const QString &initialText, const QString &hintText,
    const QString &unit, const QString &title, Qt::InputMethodHints keyboard,
    std::function<bool(const QString &)> accept, std::function<void()> finish)
{
    // Here finish is queued instead of being handed to an overlay, so the caller hears of the end
    // in this case too.
    if (completeWithoutWindow(context, finish))
        return;
    auto *overlay = new DialogOverlay(context, dialogScrim(std::nullopt, 54), true);
    overlay->setOnClosed(finish);
    QObject::connect(
        overlay, &ModalOverlay::dismissRequested, overlay, &ModalOverlay::closeOverlay);
    auto *card = new ModalPanel(QStringLiteral("VelmoraDialogCard"), overlay);
    styleCard(card, context, true);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(8);
    if (!title.isEmpty())
        layout->addWidget(makeTitleLabel(title, card));
    auto *label = new QLabel(numberPickerLabel(unit), card);
    label->setObjectName(QStringLiteral("number_picker_label"));
    layout->addWidget(label);
    auto *field = new QLineEdit(initialText, card);
    field->setObjectName(QStringLiteral("number_picker_field"));
    // This only advises on-screen keyboards and does not restrict what can be typed or pasted, so
    // the text still has to be checked by accept.
    field->setInputMethodHints(keyboard);
    layout->addWidget(field);
    auto *hint = new QLabel(hintText, card);
    hint->setObjectName(QStringLiteral("number_picker_hint"));
    styleFollowingLook(hint, context, [hint](const QWidget *context) {
        hint->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;")
                                .arg(cssColor(kitThemeOf(context).mutedForeground)));
    });
    layout->addWidget(hint);
    // Index 0 is Cancel, and the test stops there without calling accept, so no value gets stored.
    // For Done, accept both checks the text and stores the number; when it returns false the field
    // stays open with the text unchanged.
    addButtonRow(layout, card,
        {{tx(l10n::commonCancel), VelmoraDialogActionStyle::cancel},
            {tx(l10n::commonDone), VelmoraDialogActionStyle::primary}},
        true, [overlay, field, accept = std::move(accept)](int index) {
            // A text that is no number in range keeps the dialog open.
            if (index == 0 || accept(field->text()))
                overlay->closeOverlay();
        });
    overlay->addPanel(card, [](QSize w, QWidget *panel) {
        const int mw = std::min(360, mobileDialogMaxWidth(w));
        return centeredPanelRect(w, QSize(mw, wantedHeight(panel, mw)), mw, w.height());
    });
    overlay->open();
    // Must follow open(), which gives the focus to the overlay itself; set earlier, the field's
    // focus would be lost.
    field->setFocus();
}

} // namespace

// The maximum comes before the minimum in this parameter list, while the helpers called below take
// the minimum first. Both are integers, so the compiler does not notice a swap.
void VelmoraDialog::showNumberPicker(QWidget *context, int initialValue, int maximum, int minimum,
    const QString &unit, const QString &title, DialogDone<int> done)
{
    // Shared by the two lambdas below: one stores the accepted number, the other reports the end
    // when the dialog closes. The last of them to go frees it.
    auto result = std::make_shared<detail::DialogResult<int>>();
    result->done = std::move(done);
    openNumberPicker(
        context, QString::number(clampPickerValue(initialValue, minimum, maximum)),
        numberPickerHint(minimum, maximum), unit, title, Qt::ImhDigitsOnly,
        [result, minimum, maximum](const QString &text) {
            // For a range of 1 to 10, typing 12 gives no value: nothing is stored and the dialog
            // stays open. Typing 7 stores 7, and the dialog then closes and finishes with it.
            const std::optional<int> value = readPickerNumber(text, minimum, maximum);
            if (value)
                result->value = *value;
            return value.has_value();
        },
        [result] { result->finish(); });
}

// Works like the whole-number picker but stores a double. The bounds remain whole numbers and are
// widened to double when passed to the helpers, so a range of 0 to 5 can accept 2.5.
void VelmoraDialog::showDecimalPicker(QWidget *context, double initialValue, int maximum,
    int minimum, const QString &unit, const QString &title, DialogDone<double> done)
{
    auto result = std::make_shared<detail::DialogResult<double>>();
    result->done = std::move(done);
    openNumberPicker(
        context, decimalPickerText(initialValue, minimum, maximum),
        numberPickerHint(minimum, maximum), unit, title, Qt::ImhFormattedNumbersOnly,
        [result, minimum, maximum](const QString &text) {
            const std::optional<double> value = readPickerDecimal(text, minimum, maximum);
            if (value)
                result->value = *value;
            return value.has_value();
        },
        [result] { result->finish(); });
}

} // namespace velmora
