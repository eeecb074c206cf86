/*
 * Shows an athlete's training load or power curves in one tile, with a switch that replaces the
 * current pane by a newly built one. A pane starts with a spinner, loads in the background, then
 * swaps its content for the data or a message and emits loaded(). The result stays in the pane, so
 * a language change rebuilds the view without another load. Panes keep the clock by reference and
 * pass its address to the background work, so the clock must outlive both.
 */
#include "views/home_tiles/dashboard_widget/performance_widget_content.h"

#include "kit/ui_kit/utils/ui_language.h"

#include "core/foundation/l10n/texts/chart_texts.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/analytics/load/form_category.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/theme/app_theme.h"
#include "stores/samples/duckdb/duckdb_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Judges by the window colour in use: lightness runs from 0 to 255, and values below the middle,
// 128, count as dark.
bool isDark(const QWidget *w)
{
    return w->palette().color(QPalette::Window).lightness() < 128;
}

QColor textColor(const QWidget *w, double alpha)
{
    QColor c = w->palette().color(QPalette::WindowText);
    c.setAlphaF(alpha);
    return c;
}

// The size is in whole pixels, so a fraction is cut off: 11.8 would give 11.
QLabel *label(const QString &text, double sizePx, QWidget *parent, int weight = QFont::Normal)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(int(sizePx));
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    return l;
}

// The colour is written as #AARRGGBB to keep its alpha: black at 0.6 becomes #99000000. The
// transparent background lets the fill painted by the parent show through. The call replaces the
// label's whole style sheet.
void setColor(QLabel *l, const QColor &c)
{
    l->setStyleSheet(
        QStringLiteral("color: %1; background: transparent").arg(c.name(QColor::HexArgb)));
}

// Goes from the form value to its category and then to the colour, so a number and its category
// name drawn with it agree.
QColor categoryColor(double tsb)
{
    return QColor::fromRgba(formCategoryColor(formCategoryForTsb(tsb)));
}

QWidget *spinner(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *l = new QVBoxLayout(box);
    auto *icon = new VelmoraIconSvgBouncySpinAnimated(VelmoraSvgVariant::bike, box);
    icon->setObjectName(QStringLiteral("pmcLoading"));
    icon->setFixedSize(48, 48);
    l->addStretch();
    l->addWidget(icon, 0, Qt::AlignCenter);
    l->addStretch();
    return box;
}

/// A two-choice segmented control; onChosen gets 0 or 1.
QWidget *segments(const QString &a, const QString &b, int current,
    std::function<void(int)> onChosen, QWidget *parent, QPushButton **first = nullptr,
    QPushButton **second = nullptr)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("segmentedControl"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QPushButton *buttons[2];
    const QString texts[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QPushButton(texts[i], box);
        button->setCheckable(true);
        button->setChecked(i == current);
        // Exclusivity works among buttons of one parent, so the own box keeps two segmented
        // controls from unchecking each other's buttons.
        button->setAutoExclusive(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumWidth(56);
        // The clicked signal comes from the user and not from setChecked, so checking a button
        // from code does not call onChosen. A click on the button already checked does call it,
        // with the same index.
        QObject::connect(button, &QPushButton::clicked, box, [onChosen, i] { onChosen(i); });
        row->addWidget(button);
        buttons[i] = button;
    }
    const QColor text = box->palette().color(QPalette::WindowText);
    QColor frame = text, selected = text;
    frame.setAlphaF(0.2);
    selected.setAlphaF(0.12);
    box->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; padding: 3px 10px; background: "
                       "transparent; color: %3; }"
                       "QPushButton:checked { background: %2; font-weight: 600; }")
            .arg(frame.name(QColor::HexArgb), selected.name(QColor::HexArgb), text.name()));
    // The button pointers are handed out on request, for callers that later change the selection
    // from code. The buttons stay owned by the box.
    if (first)
        *first = buttons[0];
    if (second)
        *second = buttons[1];
    return box;
}

