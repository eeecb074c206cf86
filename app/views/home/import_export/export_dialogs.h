#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPlainTextEdit;

namespace velmora {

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
    /// Asks where to save (the kit's file chooser) and writes the document there on a worker.
    void saveToFile();
    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(minimumSize()); }

Q_SIGNALS:
    void saved(const QString &path);

private:
    void writeTo(const QString &path);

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
