#include "kit/ui_kit/dialog/velmora_file_chooser.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

#include <memory>

namespace velmora {

namespace {

FileChooser &chooserOverride()
{
    static FileChooser chooser;
    return chooser;
}

/// The list's sizes and dates as the interface writes them: Qt's file model writes them in the
/// computer's own language ("28 Dec 2026", "1.5 KiB" under a Finnish interface).
class InterfaceLocaleFileList final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != 1 && index.column() != 3))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == 3)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        // A folder shows no size.
        return files->isDir(source) ? QVariant(QString())
                                    : QVariant(QLocale().formattedDataSize(files->size(source)));
    }
};

void openFileDialog(QWidget *parent, const FileChoice &choice, FileChoiceDone done)
{
    auto *dialog = new QFileDialog(parent, choice.title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Only Qt's own dialog has the list; a desktop's native one speaks the desktop's language.
    if (dialog->findChild<QTreeView *>())
        dialog->setProxyModel(new InterfaceLocaleFileList(dialog));
    switch (choice.kind) {
    case FileChoice::Kind::openFile:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case FileChoice::Kind::openFiles:
        dialog->setFileMode(QFileDialog::ExistingFiles);
        break;
    case FileChoice::Kind::saveFile:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        if (!choice.suggestedName.isEmpty())
            dialog->selectFile(choice.suggestedName);
        break;
    case FileChoice::Kind::folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!choice.nameFilter.isEmpty())
        dialog->setNameFilter(choice.nameFilter);
    // One answer, whichever comes first: a choice, a cancel, or the dialog dying with its window.
    auto pending = std::make_shared<FileChoiceDone>(std::move(done));
    const auto answer = [pending](QStringList paths) {
        if (auto once = std::exchange(*pending, nullptr))
            once(std::move(paths));
    };
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, answer);
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [answer] { answer({}); });
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer({}); });
    dialog->open();
}

} // namespace

void chooseFiles(QWidget *parent, const FileChoice &choice, FileChoiceDone done)
{
    if (const FileChooser &chooser = chooserOverride())
        chooser(parent, choice, std::move(done));
    else
        openFileDialog(parent, choice, std::move(done));
}

void chooseFile(
    QWidget *parent, const FileChoice &choice, std::function<void(std::optional<QString>)> done)
{
    chooseFiles(parent, choice, [done = std::move(done)](const QStringList &paths) {
        if (paths.isEmpty() || paths.front().isEmpty())
            done(std::nullopt);
        else
            done(paths.front());
    });
}

void setFileChooser(FileChooser chooser)
{
    chooserOverride() = std::move(chooser);
}

} // namespace velmora
