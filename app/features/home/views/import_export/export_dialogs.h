#pragma once

#include "ui_library/common/models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPlainTextEdit;

namespace velmora {

/// The file pickers of the export and import dialogs; tests replace them.
struct DashboardFilePickers
{
    /// A path to save to (suggested name, title), none when cancelled.
    std::function<std::optional<QString>(QWidget *, const QString &suggested, const QString &title)>
        savePath;
    /// A chosen file's path, none when cancelled.
    std::function<std::optional<QString>(QWidget *)> openPath;

    static DashboardFilePickers &current();
};

/// The export document with "Copy to Clipboard" and "Save to File" and the save's error text.
class ExportJsonContent : public QWidget
{
    Q_OBJECT
public:
    ExportJsonContent(QString json, QString suggestedFileName, QString saveTitle,
        std::function<void()> afterCopy, QWidget *parent = nullptr);
    const QString &json() const { return m_json; }
    QString errorText() const;
    void copyToClipboard();
    void saveToFile();
    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(minimumSize()); }

Q_SIGNALS:
    void saved(const QString &path);

private:
    QString m_json;
    QString m_suggested;
    QString m_saveTitle;
    std::function<void()> m_afterCopy;
    QLabel *m_error;
};

/// "Export Dashboard: <name>": the dialog stays open after a copy.
class ExportDashboardDialog
{
public:
    static void show(
        QWidget *context, const QString &name, const std::vector<VelmoraWidgetSpecV2> &widgets);
};

/// "Export Widget": a copy closes it.
class ExportWidgetDialog
{
public:
    static void show(QWidget *context, const VelmoraWidgetSpecV2 &widget);
};

} // namespace velmora