// The message goes through retranslatedText each time the view is built, which is why a language
// change can rebuild the view from the stored text.
QWidget *noDataView(const QString &message, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(24, 24, 24, 24);
    auto *icon = label(QStringLiteral("—"), 40, box);
    icon->setAlignment(Qt::AlignCenter);
    auto *text = label(retranslatedText(message), 12, box);
    text->setObjectName(QStringLiteral("pmcMessage"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    const QColor disabled = box->palette().color(QPalette::Disabled, QPalette::WindowText);
    setColor(icon, disabled);
    setColor(text, disabled);
    l->addStretch();
    l->addWidget(icon);
    l->addSpacing(8);
    l->addWidget(text);
    l->addStretch();
    return box;
}

} // namespace

PmcMetricTile::PmcMetricTile(
    const QString &labelText, const QString &value, QColor color, QWidget *parent)
    : QWidget(parent), m_color(color)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(12, 8, 12, 8);
    l->setSpacing(2);
    auto *name = label(labelText, 11, this);
    setColor(name, textColor(this, 0.6));
    m_value = label(value, 20, this, QFont::Bold);
    m_value->setObjectName(QStringLiteral("metricTileValue"));
    setColor(m_value, color);
    l->addWidget(name);
    l->addWidget(m_value);
}

QString PmcMetricTile::value() const
{
    return m_value->text();
}

// The half-pixel inset keeps the one-pixel border inside the widget. At 100 by 50 the outline runs
// from 0.5 to 99.5 across, and the pen covers 0 to 100 without being clipped at the edges.
void PmcMetricTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_color, border = m_color;
    fill.setAlphaF(0.08);
    border.setAlphaF(0.2);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

