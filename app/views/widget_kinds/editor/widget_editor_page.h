#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace velmora {

/// The scrolling page of a widget editor: one column at most 600 px wide, blocks 16 px apart.
class WidgetEditorPage : public QScrollArea
{
    Q_OBJECT
public:
    explicit WidgetEditorPage(QWidget *parent = nullptr);
    /// Adds a block; with a title it becomes a grouped section holding the content.
    void addBlock(QWidget *content, const QString &sectionTitle = {});
    /// Drops every block (the editor builds them again for a new document).
    void clear();
    QWidget *column() const { return m_column; }

private:
    QWidget *m_column;
    QVBoxLayout *m_layout;
};

} // namespace velmora
