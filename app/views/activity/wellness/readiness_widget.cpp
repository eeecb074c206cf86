/*
 * Computes a day's readiness in the background and shows it as a coloured score ring, four factor
 * bars and short advice. ReadinessWidgetContent runs the cycle: load() puts up the loading view
 * and starts the loader, showScore() receives the result and swaps in the content or the no-data
 * view. A language change starts the cycle again, or waits for the running load to end. The ring
 * and the bars are painted by their own widgets, with the bars placed from the laid-out labels
 * around them.
 */
#include "views/activity/wellness/readiness_widget.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/activity_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/daily/wellness/readiness/readiness_service.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "views/activity/activity/activity_view_parts.h"
#include "views/activity/wellness/readiness_widget_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The least width of the label column; a wider factor name stretches it.
constexpr int kLabelColumnPx = 40;

/// The factors' names as the rows show them.
QStringList factorLabels()
{
    // The order is fixed: buildContent() pairs these names by index with the sleep, HRV, resting
    // heart rate and TSB factors.
    return {tx(l10n::rdyFactorSleep), tx(l10n::rdyFactorHrv), tx(l10n::rdyFactorRestingHr),
        tx(l10n::rdyFactorTsb)};
}

/// The label column takes the widest factor name (the Finnish ones are longer).
int labelColumnWidth(const QFont &font)
{
    // Every row measures all four names, not just its own, so the rows arrive at the same width
    // and their bars start at the same x. With a widest name of 52 px the column is 54; with none
    // above 38 it stays at 40.
    const QFontMetrics metrics(font);
    int widest = kLabelColumnPx;
    for (const QString &label : factorLabels())
        widest = std::max(widest, metrics.horizontalAdvance(label) + 2);
    return widest;
}
constexpr int kValueCellPx = 28;
constexpr double kBarHeightPx = 4;

QColor levelColor(ReadinessLevel level)
{
    return QColor::fromRgba(readinessLevelColor(level));
}

} // namespace

ReadinessScoreCircle::ReadinessScoreCircle(const ReadinessScore &score, QWidget *parent)
    : QWidget(parent), m_score(score.score), m_color(levelColor(score.level))
{
    setObjectName(QStringLiteral("readiness_score_circle"));
    setFixedSize(64, 64);
}

void ReadinessScoreCircle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_color, 3));
    p.setBrush(Qt::NoBrush);
    // A 3 px pen is centred on the outline, half of it outside. Pulling the outline in by 1.5 on
    // each side, to 61 px across, keeps the whole ring inside the 64 px widget.
    p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    const AppTheme theme = appThemeOf(this);
    QFont font = this->font();
    font.setFamily(theme.titleLarge.family);
    font.setPointSizeF(theme.titleLarge.sizePt);
    font.setWeight(QFont::Bold);
    p.setFont(font);
    p.setPen(m_color);
    p.drawText(rect(), Qt::AlignCenter, QString::number(m_score));
}

ReadinessFactorRow::ReadinessFactorRow(
    const QString &label, std::optional<int> factor, QWidget *parent)
    : QWidget(parent), m_label(label), m_factor(factor)
{
    // The name carries the label as passed in, which here is already translated, so it differs
    // from one language to another.
    setObjectName(QStringLiteral("readiness_factor_") + label);
    const AppTheme theme = appThemeOf(parent ? parent : this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    QLabel *name = activityLabel(
        label, theme.bodySmall, theme.scheme.onSurface, this, QStringLiteral("factor_label"));
    m_labelWidth = labelColumnWidth(name->font());
    name->setFixedWidth(m_labelWidth);
    row->addWidget(name);
    // Without a factor the value text takes the rest of the row, and m_value is not set; barRect()
    // then returns an empty rectangle and no bar is painted.
    if (!factor) {
        row->addWidget(activityLabel(readinessFactorText(factor), theme.bodySmall,
                           activityFaintColor(theme), this, QStringLiteral("factor_value")),
            1);
        return;
    }
    // The bar is painted in the stretch between the label and the number.
    row->addStretch(1);
    m_value = activityLabel(readinessFactorText(factor), theme.bodySmall, theme.scheme.onSurface,
        this, QStringLiteral("factor_value"));
    // A fixed cell makes the bars end at the same x whatever the number's digits.
    m_value->setFixedWidth(kValueCellPx);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_value);
}

