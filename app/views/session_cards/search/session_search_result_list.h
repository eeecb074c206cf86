#pragma once

#include "features/search/search_results.h"

#include <QAbstractListModel>
#include <QColor>
#include <QStyledItemDelegate>

#include <optional>
#include <vector>

namespace velmora {

/// The hits of the last search with their texts, made once per search.
class SessionSearchResultModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { DetailRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void setResults(std::vector<TrainingSessionSearchResult> results);
    const std::vector<TrainingSessionSearchResult> &results() const { return m_results; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::vector<TrainingSessionSearchResult> m_results;
    std::vector<QString> m_texts;
    std::vector<std::optional<QString>> m_details;
};

/// One dense row per hit: its text in 12 px and, when it has one, the detail line in 10 px;
/// the row under the pointer in the primary colour at alpha 0.1.
class SessionSearchResultDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    struct Colors
    {
        QColor text;
        QColor detail;
        QColor hover;
    };
    SessionSearchResultDelegate(Colors colors, QObject *parent = nullptr);
    void setColors(Colors colors) { m_colors = colors; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    /// Row heights with and without the detail line.
    static int rowHeight(bool withDetail);

private:
    Colors m_colors;
};

} // namespace velmora
