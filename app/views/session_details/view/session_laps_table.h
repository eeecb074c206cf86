#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QTableWidget;
class QVBoxLayout;

namespace velmora {
struct Lap;
struct TrainingSession;
} // namespace velmora

namespace velmora::session_details {

/// The laps with their chosen columns, an "Add column" choice and a chip per optional column.
class SessionLapsTable : public QWidget
{
    Q_OBJECT
public:
    /// The session is shared, never copied: a long session's samples are large.
    SessionLapsTable(std::shared_ptr<const TrainingSession> session, bool imperial, bool narrow,
        QWidget *parent = nullptr);
    QStringList visibleColumns() const { return m_visible; }
    QStringList addableColumns() const;
    void addColumn(const QString &id);
    void removeColumn(const QString &id);
    QTableWidget *table() const { return m_table; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    /// The chooser's height for the width, so wrapped chips never push the table out of view.
    void fitChooser();
    void sizeColumnsToContents();
    /// Shares the width the contents leave free among the columns (the index column keeps its
    /// 40 px), so no one column stretches over the page.
    void spreadColumns();

    std::shared_ptr<const TrainingSession> m_session;
    std::vector<int> m_contentWidths;
    std::vector<const Lap *> m_laps;
    bool m_imperial;
    bool m_narrow;
    QStringList m_visible;
    QTableWidget *m_table = nullptr;
    QWidget *m_chooser = nullptr;
    QVBoxLayout *m_column = nullptr;
};

} // namespace velmora::session_details
