/*
 * Asks how to go on with a storage switch, as a wide dialog with three cards or as a compact sheet
 * with one message. Both forms work out their texts before opening, pass the dialog a builder that
 * creates the widgets, and let the buttons answer through close. The answer then goes through a
 * last callback that turns a close without a choice into decideLater. The forms treat a missing
 * backup differently: the desktop one disables the button, the sheet relabels it and corrects the
 * answer afterwards.
 */
#include "views/storage_dialogs/storage_transition_dialog.h"

#include "core/foundation/l10n/texts/storage_transition_texts.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/card/velmora_card.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "views/storage_dialogs/dialog_labels.h"
#include "views/storage_dialogs/storage_transition_rules.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmora {
namespace {

// The content gets 620 - 48 = 572 px of this, which is also the limit the row of buttons is
// measured against.
constexpr int kDesktopMaxWidthPx = 620;
// The dialog frame adds 24 px on each side.
constexpr int kDesktopContentWidthPx = kDesktopMaxWidthPx - 48;

using Action = StorageTransitionAction;

// Asks for the fixed content width whatever its children would prefer, so long texts do not widen
// the dialog. The height still comes from the layout.
class DesktopContent : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override
    {
        return {kDesktopContentWidthPx, QWidget::sizeHint().height()};
    }
};

QWidget *addCard(QVBoxLayout *layout, QWidget *parent, const QString &name, const QString &title,
    const QString &body, const QString &badge)
{
    auto *card = new DesktopSummaryCard(title, body, badge, parent);
    card->setObjectName(name);
    layout->addWidget(card);
    return card;
}

} // namespace

// The badge's colours are written into a style sheet string here, from the theme of parent at
// construction.
DesktopSummaryCard::DesktopSummaryCard(
    const QString &title, const QString &body, const QString &badge, QWidget *parent)
    : QWidget(parent)
{
    const AppTheme theme = appThemeOf(parent);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the title all spare width, which pushes a badge to the right edge.
    row->addWidget(makeStyledLabel(title, theme.titleMedium, theme.scheme.onSurface, inner,
                       QStringLiteral("summary_title")),
        1);
    // An empty badge leaves out the pill altogether, not just its text. The local and conflict
    // cards rely on this by passing {}.
    if (!badge.isEmpty()) {
        QLabel *pill = makeStyledLabel(
            badge, theme.labelMedium, theme.scheme.primary, inner, QStringLiteral("summary_badge"));
        // A badge stays on one line, so its rounded shape holds whatever wrapping the label helper
        // sets.
        pill->setWordWrap(false);
        // The fill is the text's own colour at 12 % opacity, so the two match in any colour
        // scheme.
        QColor fill = theme.scheme.primary;
        fill.setAlphaF(0.12);
        pill->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 11px;"
                                           " padding: 4px 8px;")
                                .arg(cssColor(theme.scheme.primary), cssColor(fill)));
        row->addWidget(pill, 0, Qt::AlignTop);
    }
    column->addLayout(row);
    column->addWidget(makeStyledLabel(
        body, theme.bodySmall, theme.scheme.onSurface, inner, QStringLiteral("summary_body")));
    auto *card = new VelmoraCard(inner, this);
    card->setPadding(12);
    outer->addWidget(card);
}

void StorageTransitionDialog::show(QWidget *context, const StorageTransitionAnalysis &analysis,
    const AppLocalizations &l10n, std::function<void(StorageTransitionAction)> done)
{
    if (isShellMobileSize(context))
        showMobile(context, analysis, l10n, std::move(done));
    else
        showDesktop(context, analysis, l10n, std::move(done));
}

