#pragma once

#include <QWidget>

namespace velmora {

/// One painted row of the desktop sidebar: icon, animated label and, for groups, a chevron.
class SidebarRow : public QWidget
{
    Q_OBJECT
public:
    SidebarRow(char32_t icon, const QString &label, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    /// Label progress in [0, 1]: opacity and share of the label's natural width.
    void setLabelProgress(double progress);
    double labelProgress() const { return m_labelProgress; }
    void setChevron(bool visible, bool open);
    bool hasChevron() const { return m_chevronVisible; }
    void setPaddings(double horizontalPx, double verticalPx, double gapPx, double indentPx);

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();
    void hoverChanged(bool inside);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    char32_t m_icon;
    QString m_label;
    bool m_selected = false;
    bool m_hovered = false;
    double m_labelProgress = 1;
    bool m_chevronVisible = false;
    bool m_chevronOpen = false;
    double m_paddingH = 12, m_paddingV = 8, m_gap = 12, m_indent = 0;
};

} // namespace velmora