PmcSparkline::PmcSparkline(std::vector<double> values, QColor color, QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_color(color)
{
    setFixedSize(80, 40);
}

void PmcSparkline::paintEvent(QPaintEvent *)
{
    const SparklineGeometry g = sparklineGeometry(m_values, width(), height());
    // Fewer than two values give no points, so nothing is drawn, and the code below can rely on a
    // first point.
    if (g.points.empty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The zero line is present when the values lie on both sides of zero, and shows where form
    // turns from negative to positive.
    if (g.zeroLineY) {
        QColor faint = m_color;
        faint.setAlphaF(0.3);
        p.setPen(QPen(faint, 0.5));
        p.drawLine(QPointF(0, *g.zeroLineY), QPointF(width(), *g.zeroLineY));
    }
    QPainterPath path(g.points.front());
    for (size_t i = 1; i < g.points.size(); ++i)
        path.lineTo(g.points[i]);
    QPen pen(m_color, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// The spinner goes in first, so later content has something to replace. If the store is absent or
// not initialized, the message is set and loaded() emitted inside the constructor, before a caller
// can connect; isLoading() is already false then.
PmcWidgetContent::PmcWidgetContent(
    const PerformanceTileServices &services, const Clock &clock, QWidget *parent)
    : QWidget(parent), m_clock(clock)
{
    setObjectName(QStringLiteral("PmcWidgetContent"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setContent(spinner(this));
    // Its lines are put together from texts and numbers: made again in the new language.
    onUiLanguageChange(this, [this] {
        // During loading neither branch applies and the spinner, which has no text, stays. The
        // rebuild runs through showData, so loaded() is emitted again after a language change that
        // finds data.
        if (m_data)
            showData(*m_data);
        else if (!m_loading)
            setContent(noDataView(m_message, this));
    });
    auto service = services.samples;
    if (!service) {
        showNoData(tx(l10n::pmcNoDatabase));
        return;
    }
    if (!service->isInitialized()) {
        showNoData(tx(l10n::pmcDatabaseNotReady));
        return;
    }
    // The background lambda holds its own copy of the service pointer, but just the address of the
    // clock.
    const Clock *c = &clock;
    runInBackground(
        this, [service, c] { return loadPmcData(service.get(), *c); },
        [this](Result<PmcData> result) {
            // The log gets the detailed error, while the user sees the fixed kFailed text.
            if (result.isFailure()) {
                getLogger("dashboards")
                    .error(QStringLiteral("PMC widget failed to load"), result.error().message);
                showNoData(kFailed);
                return;
            }
            showData(result.value());
        });
}

QString PmcWidgetContent::shownMessage() const
{
    return m_message;
}

// Deletion is deferred to the event loop, so the old content is hidden at once; otherwise it would
// share the layout with the new content until then. The first call finds no old content and just
// adds.
void PmcWidgetContent::setContent(QWidget *content)
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    layout()->addWidget(content);
}

void PmcWidgetContent::showNoData(const QString &message)
{
    m_loading = false;
    m_message = message;
    setContent(noDataView(message, this));
    Q_EMIT loaded();
}

// Builds a whole new view from the data and swaps it in at the end, so the previous content stays
// in place until the new one is complete. On a language change d refers to the value inside
// m_data, and the assignment then copies it onto itself.
void PmcWidgetContent::showData(const PmcData &d)
{
    m_loading = false;
    m_data = d;
    m_message.clear();
    const Brightness b = isDark(this) ? Brightness::Dark : Brightness::Light;
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    // Both tiles round to whole numbers with halves away from zero, so 42.5 is shown as 43.
    auto *fitness = new PmcMetricTile(
        tx(l10n::pmcFitness), QString::number(std::round(d.fitness), 'f', 0), getGreen(b), box);
    fitness->setObjectName(QStringLiteral("fitnessTile"));
    auto *fatigue = new PmcMetricTile(tx(l10n::pmcFatigue),
        QString::number(std::round(d.fatigue), 'f', 0), QColor(0xFF, 0x98, 0x00), box);
    fatigue->setObjectName(QStringLiteral("fatigueTile"));
    tiles->addWidget(fitness, 1);
    tiles->addWidget(fatigue, 1);
    column->addLayout(tiles);

    const QColor formColor = categoryColor(d.form);
    auto *form = new QWidget(box);
    form->setObjectName(QStringLiteral("formCard"));
    QColor fill = formColor, border = formColor;
    fill.setAlphaF(0.1);
    border.setAlphaF(0.25);
    // The attribute makes the plain widget draw its style sheet's background and border. The
    // #formCard selector keeps that frame off the labels inside the card.
    form->setAttribute(Qt::WA_StyledBackground);
    form->setStyleSheet(
        QStringLiteral("#formCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb)));
    auto *formRow = new QHBoxLayout(form);
    formRow->setContentsMargins(12, 10, 12, 10);
    auto *formText = new QVBoxLayout;
    formText->setSpacing(2);
    auto *formLabel = label(tx(l10n::pmcForm), 11, form);
    setColor(formLabel, textColor(this, 0.6));
    auto *formValue = label(signedOneDecimalText(d.form), 20, form, QFont::Bold);
    formValue->setObjectName(QStringLiteral("formValue"));
    setColor(formValue, formColor);
    // The number, its colour and the category name come from the same unrounded form value, so
    // they cannot disagree at a category limit.
    auto *category = label(formCategoryLabel(formCategoryForTsb(d.form)), 12, form);
    category->setObjectName(QStringLiteral("formCategory"));
    setColor(category, formColor);
    formText->addWidget(formLabel);
    formText->addWidget(formValue);
    formText->addWidget(category);
    formRow->addLayout(formText, 1);
    // Without history the text takes the full width. A history of one day still reserves the
    // sparkline's 80 by 40 pixels but draws no line.
    if (!d.formHistory.empty()) {
        auto *spark = new PmcSparkline(d.formHistory, formColor, form);
        spark->setObjectName(QStringLiteral("formSparkline"));
        formRow->addWidget(spark, 0, Qt::AlignVCenter);
    }
    column->addWidget(form);

    // The projections: each value in the colour of its own category.
    auto *projections = new QLabel(box);
    projections->setObjectName(QStringLiteral("projections"));
    projections->setTextFormat(Qt::RichText);
    // The line's text comes whole from the catalogue; each value in its category's colour.
    auto value = [](double v) {
        // The label is rich text, so the value's text is escaped before it is wrapped in markup.
        return QStringLiteral("<span style=\"color:%1\">%2</span>")
            .arg(categoryColor(v).name(), projectionText(v).toHtmlEscaped());
    };
    // The order matters: the catalogue text is escaped first, then its spaces become non-breaking,
    // then the values go in. Replacing spaces after that would break the span tags, and escaping
    // last would show the tags as text. Both values go into one arg call, so a percent sign in the
    // first cannot be taken for the second's placeholder.
    projections->setText(tx(l10n::pmcProjections)
                             .toHtmlEscaped()
                             .replace(QLatin1Char(' '), QStringLiteral("&nbsp;"))
                             .arg(value(d.projectedForm7), value(d.projectedForm14)));
    QFont small = projections->font();
    small.setPixelSize(11);
    projections->setFont(small);
    setColor(projections, textColor(this, 0.7));
    column->addWidget(projections);

    // The line is left out when there is no peak above zero. At the peak, star and text are gold,
    // otherwise a faint text colour.
    const PeakFitnessLine peak = peakFitnessLine(d, m_clock.now());
    if (peak.shown) {
        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        auto *star = label(QStringLiteral("★"), 11, box);
        auto *line = label(peak.text, 11, box);
        line->setObjectName(QStringLiteral("peakFitness"));
        for (QLabel *l : {star, line})
            setColor(l, peak.atPeak ? QColor(0xFF, 0xC1, 0x07) : textColor(this, 0.5));
        row->addWidget(star);
        row->addWidget(line, 1);
        column->addLayout(row);
    }
    column->addStretch();
    setContent(box);
    Q_EMIT loaded();
}

PowerCurveDashboardPane::PowerCurveDashboardPane(
    PerformanceTileServices services, const Clock &clock, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_clock(clock)
{
    setObjectName(QStringLiteral("PowerCurveDashboardPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The curves' names and the sport's choices are made again in the new language.
    onUiLanguageChange(this, [this] { render(); });
    load();
}

// The same sport is not filtered out, so choosing it again loads afresh. An empty name leaves the
// choice to the loader.
void PowerCurveDashboardPane::reloadForSport(const QString &sport)
{
    m_sport = sport;
    load();
}

// The data is kept in watts, so a change of unit needs a new drawing but no new load.
void PowerCurveDashboardPane::setPerKg(bool perKg)
{
    if (perKg == m_perKg)
        return;
    m_perKg = perKg;
    render();
}

// Having neither data nor message is what marks the pane as loading, so both are cleared before
// render, which then shows the spinner.
void PowerCurveDashboardPane::load()
{
    m_data.reset();
    m_message.clear();
    render();
    const Clock *clock = &m_clock;
    // The background work gets copies of the stores and the sport, so changes to the pane's
    // members do not reach a load under way.
    runInBackground(
        this,
        [stores = m_services, clock, sport = m_sport] {
            return loadPowerCurvePaneData(stores, sport, *clock);
        },
        [this](Result<PowerCurvePaneData> result) {
            if (result.isFailure()) {
                // Logged and shown: a failed load would otherwise spin for ever.
                getLogger("dashboards")
                    .error(
                        QStringLiteral("Power curve pane failed to load"), result.error().message);
                m_message = kFailed;
            } else {
                m_data = result.value();
                // The loader may have resolved an empty sport, so the one it used is taken over
                // and the dropdown shows it as chosen.
                m_sport = m_data->sport;
                // Empty data is kept beside the message; render looks at the message first and so
                // shows the text instead of an empty chart.
                if (m_data->isEmpty())
                    m_message = kNoData;
            }
            render();
            Q_EMIT loaded();
        });
}

// Gives the series in a fixed order, all time, last 90 days and previous season, leaving out those
// without points. Colours go by this position: if the last 90 days are empty, the previous season
// keeps its green.
std::vector<PowerCurveChart::Series> PowerCurveDashboardPane::curves() const
{
    std::vector<PowerCurveChart::Series> out;
    if (!m_data)
        return out;
    const QColor primary = palette().color(QPalette::Highlight);
    const std::pair<QString, const PowerCurveSummary *> curves[3]
        = {{tx(l10n::pmcAllTime), &m_data->comparison.allTime},
            {tx(l10n::pmcLast90Days), &m_data->comparison.last90Days},
            {tx(l10n::pmcPreviousSeason), &m_data->comparison.previousYear}};
    const QColor colors[3] = {primary, QColor(0xFF, 0x98, 0x00), QColor(0x4C, 0xAF, 0x50)};
    for (int i = 0; i < 3; ++i) {
        if (curves[i].second->points.empty())
            continue;
        // The points are copied before sorting, so the loaded data keeps its order. Sorting by
        // duration makes a line through them run from left to right.
        auto points = curves[i].second->points;
        std::sort(points.begin(), points.end(),
            [](const auto &a, const auto &b) { return a.durationSeconds < b.durationSeconds; });
        out.push_back({curves[i].first, colors[i], std::move(points)});
    }
    return out;
}

// Searches the current content, so the result is null while the spinner or a message is shown. A
// later render replaces the chart, so the pointer should not be kept.
PowerCurveChart *PowerCurveDashboardPane::chart() const
{
    return m_content ? m_content->findChild<PowerCurveChart *>() : nullptr;
}

std::vector<PowerCurveDashboardPane::DrawnSeries> PowerCurveDashboardPane::drawnSeries() const
{
    std::vector<DrawnSeries> out;
    for (const PowerCurveChart::Series &curve : curves()) {
        DrawnSeries s {curve.label, curve.color, {}};
        // Reading m_data here is sound, because curves() returns nothing while there is no data.
        for (const PowerCurvePoint &p : curve.points)
            s.points.emplace_back(
                p.durationSeconds, powerCurveValue(p.avgPowerW, m_perKg, m_data->weightKg));
        out.push_back(std::move(s));
    }
    return out;
}

// Rebuilds the content from the state: no data and no message gives the spinner, a message gives
// its text, data alone gives the controls and chart. The old content is hidden at once because its
// deletion waits for the event loop.
void PowerCurveDashboardPane::render()
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    if (!m_data && m_message.isEmpty()) {
        m_content = spinner(this);
    } else if (!m_message.isEmpty()) {
        m_content = noDataView(m_message, this);
    } else {
        auto *box = new QWidget(this);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        auto *row = new QHBoxLayout;
        const std::vector<QString> sports {
            QStringLiteral("cycling"), QStringLiteral("running"), QStringLiteral("rowing")};
        auto *sport = new VelmoraDropdownButton<QString>(
            m_sport,
            [this](const QString &s) {
                // The reload is queued because it replaces the content that holds this dropdown;
                // the dropdown can finish handling the choice first. With the pane as context, the
                // queued call is dropped if the pane is destroyed before it runs.
                QMetaObject::invokeMethod(
                    this, [this, s] { reloadForSport(s); }, Qt::QueuedConnection);
            },
            sports, tx(l10n::pmcSport), box);
        sport->setObjectName(QStringLiteral("powerCurveSport"));
        sport->setItemLabel(powerCurveSportLabel);
        sport->setFieldWidth(140);
        row->addWidget(sport);
        row->addStretch();
        row->addWidget(segments(
            QStringLiteral("W"), QStringLiteral("W/kg"), m_perKg ? 1 : 0,
            [this](int i) {
                QMetaObject::invokeMethod(
                    this, [this, i] { setPerKg(i == 1); }, Qt::QueuedConnection);
            },
            box));
        column->addLayout(row);

        // The details view's chart: the same axis, labels and legend in the tile.
        auto *chart = new PowerCurveChart(curves(), m_perKg, m_data->weightKg, box);
        chart->setObjectName(QStringLiteral("powerCurveChart"));
        chart->setMinimumHeight(140);
        chart->setMaximumHeight(QWIDGETSIZE_MAX);
        column->addWidget(chart, 1);
        m_content = box;
    }
    layout()->addWidget(m_content);
}

PerformanceWidgetContent::PerformanceWidgetContent(
    PerformanceTileServices services, QWidget *parent, const Clock *clock)
    : QWidget(parent), m_services(std::move(services)), m_clock(clock ? *clock : Clock::system())
{
    setObjectName(QStringLiteral("PerformanceWidgetContent"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->addStretch();
    // Index 0 matches the initial m_power of false. The two buttons are kept so that setShowsPower
    // can also move the selection when it is called from code.
    row->addWidget(segments(
        tx(l10n::pmcLoad), tx(l10n::pmcPower), 0, [this](int i) { setShowsPower(i == 1); }, this,
        &m_load, &m_powerButton));
    column->addLayout(row);
    m_pane = new PmcWidgetContent(m_services, m_clock, this);
    column->addWidget(m_pane, 1);
}

void PerformanceWidgetContent::setShowsPower(bool power)
{
    // This also catches a click on the side already shown, which would otherwise discard its pane
    // and load again.
    if (power == m_power)
        return;
    m_power = power;
    (power ? m_powerButton : m_load)->setChecked(true);
    // The two panes are different classes, so one is cast to QWidget to give the conditional a
    // common type.
    QWidget *next = power
        ? static_cast<QWidget *>(new PowerCurveDashboardPane(m_services, m_clock, this))
        : new PmcWidgetContent(m_services, m_clock, this);
    // The new pane takes the old one's place in the layout. The old pane is still a child of this
    // widget, so it is hidden to keep it from being seen until its deferred deletion.
    delete layout()->replaceWidget(m_pane, next); // the old item is ours to free
    m_pane->hide();
    m_pane->deleteLater();
    m_pane = next;
}

} // namespace velmora

#include "moc_performance_widget_content.cpp"
