/*
 * Wraps a compact zone editor in a page sheet whose header button saves it. The button calls
 * handleSave, which hands the save action a callback; a success answer runs the close function,
 * which reports true to the opener, while a failure leaves the sheet open with an error snackbar.
 * The header is created first, so both sides share one guarded pointer that is filled when the
 * content is built.
 */
#include "views/athlete_settings/athlete/zone_selection_bottom_sheet.h"

#include "core/foundation/l10n/texts/athlete_texts.h"
#include "core/foundation/l10n/texts/toast_texts.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace velmora {

namespace {
}

ZoneSelectionBottomSheet::ZoneSelectionBottomSheet(
    QWidget *child, SaveAction onSave, std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_child(child), m_onSave(std::move(onSave)), m_close(std::move(close))
{
    setObjectName(QStringLiteral("ZoneSelectionBottomSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_child) {
        m_child->setParent(this);
        layout->addWidget(m_child);
    }
}

void ZoneSelectionBottomSheet::handleSave()
{
    if (m_isSaving || !m_onSave)
        return;
    // Set before the action runs, because the action may answer at once: set afterwards, the flag
    // would stay true and block later presses.
    m_isSaving = true;
    // The answer can arrive after the sheet was dismissed and deleted; the pointer is then null
    // and the answer is dropped.
    QPointer<ZoneSelectionBottomSheet> self(this);
    m_onSave([self](VoidResult result) {
        if (!self)
            return;
        self->m_isSaving = false;
        if (result.isSuccess()) {
            if (self->m_close)
                self->m_close();
            return;
        }
        showVelmoraErrorSnackbar(
            self, tx(l10n::athSaveFailed), tx(l10n::toastErrorSaving).arg(result.error().message));
    });
}

void ZoneSelectionBottomSheet::show(QWidget *context,
    std::function<QWidget *(QWidget *parent)> child, SaveAction onSave, const QString &title,
    std::function<void(std::optional<bool>)> done)
{
    // The header is built before the content: its button reaches the sheet once it exists.
    auto sheet = std::make_shared<QPointer<ZoneSelectionBottomSheet>>();
    VelmoraPageSheetOptions options;
    options.title = title;
    options.showCloseButton = false;
    options.trailing = [sheet](QWidget *parent) -> QWidget * {
        auto *save = new VelmoraIconButton(
            glyph::save,
            [sheet] {
                // Empty until the content exists and again once the sheet is destroyed; a press
                // then does nothing.
                if (*sheet)
                    (*sheet)->handleSave();
            },
            tx(l10n::commonSave), 16, parent);
        save->setColor(Qt::white);
        return save;
    };
    VelmoraDialog::showPageSheet<bool>(
        context,
        [sheet, child = std::move(child), onSave = std::move(onSave)](
            QWidget *parent, DialogCloser<bool> closer) -> QWidget * {
            auto *view = new ZoneSelectionBottomSheet(
                child ? child(parent) : nullptr, onSave, [closer] { closer(true); }, parent);
            *sheet = view;
            return view;
        },
        options, std::move(done));
}

} // namespace velmora

#include "moc_zone_selection_bottom_sheet.cpp"
