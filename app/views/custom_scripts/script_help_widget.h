#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QPlainTextEdit;
class QVBoxLayout;

namespace velmora {

class VelmoraIconButton;

/// A fenced block of the help: selectable monospace text with a "Copy code" button.
class CustomCodeBlock : public QWidget
{
    Q_OBJECT
public:
    explicit CustomCodeBlock(QString code, QWidget *parent = nullptr);
    QString code() const { return m_code; }
    VelmoraIconButton *copyButton() const { return m_copy; }

private:
    QString m_code;
    VelmoraIconButton *m_copy = nullptr;
};

/// The scripting help's Markdown text, in the interface's language.
QString customScriptHelpMarkdown();
/// The text of each fenced block of the help, in order.
QStringList customScriptHelpCodeBlocks();

/// The scripting help: the prose as Markdown, each fenced block a CustomCodeBlock.
class CustomVelmoraScriptHelpWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CustomVelmoraScriptHelpWidget(QWidget *parent = nullptr);
    QList<CustomCodeBlock *> codeBlocks() const;
};

} // namespace velmora
