#pragma once

#include "core/foundation/types/value.h"
#include "kit/components/json/json_syntax_rules.h"

#include <QSize>
#include <QWidget>

#include <optional>
#include <vector>

class QPlainTextEdit;

namespace velmora {

class JsonSpanEditor;

/// A JSON value as indented, selectable text coloured by token kind, in a rounded frame.
/// Without a size limit the frame grows with the text up to 200 px and then scrolls.
class JsonHighlightedWidget : public QWidget
{
    Q_OBJECT
public:
    JsonHighlightedWidget(
        const QString &data, std::optional<QSize> maximumSize = {}, QWidget *parent = nullptr);
    JsonHighlightedWidget(
        const Value &data, std::optional<QSize> maximumSize = {}, QWidget *parent = nullptr);

    void setData(const QString &data);
    void setData(const Value &data);
    /// The text shown.
    QString text() const;
    /// False when the fallback text shows (uncoloured).
    bool isHighlighted() const { return m_shown.highlighted; }
    const std::vector<JsonSpan> &spans() const { return m_spans; }
    /// The colour the text's layout draws at the position.
    QColor colorAt(int position) const;
    QPlainTextEdit *editor() const;

    static constexpr int defaultMaxHeight = 200;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void display(JsonViewText shown);
    void applyLimits();

    std::optional<QSize> m_maximum;
    JsonViewText m_shown;
    std::vector<JsonSpan> m_spans;
    JsonSpanEditor *m_editor;
};

} // namespace velmora
