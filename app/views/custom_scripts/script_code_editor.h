#pragma once

#include "features/custom_metrics/custom_metric.h"

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>

#include <optional>

class QTimer;

namespace velmora {

/// The colours of the code editor, after the published a11y-dark and a11y-light themes.
struct ScriptEditorPalette
{
    QColor background, foreground, gutter, gutterText, keyword, string, number, comment, type,
        error, foldHandle;
    static ScriptEditorPalette of(bool dark);
};

/// Colours one line at a time from the lexer; the state a line leaves (open block comments and
/// strings) is kept on the block, so the next line starts where it ended.
class ScriptSyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit ScriptSyntaxHighlighter(QTextDocument *document);
    void setDark(bool dark);
    bool isDark() const { return m_dark; }

protected:
    void highlightBlock(const QString &text) override;

private:
    bool m_dark = true;
};

/// The code field of the script editor: highlighting, a gutter with line numbers and fold
/// handles for brace blocks, and a mark on the line of the first compile error (checked on a
/// worker 300 ms after the last edit). Folded lines are hidden only: toPlainText and
/// setPlainText always mean the whole text.
class ScriptCodeEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    static constexpr int kCompileDelayMs = 300;

    explicit ScriptCodeEditor(QWidget *parent = nullptr);

    /// The name and type the text is compiled under, as a run would.
    void setCompileContext(const QString &name, ScriptType type);

    /// Blocks (0-based) that start a brace block reaching a later line.
    bool isFoldable(int block) const;
    bool isFolded(int block) const;
    /// Folds or unfolds the brace block that starts at the line, as its gutter handle does.
    void toggleFold(int block);
    int visibleLineCount() const;

    /// The marked line (1-based), none when the text compiles.
    std::optional<int> errorLine() const { return m_errorLine; }
    QString errorMessage() const { return m_errorMessage; }
    /// True while a compile is due or running.
    bool isChecking() const { return m_checking; }

    ScriptSyntaxHighlighter *highlighter() const { return m_highlighter; }
    QWidget *gutter() const { return m_gutter; }
    int gutterWidth() const;

Q_SIGNALS:
    void errorMarkChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    friend class ScriptEditorGutter;
    void paintGutter(QPaintEvent *event);
    void gutterPressed(QPoint position);
    bool gutterToolTip(QPoint position, QPoint global);
    /// The last block of the brace block that opens at `block`, or none.
    std::optional<int> foldEnd(int block) const;
    void applyFolds();
    void scheduleCompile();
    void compileNow();
    void updateTheme();
    void updateSelections();

    ScriptSyntaxHighlighter *m_highlighter = nullptr;
    QWidget *m_gutter = nullptr;
    QTimer *m_compileTimer = nullptr;
    QObject *m_compileContext = nullptr;
    QString m_name;
    ScriptType m_type = ScriptType::session;
    std::optional<int> m_errorLine;
    QString m_errorMessage;
    bool m_checking = false;
    bool m_dark = true;
};

} // namespace velmora