void StorageTransitionDialog::showDesktop(QWidget *context,
    const StorageTransitionAnalysis &analysis, const AppLocalizations &l10n,
    std::function<void(StorageTransitionAction)> done)
{
    VelmoraDialogOptions options;
    options.title = l10n(l10n::stTitle);
    // A press beside the dialog must not count as an answer; the builder below also calls
    // keepDialogOpenOnOutsidePress for this.
    options.barrierDismissible = false;
    options.maxWidth = kDesktopMaxWidthPx;
    const bool hasBackup = analysis.latestICloudBackup.has_value();
    // The badge follows the recommendation alone, while the backup button depends on hasBackup.
    const bool recommendBackup
        = analysis.recommendation == StorageTransitionRecommendation::restoreFromICloud;
    // The texts are computed here: the content keeps no reference to the analysis.
    const QString localBody = buildDatabaseSummary(analysis.localDatabase, l10n);
    const QString backupBody = buildBackupSummary(analysis, l10n);
    const QString conflictBody = desktopConflictCardBody(analysis, l10n);
    const QString intro = l10n(l10n::stIntro), localTitle = l10n(l10n::stLocalDatabase),
                  backupTitle = l10n(l10n::stLatestBackup), conflictTitle = l10n(l10n::stConflicts),
                  badge = recommendBackup ? l10n(l10n::stRecommended) : QString(),
                  restartNote = l10n(l10n::stRestartNote), later = l10n(l10n::stDecideLater),
                  useBackup = l10n(l10n::stUseBackup), useLocal = l10n(l10n::stUseLocal);

    DialogContent<Action> content = [=](QWidget *parent, DialogCloser<Action> close) -> QWidget * {
        keepDialogOpenOnOutsidePress(parent);
        const AppTheme theme = appThemeOf(parent);
        auto *body = new DesktopContent(parent);
        body->setObjectName(QStringLiteral("storage_transition_desktop"));
        auto *layout = new QVBoxLayout(body);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(makeStyledLabel(intro, theme.bodyMedium, theme.scheme.onSurface, body,
            QStringLiteral("storage_transition_intro")));
        layout->addSpacing(16);
        addCard(layout, body, QStringLiteral("storage_transition_local_card"), localTitle,
            localBody, {});
        layout->addSpacing(12);
        addCard(layout, body, QStringLiteral("storage_transition_backup_card"), backupTitle,
            backupBody, badge);
        layout->addSpacing(12);
        addCard(layout, body, QStringLiteral("storage_transition_conflict_card"), conflictTitle,
            conflictBody, {});
        layout->addSpacing(12);
        QLabel *note = makeStyledLabel(restartNote, theme.bodySmall, theme.scheme.onSurface, body,
            QStringLiteral("storage_transition_restart_note"));
        // The effect fades the whole label to 70 % without needing a second text colour.
        // setGraphicsEffect hands the effect to the label, which deletes it.
        auto *fade = new QGraphicsOpacityEffect(note);
        fade->setOpacity(0.7);
        note->setGraphicsEffect(fade);
        layout->addWidget(note);
        layout->addSpacing(20);

        // Each button holds its own copy of close, so the closures stay valid after this builder
        // has returned.
        auto *laterButton = new VelmoraTextButton(
            later, [close] { close(Action::decideLater); }, body);
        laterButton->setObjectName(QStringLiteral("storage_transition_decide_later"));
        // Without an action the kit's button is disabled.
        auto *backupButton = new VelmoraOutlinedButton(useBackup,
            hasBackup ? std::function<void()>([close] { close(Action::restoreFromICloud); })
                      : std::function<void()>(),
            body);
        backupButton->setObjectName(QStringLiteral("storage_transition_use_backup"));
        auto *localButton = new VelmoraButton(
            useLocal, [close] { close(Action::useLocalAndUpload); }, body);
        localButton->setObjectName(QStringLiteral("storage_transition_use_local"));
        // The actions stand in a row while they fit and one under another when they do not (the
        // longer Finnish labels), as the kit's dialogs lay out their actions, never cut short.
        const QList<QWidget *> actions {laterButton, backupButton, localButton};
        // Three buttons have two gaps of 8 px, so the row starts at 16. It fits while the buttons'
        // width hints add up to at most 556, since 556 + 16 = 572. This 8 must stay equal to the
        // spacing set on the layout below.
        int rowWidth = 8 * int(actions.size() - 1);
        for (QWidget *action : actions)
            rowWidth += action->sizeHint().width();
        const bool inRow = rowWidth <= kDesktopContentWidthPx;
        // The casts are needed because the two layout pointers have no common type for the
        // conditional operator to pick.
        QBoxLayout *buttons = inRow ? static_cast<QBoxLayout *>(new QHBoxLayout)
                                    : static_cast<QBoxLayout *>(new QVBoxLayout);
        buttons->setSpacing(8);
        // In a row, the leading stretch takes the spare width and moves the buttons to the right.
        // In a column it would add empty height instead, so there the right alignment of each
        // button does that work.
        if (inRow)
            buttons->addStretch(1);
        for (QWidget *action : actions)
            buttons->addWidget(action, 0, inRow ? Qt::Alignment() : Qt::AlignRight);
        layout->addLayout(buttons);
        return body;
    };
    // An empty optional means the dialog closed without a button, and it becomes decideLater, so
    // done never has to handle a missing answer.
    VelmoraDialog::show<Action>(context, std::move(content), options, {},
        [done = std::move(done)](
            std::optional<Action> action) { done(action.value_or(Action::decideLater)); });
}

