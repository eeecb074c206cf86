#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QListView;

namespace velmora {

class SuggestionListModel;
class VelmoraProgressIndicator;
class VelmoraTextButton;

/// The suggestions of a filter field: a box that floats on the window's top layer under its
/// field, never takes the focus and never reaches the field's layout. A press on a row chooses
/// it at once, so the field can take its focus straight back. Each row is coloured by the
/// data domain of its text; the highlighted row has a blue background.
class FilterSuggestionList : public QWidget
{
    Q_OBJECT
public:
    /// Lives on the anchor's window; the owner deletes it.
    explicit FilterSuggestionList(QWidget *anchor);

    void setSuggestions(const QStringList &suggestions);
    void setHighlight(int index);
    /// A centred progress indicator in place of the rows.
    void setLoading(bool loading);
    /// The "Load more..." button under the rows.
    void setLoadMoreVisible(bool visible);
    /// Width limit (none: the field's width) and height limit.
    void setMaxSize(std::optional<int> maxWidth, int maxHeight);
    void setOnChosen(std::function<void(int)> onChosen) { m_onChosen = std::move(onChosen); }
    void setOnLoadMore(std::function<void()> onLoadMore) { m_onLoadMore = std::move(onLoadMore); }

    /// Shows (or hides) the box under the anchor; it stays hidden without rows and not loading.
    void setWanted(bool wanted);
    bool isWanted() const { return m_wanted; }
    bool isShown() const { return isVisible(); }

    QStringList suggestions() const;
    int highlight() const;
    bool isLoading() const { return m_loading; }
    bool isLoadMoreVisible() const { return m_loadMoreVisible; }
    QListView *listView() const { return m_list; }
    VelmoraTextButton *loadMoreButton() const { return m_loadMore; }
    QWidget *anchor() const { return m_anchor; }
    /// Chooses a row as a press on it would.
    void choose(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void followWindow();
    void place();

    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_window;
    QListView *m_list = nullptr;
    SuggestionListModel *m_model = nullptr;
    VelmoraProgressIndicator *m_progress = nullptr;
    VelmoraTextButton *m_loadMore = nullptr;
    std::function<void(int)> m_onChosen;
    std::function<void()> m_onLoadMore;
    std::optional<int> m_maxWidth;
    int m_maxHeight = 240;
    bool m_wanted = false;
    bool m_loading = false;
    bool m_loadMoreVisible = false;
};

} // namespace velmora
