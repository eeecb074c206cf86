#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QStackedLayout;

namespace velmora {

/// A progress above 0 is a fraction; 0, a negative value or not a number is "moving".
bool progressIsDeterminate(double progress);

/// A page holding a moving bar (named `barName`) at its centre: a tile body's loading state.
QWidget *makeCentredBusyPage(const QString &barName, QWidget *parent);

/// A tile body's pages in one stack on owner: blank, loading (a moving bar named barName) and
/// an empty holder for the error view, in that order.
struct TileBodyPages
{
    QStackedLayout *stack = nullptr;
    QWidget *blank = nullptr;
    QWidget *loading = nullptr;
    QWidget *errorHolder = nullptr;
};
TileBodyPages makeTileBodyPages(QWidget *owner, const QString &barName);
/// Shows message on the error page; its text widget (error) is made again only when the
/// message changed.
void showTileBodyError(
    QStackedLayout *stack, QWidget *errorHolder, QWidget *&error, const QString &message);

/// A label in labelSmall over a linear progress bar.
class VelmoraProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    VelmoraProgressIndicator(const QString &label, double progress, QWidget *parent = nullptr);

    void setProgress(double progress);
    void setLabel(const QString &label);
    QProgressBar *bar() const { return m_bar; }
    QLabel *label() const { return m_label; }

private:
    QLabel *m_label;
    QProgressBar *m_bar;
};

} // namespace velmora
