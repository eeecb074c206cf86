/*
 * Builds the small controls from which the limit editors assemble their rows, and looks up a limit
 * by its id. The builders keep no state: each wires the caller's callback into a new widget under
 * the given parent, so showing another value, type or colour is up to the caller.
 */
#include "kit/graph_editors/metric_list/graph_limit_controls.h"
#include "core/foundation/l10n/texts/graph_editor_texts.h"
#include "models/widget_models/editor_choice_texts.h"

#include "kit/query_pickers/input/column_selector.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/utils/kit_form.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "models/widget_models/uuid_text.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora::limit_controls {

QString limitTypeName(const LimitType &t)
{
    return limitTypeText(t);
}

namespace {
// The choices of the type dropdown; a new LimitType has to be added here as well, or users can't
// pick it.
const std::vector<LimitType> kLimitTypes {LimitType::moreThan, LimitType::lessThan};
} // namespace

VelmoraDropdownButton<LimitType> *makeTypeDropdown(std::optional<LimitType> value,
    std::function<void(const LimitType &)> onChanged, const QString &placeholder, double width,
    QWidget *parent)
{
    auto *d = new VelmoraDropdownButton<LimitType>(
        value, std::move(onChanged), kLimitTypes, placeholder, parent);
    d->setItemLabel(limitTypeName);
    d->setFieldWidth(width);
    return d;
}

VelmoraButton *makeColorButton(
    const QColor &color, std::function<void()> onPressed, QWidget *parent)
{
    auto *b = new VelmoraButton(tx(l10n::geColor), std::move(onPressed), parent);
    b->setBackgroundColor(color);
    b->setObjectName(QStringLiteral("limit_color_button"));
    return b;
}

// Scans from the front, so the first match wins: for ids a, b, c, looking up c gives 2, and an
// empty list gives -1.
int indexOfId(const std::vector<GraphLimit> &limits, const QString &id)
{
    for (size_t i = 0; i < limits.size(); ++i)
        if (limits[i].id() == id)
            return int(i);
    return -1;
}

VelmoraDenseTextField *makeValueField(const QString &text,
    std::function<void(const QString &)> onChanged, QWidget *parent, std::optional<double> width,
    const QString &error)
{
    TextInputOptions o;
    o.label = tx(l10n::geValue);
    o.onChanged = std::move(onChanged);
    o.width = width;
    o.errorText = error;
    auto *f = new VelmoraDenseTextField(o, parent);
    f->setText(text);
    // The hint only steers on-screen keyboards towards number keys. Pasted or typed letters still
    // reach onChanged, so callers have to parse the text themselves.
    if (f->lineEdit())
        f->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return f;
}

} // namespace velmora::limit_controls
