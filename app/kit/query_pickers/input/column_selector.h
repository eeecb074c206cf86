#pragma once

#include "kit/query_pickers/input/column_selector_rules.h"

#include <QLayout>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace velmora {

class QuerableMetricsDropdown2;
class VelmoraIconButton;

/// Lays its items left to right and wraps onto further lines, with one spacing both ways.
class WrapLayout : public QLayout
{
public:
    explicit WrapLayout(QWidget *parent, int spacing);
    ~WrapLayout() override;
    /// A gap between lines other than the one between items (negative: the same).
    void setRunSpacing(int spacing) { m_runSpacing = spacing; }

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override;

private:
    int place(const QRect &rect, bool apply) const;
    std::vector<QLayoutItem *> m_items;
    int m_runSpacing = -1;
};

/// A column's pill: grows in when shown, leans out on hover and shrinks away before it reports
/// its removal. Required columns carry a marker instead of the remove button.
class ColumnChip : public QWidget
{
    Q_OBJECT
public:
    ColumnChip(
        QString label, std::function<void()> onRemove, bool isRequired, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    /// The label as painted: cut with an ellipsis where the chip is narrower than its name.
    QString shownLabel() const;
    bool isRequired() const { return m_required; }
    VelmoraIconButton *removeButton() const { return m_remove; }
    QWidget *requiredMarker() const { return m_marker; }
    double scale() const;
    /// Tests move these on by hand (setCurrentTime).
    QVariantAnimation *entryAnimation() const { return m_entry; }
    QVariantAnimation *exitAnimation() const { return m_exit; }
    QVariantAnimation *hoverAnimation() const { return m_hover; }

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void startExit();
    int labelWidth() const;

    QString m_label;
    std::function<void()> m_onRemove;
    bool m_required;
    bool m_hovered = false;
    VelmoraIconButton *m_remove = nullptr;
    QWidget *m_marker = nullptr;
    QVariantAnimation *m_entry;
    QVariantAnimation *m_exit;
    QVariantAnimation *m_hover;
};

/// The columns of a data table: an "Add column" picker over the domain's metrics that the
/// connected integrations supply, and one chip per chosen column. It keeps no columns of its own:
/// each change hands the whole new list to the owner, who rebuilds it.
class IntegrationAwareColumnSelector : public QWidget
{
    Q_OBJECT
public:
    IntegrationAwareColumnSelector(DomainType domainType, QStringList selectedColumns,
        std::function<void(const QStringList &)> onColumnsChanged, QStringList requiredColumns,
        QWidget *parent = nullptr);

    /// Until the integrations arrive (after the current frame) a progress indicator stands in.
    bool isLoaded() const { return m_picker != nullptr; }
    QuerableMetricsDropdown2 *picker() const { return m_picker; }
    const MetricList &offeredMetrics() const { return m_offered; }
    std::vector<ColumnChip *> chips() const;

private:
    void build(const std::vector<IntegrationWithMethod> &integrations);

    DomainType m_domain;
    QStringList m_selected;
    std::function<void(const QStringList &)> m_onChanged;
    QStringList m_required;
    MetricList m_offered;
    QWidget *m_loading = nullptr;
    QuerableMetricsDropdown2 *m_picker = nullptr;
};

} // namespace velmora
