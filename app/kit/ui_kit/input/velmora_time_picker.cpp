/*
 * Shows a time as three spin boxes in a row and reports each edit as a whole TimeValue. The boxes
 * hold the only copy of the time: value() reads it from them and setValue() writes it into them
 * with their signals blocked, so a report comes from a change of a field and not from setValue().
 */
#include "kit/ui_kit/input/velmora_time_picker.h"

#include "core/foundation/l10n/texts/template_editor_texts.h"

#include "kit/ui_kit/icon/velmora_glyph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

namespace velmora {

TimeValue TimeValue::fromSeconds(int s)
{
    // Negative input counts as 0. 3725 becomes {1, 2, 5}, and 90000 becomes {25, 0, 0}, which
    // setValue() would show as 23:00:00.
    s = std::max(0, s);
    return {s / 3600, (s % 3600) / 60, s % 60};
}

VelmoraTimePicker::VelmoraTimePicker(TimeValue initial, char32_t leadingGlyph, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (leadingGlyph)
        row->addWidget(
            new VelmoraGlyph(leadingGlyph, 14, palette().color(QPalette::WindowText), this));
    // Each call appends its box to the row, so the order of the calls is the order on screen.
    auto field = [this, row](int maximum, const QString &name, const QString &tip) {
        auto *box = new QSpinBox(this);
        box->setObjectName(name);
        box->setRange(0, maximum);
        box->setToolTip(tip);
        box->setAlignment(Qt::AlignRight);
        box->setMinimumWidth(52);
        row->addWidget(box);
        return box;
    };
    m_hours = field(23, QStringLiteral("time_hours"), tx(l10n::timeHours));
    row->addWidget(new QLabel(QStringLiteral(":"), this));
    m_minutes = field(59, QStringLiteral("time_minutes"), tx(l10n::timeMinutes));
    row->addWidget(new QLabel(QStringLiteral(":"), this));
    m_seconds = field(59, QStringLiteral("time_seconds"), tx(l10n::timeSeconds));
    m_minutes->setDisplayIntegerBase(10);
    for (QSpinBox *box : {m_minutes, m_seconds})
        box->setSpecialValueText(QString());
    row->addStretch();
    setValue(initial);
    for (QSpinBox *box : {m_hours, m_minutes, m_seconds})
        connect(box, &QSpinBox::valueChanged, this, [this] { Q_EMIT valueChanged(value()); });
}

TimeValue VelmoraTimePicker::value() const
{
    return {m_hours->value(), m_minutes->value(), m_seconds->value()};
}

void VelmoraTimePicker::setValue(TimeValue v)
{
    // Without the blockers one call could send up to three reports, the first ones mixing old and
    // new fields.
    const QSignalBlocker a(m_hours), b(m_minutes), c(m_seconds);
    // Each field is limited by itself with no carry: 90 minutes become 59, not an hour and a half.
    m_hours->setValue(std::clamp(v.hours, 0, 23));
    m_minutes->setValue(std::clamp(v.minutes, 0, 59));
    m_seconds->setValue(std::clamp(v.seconds, 0, 59));
}

} // namespace velmora

#include "moc_velmora_time_picker.cpp"
