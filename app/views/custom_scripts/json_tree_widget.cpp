#include "views/custom_scripts/json_tree_widget.h"

#include "core/foundation/l10n/texts/script_editor_texts.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/utils/ui_language.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

void addRows(const Value &value, const QString &key, int depth, const QHash<QString, bool> &open,
    std::vector<JsonTreeRow> &out)
{
    JsonTreeRow row;
    row.depth = depth;
    row.key = key;
    row.stateKey = key + QLatin1Char('_') + QString::number(depth);
    if (value.isList()) {
        row.kind = JsonTreeRow::Kind::list;
        row.valueText = tx(l10n::scriptJsonList).arg(value.toList().size());
    } else if (value.isMap()) {
        row.kind = JsonTreeRow::Kind::map;
        row.valueText = tx(l10n::scriptJsonObject).arg(value.toMap().size());
    } else if (value.isNull()) {
        row.kind = JsonTreeRow::Kind::null;
        row.valueText = QStringLiteral("null");
    } else if (value.isBool()) {
        row.kind = value.toBool() ? JsonTreeRow::Kind::yes : JsonTreeRow::Kind::no;
        row.valueText = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    } else if (value.isInt() || value.isDouble()) {
        row.kind = JsonTreeRow::Kind::number;
        row.valueText = value.toDisplayString();
    } else if (value.isString()) {
        row.kind = JsonTreeRow::Kind::text;
        row.valueText = QLatin1Char('"') + value.toString() + QLatin1Char('"');
    } else {
        row.valueText = value.toDisplayString();
    }
    row.open = row.isNode() && open.value(row.stateKey, false);
    out.push_back(row);
    if (!row.open)
        return;
    if (value.isList()) {
        const ValueList &list = value.toList();
        for (size_t i = 0; i < list.size(); ++i)
            addRows(list[i], QString::number(i), depth + 1, open, out);
    } else {
        for (const auto &[childKey, child] : value.toMap())
            addRows(child, childKey, depth + 1, open, out);
    }
}

/// A row that reports taps.
class JsonTreeRowBox : public QWidget
{
public:
    JsonTreeRowBox(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_onTap(std::move(onTap))
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_onTap && event->button() == Qt::LeftButton)
            m_onTap();
        else
            QWidget::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

QString JsonTreeRow::text() const
{
    QString out;
    if (isNode())
        out += open ? QStringLiteral("▾ ") : QStringLiteral("▸ ");
    if (!key.isEmpty())
        out += key + QStringLiteral(": ");
    return out + valueText;
}

std::vector<JsonTreeRow> jsonTreeRows(const Value &data, const QHash<QString, bool> &open)
{
    std::vector<JsonTreeRow> rows;
    addRows(data, QString(), 0, open, rows);
    return rows;
}

JsonTreeWidget::JsonTreeWidget(Value data, QString title, QWidget *parent)
    : QWidget(parent), m_data(std::move(data)), m_title(std::move(title))
{
    setObjectName(QStringLiteral("json_tree"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *heading = new QLabel(m_title, this);
    heading->setObjectName(QStringLiteral("json_tree_title"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    m_body = new QWidget(this);
    m_layout = new QVBoxLayout(m_body);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
    column->addWidget(m_body);
    rebuild();
    // "Array (3)" is composed: set again in the new language.
    onUiLanguageChange(this, [this] { rebuild(); });
}

void JsonTreeWidget::toggle(const QString &stateKey)
{
    m_open[stateKey] = !m_open.value(stateKey, false);
    rebuild();
}

QColor JsonTreeWidget::colorOf(JsonTreeRow::Kind kind) const
{
    const bool dark = brightnessOf(this) == Brightness::Dark;
    switch (kind) {
    case JsonTreeRow::Kind::null:
        return QColor(0x9e, 0x9e, 0x9e);
    case JsonTreeRow::Kind::yes:
        return dark ? QColor(0x81, 0xc7, 0x84) : QColor(0x2e, 0x7d, 0x32);
    case JsonTreeRow::Kind::no:
        return dark ? QColor(0xe5, 0x73, 0x73) : QColor(0xc6, 0x28, 0x28);
    case JsonTreeRow::Kind::number:
        return dark ? QColor(0x64, 0xb5, 0xf6) : QColor(0x15, 0x65, 0xc0);
    case JsonTreeRow::Kind::text:
        return dark ? QColor(0xff, 0xb7, 0x4d) : QColor(0xe6, 0x51, 0x00);
    case JsonTreeRow::Kind::other:
        return dark ? QColor(0xba, 0x68, 0xc8) : QColor(0x6a, 0x1b, 0x9a);
    default:
        return palette().color(QPalette::WindowText);
    }
}

void JsonTreeWidget::rebuild()
{
    m_rows = jsonTreeRows(m_data, m_open);
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const JsonTreeRow &row : m_rows) {
        std::function<void()> onTap;
        if (row.isNode()) {
            const QString key = row.stateKey;
            onTap = [this, key] { toggle(key); };
        }
        auto *box = new JsonTreeRowBox(onTap, m_body);
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(row.depth * 16, 0, 0, 0);
        line->setSpacing(4);
        // The disclosure mark stands apart from the row's text.
        if (row.isNode())
            line->addWidget(new QLabel(row.open ? QStringLiteral("▾") : QStringLiteral("▸"), box));
        auto *label = new QLabel(box);
        label->setObjectName(QStringLiteral("json_tree_row"));
        label->setTextFormat(Qt::RichText);
        QString keyPart;
        if (!row.key.isEmpty())
            keyPart += row.key.toHtmlEscaped() + QStringLiteral(": ");
        const QString valueHtml = row.isNode()
            ? row.valueText.toHtmlEscaped()
            : QStringLiteral("<span style=\"font-family:'%1'; color:%2\">%3</span>")
                  .arg(mono.family(), colorOf(row.kind).name(), row.valueText.toHtmlEscaped());
        label->setText(keyPart + valueHtml);
        label->setToolTip(row.isNode() ? QString() : row.valueText);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(label, 1);
        if (onTap)
            box->setCursor(Qt::PointingHandCursor);
        m_layout->addWidget(box);
    }
}

} // namespace velmora

#include "moc_json_tree_widget.cpp"
