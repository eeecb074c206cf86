#include "kit/ui_kit/dialog/velmora_file_chooser.h"

#include <QFileDialog>

#include <memory>

namespace velmora {

namespace {

FileChooser &chooserOverride()
{
    static FileChooser chooser;
    return chooser;
}

void openFileDialog(QWidget *parent, const FileChoice &choice, FileChoiceDone done)
{
    auto *dialog = new QFileDialog(parent, choice.title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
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
