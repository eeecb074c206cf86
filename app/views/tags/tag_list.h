#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "models/tags/tag_rows.h"

#include <QFrame>
#include <QList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace velmora {

class VelmoraDatabase;
class VelmoraIconButton;
class WatchedSelect;

/// One tag type of the list: colour, name, source and code, and a delete button.
class TagListTile : public QFrame
{
    Q_OBJECT
public:
    TagListTile(const AbstractTag &tag, std::function<void()> onTap, std::function<void()> onDelete,
        QWidget *parent = nullptr);
    const AbstractTag &tag() const { return m_tag; }
    VelmoraIconButton *deleteButton() const { return m_delete; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    AbstractTag m_tag;
    std::function<void()> m_onTap;
    VelmoraIconButton *m_delete;
};

/// The live list of every tag type: it follows the table through its watch, keeps the tiles of
/// unchanged rows and builds only those that changed. A tap asks to edit the type; the delete
/// button removes it with its tags at once.
class TagList : public QWidget
{
    Q_OBJECT
public:
    TagList(std::shared_ptr<VelmoraDatabase> database,
        std::function<void(const AbstractTag &)> onEdit, QWidget *parent = nullptr);
    ~TagList() override;

    enum class State { loading, empty, list };
    State state() const { return m_state; }
    /// The tiles in the list's order.
    std::vector<TagListTile *> tiles() const;
    /// How many tiles the last change built (not kept from before).
    int lastBuiltCount() const { return m_lastBuilt; }

    /// Shows rows as the watch emits them.
    void showRows(const QList<ValueMap> &rows);

Q_SIGNALS:
    /// After the list has taken in a new set of rows.
    void rowsShown();
    void deleteFailed(const QString &message);

private:
    void setState(State state);
    void remove(const QString &id);

    std::shared_ptr<VelmoraDatabase> m_database;
    std::function<void(const AbstractTag &)> m_onEdit;
    WatchedSelect *m_watch = nullptr;
    State m_state = State::loading;
    QStackedLayout *m_stack;
    QWidget *m_listBox;
    QVBoxLayout *m_listLayout;
    std::vector<TagListTile *> m_order;
    int m_lastBuilt = 0;
};

} // namespace velmora
