#pragma once

#include <QWidget>

#include <functional>

class QUrl;

namespace velmora {

enum class PathType { directory, file };
enum class PathStyle { simple, card };

/// A folder path the user can click to open in the system file manager, or right-click to copy
/// or open. Opening creates a missing folder first (with its parents), on a worker, and hands
/// the folder to the desktop's opener: never a shell.
class VelmoraClickablePath : public QWidget
{
    Q_OBJECT
public:
    /// The desktop's opener: true when it could start showing the folder.
    using Opener = std::function<bool(const QUrl &url)>;

    VelmoraClickablePath(const QString &label, const QString &path, PathType kind, PathStyle style,
        char32_t icon, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QString path() const { return m_path; }
    PathStyle pathStyle() const { return m_style; }
    /// Tests put a stand-in for the desktop's opener here.
    void setOpener(Opener opener) { m_opener = std::move(opener); }

Q_SIGNALS:
    /// The opening has ended: the folder was handed to the opener, or it failed.
    void openFinished(bool opened);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildCardStyle(char32_t icon);
    void buildSimpleStyle();
    void handlePathClick();
    void openFileLocation();
    void showContextMenu(QPoint globalPosition);

    QString m_label;
    QString m_path;
    PathType m_kind;
    PathStyle m_style;
    char32_t m_icon;
    Opener m_opener;
};

} // namespace velmora
