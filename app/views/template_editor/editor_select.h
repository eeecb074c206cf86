#pragma once

#include <QPushButton>
#include <QVariant>

#include <vector>

namespace velmora {

/// The phase editor's select: the chosen option's text on a flat button that opens the
/// options as a menu. Light to make: a long template shows a few hundred of them.
class EditorSelect : public QPushButton
{
    Q_OBJECT
public:
    explicit EditorSelect(QWidget *parent = nullptr);

    void addItem(const QString &text, const QVariant &data);
    int count() const { return int(m_items.size()); }
    QString itemText(int index) const;
    QVariant itemData(int index) const;
    int findData(const QVariant &data) const;
    int currentIndex() const { return m_current; }
    /// Shows the option (or the placeholder for -1) without a report.
    void setCurrentIndex(int index);
    void setPlaceholderText(const QString &text);
    QString placeholderText() const { return m_placeholder; }
    /// As a choice in the menu: sets the option and reports it.
    void choose(int index);

Q_SIGNALS:
    void activated(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void openMenu();

    struct Item
    {
        QString text;
        QVariant data;
    };
    std::vector<Item> m_items;
    int m_current = -1;
    QString m_placeholder;
};

} // namespace velmora
