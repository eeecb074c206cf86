#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace velmora {

/// Shows the help alert ("Help", the text, one "Close" action); the application hands in its
/// dialog here.
using HelpAlertPresenter = std::function<void(
    QWidget *parent, const QString &title, const QString &message, const QString &closeLabel)>;
void setHelpAlertPresenter(HelpAlertPresenter presenter);

/// A help glyph that explains a syntax: a tooltip on wide windows, an alert on a tap on narrow
/// ones (the shell's width class, below 850).
class VelmoraHelpIcon : public QWidget
{
    Q_OBJECT
public:
    explicit VelmoraHelpIcon(const QString &helpText, QWidget *parent = nullptr);

    QString helpText() const { return m_text; }
    bool isMobileForm() const { return m_mobile; }
    int glyphSize() const { return m_mobile ? 24 : 16; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void reform();

    QString m_text;
    /// The text as given, which every change of language reads again.
    QString m_givenText;
    bool m_mobile = false;
    QPointer<QWidget> m_window;
};

/// The filter syntax help of the filter editor, seven lines.
QString filterSyntaxHelpText();

} // namespace velmora
