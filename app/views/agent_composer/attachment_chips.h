// Attachments on screen: the chip, and the selectable list of the pickers.
#pragma once

#include "features/agent/attachments/models/agent_attachment.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace velmora {

/// The date pattern of attachment previews.
inline const QString kAttachmentDatePattern = QStringLiteral("yyyy-MM-dd");

/// One attachment as a compact chip: icon, text (the label, else the preview text) and, with a
/// remove callback, a close button. Slightly larger below 600 px.
class AgentAttachmentChip : public QWidget
{
    Q_OBJECT
public:
    AgentAttachmentChip(AgentAttachmentRef attachment, std::function<void()> onRemove,
        bool showTooltip, std::optional<QString> label, QWidget *parent = nullptr);

    QString text() const;
    bool hasRemoveButton() const { return bool(m_onRemove); }
    const AgentAttachmentRef &attachment() const { return m_attachment; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AgentAttachmentRef m_attachment;
    std::function<void()> m_onRemove;
    QLabel *m_text = nullptr;
};

/// One row of the picker list: checkbox, type icon, title and a line of facts and tags.
class AgentAttachmentListItem : public QWidget
{
    Q_OBJECT
public:
    AgentAttachmentListItem(AgentAttachmentRef attachment, bool isSelected,
        std::function<void(bool)> onChanged, const QString &title,
        const QStringList &secondaryTexts, std::vector<QWidget *> tagWidgets,
        QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected;
    std::function<void(bool)> m_onChanged;
};

struct AgentAttachmentListParams
{
    std::vector<AgentAttachmentRef> attachments;
    QSet<QString> selectedIds;
    std::function<void(const QString &id, bool ticked)> onSelectionChanged;
    std::function<QString(const AgentAttachment &)> titleBuilder;
    std::function<QStringList(const AgentAttachment &)> subtitleBuilder;
    std::function<std::vector<QWidget *>(const AgentAttachment &)> tagsBuilder;
    bool isLoading = false;
    bool hasMore = false;
    bool showLoadMore = false;
    std::function<void()> onLoadMore;
    QString emptyText;
};

/// The picker's list: a spinner while the first page loads, the empty text, else the rows and
/// "Load More" while more pages may exist.
class AgentAttachmentList : public QWidget
{
    Q_OBJECT
public:
    explicit AgentAttachmentList(AgentAttachmentListParams params, QWidget *parent = nullptr);
};

} // namespace velmora
