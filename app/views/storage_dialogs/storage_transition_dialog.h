#pragma once

#include "core/foundation/l10n/app_localizations.h"
#include "stores/settings/storage_transition_analysis.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace velmora {

/// A card of the desktop form: title, optional badge and body text.
class DesktopSummaryCard : public QWidget
{
    Q_OBJECT
public:
    DesktopSummaryCard(
        const QString &title, const QString &body, const QString &badge, QWidget *parent = nullptr);
};

/// Shows the analysis of a switch to iCloud Drive and asks how to go on. It changes nothing:
/// done gets the chosen action once, decideLater for any close without a choice. The compact
/// form (an action sheet) below the shell's width class, else the desktop dialog.
class StorageTransitionDialog
{
public:
    static void show(QWidget *context, const StorageTransitionAnalysis &analysis,
        const AppLocalizations &l10n, std::function<void(StorageTransitionAction)> done);
    static void showDesktop(QWidget *context, const StorageTransitionAnalysis &analysis,
        const AppLocalizations &l10n, std::function<void(StorageTransitionAction)> done);
    static void showMobile(QWidget *context, const StorageTransitionAnalysis &analysis,
        const AppLocalizations &l10n, std::function<void(StorageTransitionAction)> done);
};

} // namespace velmora
