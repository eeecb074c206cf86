// The kit's file chooser: its dialog never holds up the call, and every way out of the dialog
// answers exactly once.
#include "kit/ui_kit/dialog/velmora_file_chooser.h"
#include "support/in_each_language.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace velmora {
namespace {

class FileChooserTest : public test::TempDirTest
{
protected:
    void SetUp() override
    {
        setFileChooser({});
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        window->show();
    }
    QFileDialog *openDialog() const { return window->findChild<QFileDialog *>(); }

    std::unique_ptr<QWidget> window;
    std::vector<QStringList> answers;
    FileChoiceDone record()
    {
        return [this](QStringList paths) { answers.push_back(std::move(paths)); };
    }
};

TEST_F(FileChooserTest, the_call_returns_with_the_dialog_open_and_each_way_out_answers_once)
{
    struct Case
    {
        const char *name;
        FileChoice::Kind kind;
        std::function<void(QFileDialog *)> leave;
        bool answersAPath;
    };
    const QString target = path("chosen.json");
    const std::vector<Case> cases {
        {"cancel", FileChoice::Kind::openFile, [](QFileDialog *d) { d->reject(); }, false},
        {"save", FileChoice::Kind::saveFile,
            [&](QFileDialog *d) {
                d->selectFile(target);
                QMetaObject::invokeMethod(d, "accept");
            },
            true},
        {"closed with its window", FileChoice::Kind::folder, [&](QFileDialog *) { window.reset(); },
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!window)
            SetUp();
        answers.clear();
        FileChoice choice;
        choice.kind = c.kind;
        choice.nameFilter = QStringLiteral("JSON (*.json)");
        chooseFiles(window.get(), choice, record());
        QPointer<QFileDialog> dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(answers.empty()) << "no answer from inside the call";
        c.leave(dialog);
        ASSERT_TRUE(test::waitUntil([&] { return dialog.isNull(); })) << "the dialog is removed";
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers.front().isEmpty(), !c.answersAPath);
        if (c.answersAPath) {
            EXPECT_EQ(answers.front().front(), target);
        }
    }
}

TEST_F(FileChooserTest, a_replaced_chooser_gets_the_choice_and_one_path_reads_as_optional)
{
    FileChoice seen;
    setFileChooser([&](QWidget *, const FileChoice &choice, FileChoiceDone done) {
        seen = choice;
        done(choice.kind == FileChoice::Kind::saveFile ? QStringList {QStringLiteral("/x.json")}
                                                       : QStringList {});
    });
    std::vector<std::optional<QString>> got;
    FileChoice save;
    save.kind = FileChoice::Kind::saveFile;
    save.suggestedName = QStringLiteral("running_dashboard.json");
    chooseFile(window.get(), save, [&](std::optional<QString> p) { got.push_back(p); });
    EXPECT_EQ(seen.suggestedName, "running_dashboard.json");
    chooseFile(window.get(), FileChoice {}, [&](std::optional<QString> p) { got.push_back(p); });
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::optional<QString>(QStringLiteral("/x.json")));
    EXPECT_EQ(got[1], std::nullopt);
    EXPECT_EQ(openDialog(), nullptr);
    setFileChooser({});
}

// Qt's file list writes sizes and dates in the computer's language; the chooser's in the
// interface's ("1,5 KiB", "28.12.2026 17.31" in Finnish).
TEST_F(FileChooserTest, the_list_writes_sizes_and_dates_as_the_interface_does)
{
    const QString file = path("ride.json");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(1536, 'x'));
    }
    test::inEachLanguage([&](bool finnish) {
        chooseFiles(window.get(), FileChoice {}, record());
        QPointer<QFileDialog> dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(QFileInfo(file).absolutePath());
        QAbstractItemModel *list = dialog->findChild<QTreeView *>()->model();
        QModelIndex row;
        ASSERT_TRUE(test::waitUntil([&] {
            const QModelIndex root = dialog->findChild<QTreeView *>()->rootIndex();
            for (int r = 0; r < list->rowCount(root); ++r)
                if (list->index(r, 0, root).data().toString() == "ride.json")
                    row = list->index(r, 0, root);
            return row.isValid() && !list->index(row.row(), 3, row.parent()).data().isNull();
        }));
        const QString size = list->index(row.row(), 1, row.parent()).data().toString();
        EXPECT_EQ(size, QLocale().formattedDataSize(1536));
        EXPECT_EQ(size.contains(u','), finnish) << size.toStdString();
        EXPECT_EQ(list->index(row.row(), 3, row.parent()).data().toString(),
            QLocale().toString(QFileInfo(file).lastModified(), QLocale::ShortFormat));
        dialog->reject();
        ASSERT_TRUE(test::waitUntil([&] { return dialog.isNull(); }));
    });
}

} // namespace
} // namespace velmora