// Finds the gap between label and value from their laid-out positions, so it is right only after
// the layout has run, as it has by the time of painting. In a row 200 px wide with a 40 px label,
// the value starts at 172 and the bar runs from 48 to 164, 116 px. The two 8s repeat the row's
// spacing and must change with it. A row too narrow for a bar gives width 0, not a negative one.
QRectF ReadinessFactorRow::barRect() const
{
    if (!m_factor || !m_value)
        return {};
    const double left = m_labelWidth + 8;
    const double right = m_value->geometry().left() - 8;
    return {left, (height() - kBarHeightPx) / 2.0, std::max(0.0, right - left), kBarHeightPx};
}

QRectF ReadinessFactorRow::filledRect() const
{
    QRectF bar = barRect();
    // A bar that is not empty also proves that m_factor has a value, so it can be read below. A
    // fill of 0.5 turns a 116 px bar into 58 px.
    if (bar.isEmpty())
        return {};
    bar.setWidth(bar.width() * readinessFactorFill(*m_factor));
    return bar;
}

void ReadinessFactorRow::paintEvent(QPaintEvent *)
{
    const QRectF bar = barRect();
    if (bar.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor track = appThemeOf(this).scheme.onSurface;
    track.setAlphaF(0.12);
    p.setBrush(track);
    // The track goes first at full width, and the filled part is painted over its left end.
    p.drawRoundedRect(bar, 2, 2);
    const QRectF filled = filledRect();
    if (filled.width() > 0) {
        p.setBrush(readinessFactorColor(*m_factor));
        p.drawRoundedRect(filled, 2, 2);
    }
}

// Hands over to the constructor below with the service moved into the loader closure, which keeps
// it alive for later loads. The empty function passed for the clock selects the local time.
ReadinessWidgetContent::ReadinessWidgetContent(
    ReadinessService service, const VelmoraWidgetSpecV2 &, QWidget *parent)
    : ReadinessWidgetContent([service = std::move(service)](
                                 const DateTime &date) { return service.calculateReadiness(date); },
        {}, getLogger("readiness"), parent)
{
}

ReadinessWidgetContent::ReadinessWidgetContent(
    Loader loader, std::function<DateTime()> now, Logger &logger, QWidget *parent)
    : QWidget(parent), m_loader(std::move(loader)),
      m_now(now ? std::move(now) : [] { return DateTime::nowLocal(); }), m_logger(logger),
      m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("ReadinessWidgetContent"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The score's level, advice and insights are worked out in the language shown.
    onUiLanguageChange(this, [this] {
        if (m_loading)
            m_reloadWhenLoaded = true;
        else
            load();
    });
    load();
}

QString ReadinessWidgetContent::shownView() const
{
    return m_shown;
}

// Keeps one view in the stack. The old one is taken out at once but deleted later, once control is
// back in the event loop.
void ReadinessWidgetContent::showView(QWidget *view, const QString &name)
{
    if (m_current) {
        m_stack->removeWidget(m_current);
        m_current->deleteLater();
    }
    m_current = view;
    m_shown = name;
    m_stack->addWidget(view);
    m_stack->setCurrentWidget(view);
}

// Callers make sure no load is running. The loader is copied and the clock read here, before the
// work is handed over, so the worker touches no member; each reload asks for the time anew and
// moves to the new day after midnight.
void ReadinessWidgetContent::load()
{
    m_loading = true;
    showView(buildLoading(), QStringLiteral("loading"));
    runInBackground(
        this, [loader = m_loader, date = m_now()] { return loader(date); },
        [this](Result<ReadinessScore> result) { showScore(std::move(result)); });
}

void ReadinessWidgetContent::showScore(Result<ReadinessScore> result)
{
    // Cleared before the signal goes out, so a language change arriving from a slot starts a load
    // directly and is not left waiting for one that has already ended.
    m_loading = false;
    if (result.isFailure()) {
        // The reason for a failure goes to the log; the user sees the same view as for a day
        // without data. Resetting m_score keeps an earlier day's score from outliving the failure.
        m_logger.error(QStringLiteral("ReadinessWidget: failed to load"), result.error().message);
        m_score.reset();
        showView(buildNoData(), QStringLiteral("noData"));
    } else {
        m_score = result.value();
        showView(buildContent(*m_score), QStringLiteral("content"));
    }
    Q_EMIT loadFinished();
    // std::exchange reads the flag and clears it in one step. Left set, it would start a new load
    // after every result without end. The signal has already gone out for the finished load, so
    // listeners hear once per load.
    if (std::exchange(m_reloadWhenLoaded, false))
        load();
}

QWidget *ReadinessWidgetContent::buildLoading()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("readiness_loading"));
    auto *column = new QVBoxLayout(box);
    auto *icon = new VelmoraIconSvgAnimated(VelmoraSvgVariant::bike, box);
    icon->setFixedSize(48, 48);
    column->addWidget(icon, 0, Qt::AlignCenter);
    return box;
}