void StorageTransitionDialog::showMobile(QWidget *context,
    const StorageTransitionAnalysis &analysis, const AppLocalizations &l10n,
    std::function<void(StorageTransitionAction)> done)
{
    VelmoraDialogOptions options;
    options.title = l10n(l10n::stTitle);
    options.barrierDismissible = false;
    options.useBottomSheet = true;
    const QString message = compactTransitionMessage(analysis, l10n);
    const QString useLocal = l10n(l10n::stUseLocal);
    // Without a backup the button stays pressable and only its label changes. A press on it still
    // closes the sheet with restoreFromICloud, which compactTransitionResult turns into
    // decideLater.
    const QString useBackup = analysis.latestICloudBackup ? l10n(l10n::stUseBackup)
                                                          : l10n(l10n::stUseBackupUnavailable);
    const QString later = l10n(l10n::stDecideLater);

    DialogContent<Action> content = [=](QWidget *parent, DialogCloser<Action> close) -> QWidget * {
        keepDialogOpenOnOutsidePress(parent);
        const AppTheme theme = appThemeOf(parent);
        const ComponentKitTheme kit = kitThemeOf(parent);
        auto *body = new QWidget(parent);
        body->setObjectName(QStringLiteral("storage_transition_sheet"));
        auto *layout = new QVBoxLayout(body);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        layout->addWidget(makeStyledLabel(message, theme.bodySmall, kit.mutedForeground, body,
            QStringLiteral("storage_transition_message")));
        // One button of the sheet. isDefault selects the filled button instead of the outlined
        // one.
        struct Row
        {
            QString name, label;
            Action action;
            bool isDefault;
        };
        // The order here is the order on screen, top to bottom. The filled button is decideLater,
        // whereas the desktop form gives that style to useLocalAndUpload.
        const Row rows[] = {
            {QStringLiteral("storage_transition_sheet_use_local"), useLocal,
                Action::useLocalAndUpload, false},
            {QStringLiteral("storage_transition_sheet_use_backup"), useBackup,
                Action::restoreFromICloud, false},
            {QStringLiteral("storage_transition_sheet_decide_later"), later, Action::decideLater,
                true},
        };
        for (const Row &row : rows) {
            // The action is copied into the closure because rows is a local array that is gone
            // when the builder returns, long before a press. One cast to the base class is enough:
            // the other branch then converts by itself.
            VelmoraButtonBase *button = row.isDefault
                ? static_cast<VelmoraButtonBase *>(new VelmoraButton(
                    row.label, [close, a = row.action] { close(a); }, body))
                : new VelmoraOutlinedButton(
                    row.label, [close, a = row.action] { close(a); }, body);
            button->setObjectName(row.name);
            // Lets each button fill the sheet's width while its height stays at the size hint.
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            layout->addWidget(button);
        }
        return body;
    };
    // The analysis is captured by copy, since the answer may come after the caller's reference has
    // ended, and the check for a backup needs it then.
    VelmoraDialog::show<Action>(context, std::move(content), options, {},
        [analysis, done = std::move(done)](
            std::optional<Action> action) { done(compactTransitionResult(action, analysis)); });
}

} // namespace velmora

#include "moc_storage_transition_dialog.cpp"
