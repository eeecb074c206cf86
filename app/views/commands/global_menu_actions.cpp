#include "views/commands/global_menu_actions.h"

#include "kit/ui_kit/snackbar/velmora_snackbar.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <iterator>

namespace velmora {

QWidget *GlobalMenuActionCoordinator::root() const
{
    return m_hooks.rootContext ? m_hooks.rootContext() : nullptr;
}

void GlobalMenuActionCoordinator::importTrainingFile() const
{
    if (QWidget *window = root(); window && m_hooks.importTrainingFile)
        m_hooks.importTrainingFile(window);
}

void GlobalMenuActionCoordinator::openSettings() const
{
    if (m_hooks.openSettings)
        m_hooks.openSettings();
}

void GlobalMenuActionCoordinator::openCommandPalette() const
{
    if (QWidget *window = root(); window && m_hooks.openCommandPalette)
        m_hooks.openCommandPalette(window);
}

void GlobalMenuActionCoordinator::refreshDashboard() const
{
    if (m_hooks.refreshDashboard)
        m_hooks.refreshDashboard();
}

void GlobalMenuActionCoordinator::openHelpPlaceholder() const
{
    if (QWidget *window = root())
        showVelmoraInfoSnackbar(window, QStringLiteral("Velmora Help"),
            QStringLiteral("Help menu integration is coming soon. Use Command Palette for now."));
}

bool sendEditRequest(const QString &request)
{
    QWidget *focus = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        if (request == QLatin1String("undo"))
            line->undo();
        else if (request == QLatin1String("redo"))
            line->redo();
        else if (request == QLatin1String("cut"))
            line->cut();
        else if (request == QLatin1String("copy"))
            line->copy();
        else if (request == QLatin1String("paste"))
            line->paste();
        else if (request == QLatin1String("selectAll"))
            line->selectAll();
        return true;
    }
    const auto apply = [&request](auto *edit) {
        if (request == QLatin1String("undo"))
            edit->undo();
        else if (request == QLatin1String("redo"))
            edit->redo();
        else if (request == QLatin1String("cut"))
            edit->cut();
        else if (request == QLatin1String("copy"))
            edit->copy();
        else if (request == QLatin1String("paste"))
            edit->paste();
        else if (request == QLatin1String("selectAll"))
            edit->selectAll();
    };
    if (auto *text = qobject_cast<QTextEdit *>(focus)) {
        apply(text);
        return true;
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        apply(plain);
        return true;
    }
    return false;
}

QMenuBar *createVelmoraMenuBar(QWidget *window,
    std::shared_ptr<GlobalMenuActionCoordinator> coordinator, QAction *importAction)
{
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("VelmoraMenuBar"));
    // A label after a tab shows a key that another owner binds, without binding it again.
    const auto shownKey = [](const QString &title, const QKeySequence &key) {
        return title + u'\t' + key.toString(QKeySequence::NativeText);
    };

    QMenu *file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("menu_file"));
    if (importAction) {
        importAction->setText(QStringLiteral("Import Training File\u2026"));
        file->addAction(importAction);
    } else {
        file->addAction(QStringLiteral("Import Training File\u2026"), bar,
            [coordinator] { coordinator->importTrainingFile(); });
    }
    QAction *settings = file->addAction(QStringLiteral("Open Settings"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings->setShortcutContext(Qt::WindowShortcut);
    settings->setAutoRepeat(true);
    QObject::connect(
        settings, &QAction::triggered, bar, [coordinator] { coordinator->openSettings(); });

    QMenu *edit = bar->addMenu(QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("menu_edit"));
    // The fields handle these keys themselves; the items act on the focused one when chosen.
    const std::pair<const char *, QKeySequence::StandardKey> editItems[]
        = {{"Undo", QKeySequence::Undo}, {"Redo", QKeySequence::Redo}, {"Cut", QKeySequence::Cut},
            {"Copy", QKeySequence::Copy}, {"Paste", QKeySequence::Paste},
            {"Select All", QKeySequence::SelectAll}};
    const char *requests[] = {"undo", "redo", "cut", "copy", "paste", "selectAll"};
    for (size_t i = 0; i < std::size(editItems); ++i) {
        const QString request = QString::fromLatin1(requests[i]);
        QAction *item = edit->addAction(
            shownKey(QString::fromLatin1(editItems[i].first), QKeySequence(editItems[i].second)));
        item->setObjectName(QStringLiteral("edit_") + request);
        QObject::connect(item, &QAction::triggered, bar, [request] { sendEditRequest(request); });
    }

    QMenu *view = bar->addMenu(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("menu_view"));
    QAction *palette = view->addAction(shownKey(
        QStringLiteral("Open Command Palette"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)));
    palette->setObjectName(QStringLiteral("view_open_command_palette"));
    QObject::connect(
        palette, &QAction::triggered, bar, [coordinator] { coordinator->openCommandPalette(); });
    QAction *refresh = view->addAction(
        shownKey(QStringLiteral("Refresh Dashboard"), QKeySequence(Qt::CTRL | Qt::Key_R)));
    refresh->setObjectName(QStringLiteral("view_refresh_dashboard"));
    QObject::connect(
        refresh, &QAction::triggered, bar, [coordinator] { coordinator->refreshDashboard(); });

    QMenu *help = bar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("menu_help"));
    QAction *helpItem = help->addAction(QStringLiteral("Velmora Help"));
    helpItem->setObjectName(QStringLiteral("help_velmora"));
    QObject::connect(
        helpItem, &QAction::triggered, bar, [coordinator] { coordinator->openHelpPlaceholder(); });
    return bar;
}

} // namespace velmora