QWidget *ReadinessWidgetContent::buildContent(const ReadinessScore &score)
{
    const AppTheme theme = appThemeOf(this);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("readiness_content"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new ReadinessScoreCircle(score, box), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(activityLabel(readinessLevelLabel(score.level), theme.titleMedium,
        levelColor(score.level), box, QStringLiteral("readiness_level"), int(QFont::Bold)));
    // The advice can be of any length, so it is held to two lines to leave room for the factor
    // rows.
    texts->addWidget(activityElidedLabel(score.recommendation, theme.bodySmall,
        activityMutedColor(theme), 2, box, QStringLiteral("readiness_recommendation")));
    texts->addStretch(1);
    head->addLayout(texts, 1);
    column->addLayout(head);

    column->addWidget(activityDivider(box, QStringLiteral("readiness_divider")));
    const QStringList labels = factorLabels();
    column->addWidget(new ReadinessFactorRow(labels[0], score.factors.sleep, box));
    column->addWidget(new ReadinessFactorRow(labels[1], score.factors.hrv, box));
    column->addWidget(new ReadinessFactorRow(labels[2], score.factors.rhr, box));
    column->addWidget(new ReadinessFactorRow(labels[3], score.factors.tsb, box));

    // The insight and the limited-data note are added only when the rules ask for them; otherwise
    // no empty label takes up space, and the stretch below fills what is left.
    if (const auto insight = readinessShownInsight(score))
        column->addWidget(activityElidedLabel(*insight, theme.bodySmall, activityMutedColor(theme),
            2, box, QStringLiteral("readiness_insight")));
    if (readinessShowsLimitedDataNote(score))
        column->addWidget(activityLabel(tx(l10n::rdyLimitedData), theme.labelSmall,
            activityFaintColor(theme), box, QStringLiteral("readiness_limited_note")));
    column->addStretch(1);
    return box;
}

QWidget *ReadinessWidgetContent::buildNoData()
{
    const AppTheme theme = appThemeOf(this);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("readiness_no_data"));
    auto *column = new QVBoxLayout(box);
    // Equal stretches above and below keep the icon and both texts in the middle of the height.
    column->addStretch(1);
    column->addWidget(
        new VelmoraGlyph(glyph::moon, 32, activityMutedColor(theme), box), 0, Qt::AlignHCenter);
    QLabel *title = activityLabel(tx(l10n::rdyNoData), theme.bodyMedium, theme.scheme.onSurface,
        box, QStringLiteral("readiness_no_data_title"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *hint = activityLabel(tx(l10n::rdyNoDataHint), theme.bodySmall,
        activityFaintColor(theme), box, QStringLiteral("readiness_no_data_hint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addStretch(1);
    return box;
}

} // namespace velmora

#include "moc_readiness_widget.cpp"
