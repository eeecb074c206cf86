#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "features/daily/wellness/readiness/readiness_score.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QStackedLayout;

namespace velmora {

class Logger;
class ReadinessService;
class VelmoraWidgetSpecV2;

/// The score ring: a 64 × 64 circle outlined in the level colour with the score in its middle.
class ReadinessScoreCircle : public QWidget
{
    Q_OBJECT
public:
    explicit ReadinessScoreCircle(const ReadinessScore &score, QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    int score() const { return m_score; }
    QSize sizeHint() const override { return {64, 64}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_score;
    QColor m_color;
};

/// One factor: its label in a 40 px column, then a bar filled to factor / 100 in the factor's band
/// colour with the number beside it, or "—" when the factor is absent.
class ReadinessFactorRow : public QWidget
{
    Q_OBJECT
public:
    ReadinessFactorRow(const QString &label, std::optional<int> factor, QWidget *parent = nullptr);
    const QString &label() const { return m_label; }
    std::optional<int> factor() const { return m_factor; }
    /// The bar's rectangle (empty for an absent factor) and its filled part.
    QRectF barRect() const;
    QRectF filledRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    std::optional<int> m_factor;
    QLabel *m_value = nullptr;
    int m_labelWidth = 0;
};

/// The body of the dashboard widget "Readiness": today's readiness score, its level, advice,
/// the four factors, the first insight and a note when the data are thin. It loads once, when
/// made; the widget document's data, time range and filters do not affect it.
class ReadinessWidgetContent : public QWidget
{
    Q_OBJECT
public:
    /// The score of a date, computed on a worker.
    using Loader = std::function<Result<ReadinessScore>(const DateTime &date)>;

    /// What the dashboards make for a widget whose presentation view is "readiness": today's
    /// score of the service (copied to the worker).
    ReadinessWidgetContent(
        ReadinessService service, const VelmoraWidgetSpecV2 &widget, QWidget *parent = nullptr);
    /// now gives the date to score (the current local time by default); logger gets the failures.
    ReadinessWidgetContent(
        Loader loader, std::function<DateTime()> now, Logger &logger, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::optional<ReadinessScore> &score() const { return m_score; }
    /// "loading", "content" or "noData".
    QString shownView() const;

Q_SIGNALS:
    /// The load ended, with or without a score.
    void loadFinished();

private:
    void load();
    void showScore(Result<ReadinessScore> result);
    QWidget *buildLoading();
    QWidget *buildContent(const ReadinessScore &score);
    QWidget *buildNoData();
    void showView(QWidget *view, const QString &name);

    Loader m_loader;
    std::function<DateTime()> m_now;
    Logger &m_logger;
    bool m_loading = true;
    /// The language changed while a score was worked out in the one before.
    bool m_reloadWhenLoaded = false;
    std::optional<ReadinessScore> m_score;
    QStackedLayout *m_stack;
    QWidget *m_current = nullptr;
    QString m_shown;
};

} // namespace velmora
