#pragma once

#include "core/foundation/types/value.h"

#include <QHash>
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace velmora {

/// One shown row of a result tree.
struct JsonTreeRow
{
    enum class Kind { null, yes, no, number, text, other, list, map };
    int depth = 0;
    QString stateKey; // "<key>_<depth>": rows of one key and depth open together
    QString key; // empty for the top node
    QString valueText; // a leaf's value, a node's "Array (n)" or "Object (n)"
    Kind kind = Kind::other;
    bool open = false;
    bool isNode() const { return kind == Kind::list || kind == Kind::map; }
    /// "key: value" (no key part for the top node), with a node's arrow in front.
    QString text() const;
};

/// The rows of a value with the nodes of `open` opened, top to bottom.
std::vector<JsonTreeRow> jsonTreeRows(const Value &data, const QHash<QString, bool> &open);

/// A value as a tree of closed nodes under a bold title; a tap on a node's row opens or closes
/// every node of the same key and depth.
class JsonTreeWidget : public QWidget
{
    Q_OBJECT
public:
    JsonTreeWidget(Value data, QString title, QWidget *parent = nullptr);

    const std::vector<JsonTreeRow> &rows() const { return m_rows; }
    QString title() const { return m_title; }
    /// What a tap on the row does.
    void toggle(const QString &stateKey);
    /// A leaf kind's colour in the theme of the widget.
    QColor colorOf(JsonTreeRow::Kind kind) const;

private:
    void rebuild();

    Value m_data;
    QString m_title;
    QHash<QString, bool> m_open;
    std::vector<JsonTreeRow> m_rows;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace velmora
