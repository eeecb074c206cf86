#include "views/sleep/screens/details/sleep_details.h"

#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/sleep_details_texts.h"
#include "kit/ui_kit/utils/filled_line.h"

#include "core/foundation/common/run_in_background.h"
#include "features/sleep/data/queries/sleep_lookups.h"
#include "kit/query_pickers/data_display/display_controls.h"
#include "kit/query_pickers/datetime/date_format_helper.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/utils/painted_text_item.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "models/widget_models/value_formatting.h"
#include "stores/database/velmora_database.h"
#include "views/sleep/providers/sleep_charts_controller.h"
#include "views/sleep/widgets/sleep_chart_style.h"
#include "views/sleep/widgets/sleep_hypnogram_chart.h"
#include "views/sleep/widgets/sleep_metric_statistics_table.h"
#include "views/sleep/widgets/sleep_multi_type_chart.h"
#include "views/sleep/widgets/sleep_view_rules.h"
#include "views/sleep/widgets/sleep_wrap_layout.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The page's title and headings are painted lines and its dividers paint their own fill: a
// sheet of their own restyled each of them in the page's build.
QWidget *heading(const QString &text, QWidget *parent)
{
    auto *label = new PaintedTextLine(text, 14, QFont::Normal, parent);
    label->setObjectName(QStringLiteral("sleep_section_heading"));
    label->item()->setLetterSpacing(0.5);
    label->setAccessibleName(text);
    return label;
}

QFrame *divider(const SleepChartStyle &style, QWidget *parent)
{
    auto *line = new FilledLine(style.divider, parent);
    line->setObjectName(QStringLiteral("sleep_divider"));
    line->setFixedHeight(1);
    return line;
}

/// A fixed-height place a chart is built into in a later turn, so the page keeps its height and
/// nothing already shown moves or repaints when the chart lands.
QWidget *chartPlace(int height, QWidget *parent)
{
    auto *place = new QWidget(parent);
    place->setFixedHeight(height);
    auto *layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    return place;
}

QString pretty(std::optional<int64_t> seconds)
{
    return prettyFormat(Duration::seconds(seconds.value_or(0)));
}

} // namespace

SleepDetails::SleepDetails(
    Sleep sleep, std::shared_ptr<SleepChartsController> charts, QWidget *parent)
    : QWidget(parent), m_sleep(std::move(sleep)), m_charts(std::move(charts))
{
    setObjectName(QStringLiteral("sleep_details"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);
    m_scroll->viewport()->installEventFilter(this);
    build();
    // The page's parts take the look's colours when they are made: a switch of the look makes
    // them again, where the reader was.
    onLookChange(
        this,
        [this] {
            const int at = m_scroll->verticalScrollBar()->value();
            build();
            m_scroll->widget()->adjustSize();
            m_scroll->verticalScrollBar()->setValue(at);
        },
        true);
}

void SleepDetails::build()
{
    // The page of an earlier look goes first, with its charts and their places on the bus.
    delete m_scroll->takeWidget();
    m_laterParts->clear();
    m_hypnogram = nullptr;
    m_statistics = nullptr;
    m_sampleCharts.clear();
    m_headings.clear();
    m_metrics.clear();
    const SleepChartStyle style = sleepChartStyleFor(this);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("sleep_details_page"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    if (!m_sleep.hypnogram.empty()) {
        m_hypnogram = new SleepHypnogramChart(
            m_sleep, QStringLiteral("sleep_hypnogram") + m_sleep.id, m_charts, page);
        m_hypnogram->setFixedHeight(kHeaderHeight);
        column->addWidget(m_hypnogram);
    }
    m_centre = new QHBoxLayout;
    m_centre->setContentsMargins(32, 32, 32, 32);
    m_content = new QWidget(page);
    m_content->setObjectName(QStringLiteral("sleep_details_content"));
    m_centre->addWidget(m_content);
    column->addLayout(m_centre);
    column->addStretch(1);
    auto *body = new QVBoxLayout(m_content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    auto addMetric = [this](QLayout *row, const QString &label, const QString &value) {
        row->addWidget(new CompactLabeledData(label, value, std::nullopt, m_content));
        m_metrics << label + QLatin1Char('=') + value;
    };
    auto *first = new QWidget(m_content);
    auto *firstRow = new SleepWrapLayout(first, 24, 8);
    m_title = mapSleepType(m_sleep.type);
    auto *title = new PaintedTextLine(m_title, 24, QFont::Bold, first);
    title->setObjectName(QStringLiteral("sleep_details_title"));
    title->setAccessibleName(m_title);
    firstRow->addWidget(title);
    addMetric(firstRow, tx(l10n::sdDate), DateFormatHelper::formatDate(this, m_sleep.date));
    if (m_sleep.device)
        addMetric(firstRow, tx(l10n::sdDevice), m_sleep.device->product);
    addMetric(firstRow, tx(l10n::sdProvider), m_sleep.providerLabel());
    addMetric(firstRow, tx(l10n::sdDuration), prettyFormat(Duration::seconds(m_sleep.duration)));
    body->addWidget(first);
    body->addSpacing(12);

    auto *second = new QWidget(m_content);
    auto *secondRow = new SleepWrapLayout(second, 24, 24);
    addMetric(secondRow, tx(l10n::sdDeepSleep), pretty(m_sleep.deepSleepDuration));
    addMetric(secondRow, tx(l10n::sdRemSleep), pretty(m_sleep.remDuration));
    addMetric(secondRow, tx(l10n::sdLightSleep), pretty(m_sleep.lightSleepDuration));
    if (m_sleep.awakeDuration && *m_sleep.awakeDuration > 0)
        addMetric(secondRow, tx(l10n::sdAwakeTime), pretty(m_sleep.awakeDuration));
    if (m_sleep.sleepScore)
        addMetric(secondRow, tx(l10n::sdSleepScore), QString::number(*m_sleep.sleepScore));
    if (m_sleep.readinessScore)
        addMetric(secondRow, tx(l10n::sdReadiness), QString::number(*m_sleep.readinessScore));
    body->addWidget(second);
    body->addSpacing(32);

    if (hasStatistics(m_sleep)) {
        body->addWidget(heading(tx(l10n::sdStatistics), m_content));
        m_headings << tx(l10n::sdStatistics);
        body->addSpacing(16);
        m_statistics = new SleepMetricStatisticsTable(m_sleep, m_content);
        body->addWidget(m_statistics);
        body->addSpacing(48);
    }
    body->addWidget(divider(style, m_content));
    body->addSpacing(48);

    struct Section
    {
        const LocalizedText &heading;
        const char *prefix;
        const char *key;
        bool present;
    };
    const Section sections[] = {
        {l10n::sdHeartRateHeading, "hr_chart", "hr", !m_sleep.hrSamples.empty()},
        {l10n::sdHrvHeading, "hrv_chart", "hrv", !m_sleep.hrvSamples.empty()},
        {l10n::sdBreathingHeading, "breathing_chart", "breathing",
            !m_sleep.breathingSamples.empty()},
    };
    for (const Section &s : sections) {
        if (!s.present)
            continue;
        body->addWidget(heading(tx(s.heading), m_content));
        m_headings << tx(s.heading);
        body->addSpacing(16);
        // The sample charts, below the first screen, are built in turns of their own (see
        // PartsByTurn): built with the page, they held the interface for 30-80 ms.
        QWidget *place = chartPlace(360, m_content);
        body->addWidget(place);
        m_laterParts->add([this, place, s] {
            auto *chart
                = new SleepMultiTypeChart(m_sleep, QString::fromLatin1(s.prefix) + m_sleep.id,
                    m_charts, {QString::fromLatin1(s.key)}, place);
            chart->setFixedHeight(360);
            place->layout()->addWidget(chart);
            // Shown now, not a turn later as a layout shows a widget added to a shown parent.
            chart->show();
            m_sampleCharts.push_back(chart);
        });
        body->addSpacing(48);
        body->addWidget(divider(style, m_content));
        body->addSpacing(48);
    }
    m_scroll->setWidget(page);
    followWidthClass();
    m_laterParts->next();
}

bool SleepDetails::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        followWidthClass();
    return QWidget::eventFilter(watched, event);
}

QString SleepDetails::titleText() const
{
    return m_title;
}

void SleepDetails::followWidthClass()
{
    // Centred and at most 900 wide from the shell's width class up; the whole width below it.
    const int available = m_scroll->viewport()->width() - 64;
    const int side = isShellMobileSize(this) ? 0 : std::max(0, (available - kContentMaxWidth) / 2);
    m_centre->setContentsMargins(32 + side, 32, 32 + side, 32);
}

void SleepDetails::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    followWidthClass();
}

void SleepDetails::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followWidthClass();
}

// ---- Looked up by id ----

SleepDetailsViewWithQuery::SleepDetailsViewWithQuery(QString sleepId,
    std::optional<QString> integration, std::shared_ptr<VelmoraDatabase> database,
    std::shared_ptr<SleepChartsController> charts, QWidget *parent)
    : QWidget(parent), m_sleepId(std::move(sleepId)), m_integration(std::move(integration)),
      m_database(std::move(database)), m_charts(std::move(charts))
{
    setObjectName(QStringLiteral("sleep_details_query"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    start();
}

void SleepDetailsViewWithQuery::showState(QWidget *content, State state)
{
    delete m_current;
    m_current = content;
    layout()->addWidget(content);
    // Shown now, or with the view: a page built hidden would otherwise stay hidden.
    content->show();
    m_state = state;
    Q_EMIT stateChanged(state);
}

void SleepDetailsViewWithQuery::start()
{
    m_turns->clear();
    delete m_built;
    m_built = nullptr;
    auto *loading = new QWidget(this);
    auto *column = new QVBoxLayout(loading);
    auto *icon = new VelmoraIconSvgAnimated(VelmoraSvgVariant::sleep, loading);
    icon->setFixedSize(80, 80);
    column->addWidget(icon, 0, Qt::AlignCenter);
    showState(loading, State::loading);
    auto db = m_database;
    runInBackground(
        this,
        [db, id = m_sleepId, integration = m_integration]() -> Result<std::optional<Sleep>> {
            if (!db)
                return Failure(
                    QStringLiteral("The database is not registered"), FailureKind::state);
            return getSleepById(*db, id, integration);
        },
        [this](Result<std::optional<Sleep>> result) {
            const SleepChartStyle style = sleepChartStyleFor(this);
            auto centred = [this](QVBoxLayout *&column) {
                auto *box = new QWidget(this);
                column = new QVBoxLayout(box);
                column->setSpacing(0);
                column->addStretch(1);
                return box;
            };
            auto text = [](const QString &t, QWidget *parent, const QString &css = {}) {
                auto *label = new QLabel(t, parent);
                label->setObjectName(QStringLiteral("sleep_state_text"));
                label->setAlignment(Qt::AlignCenter);
                label->setWordWrap(true);
                label->setStyleSheet(css);
                return label;
            };
            QVBoxLayout *column = nullptr;
            if (result.isFailure()) {
                QWidget *box = centred(column);
                column->addWidget(
                    new VelmoraGlyph(glyph::circleAlert, 48, style.error, box), 0, Qt::AlignCenter);
                column->addSpacing(16);
                column->addWidget(text(tx(l10n::sdLoadError), box,
                    QStringLiteral("font-size: 16px; font-weight: 600;")));
                column->addSpacing(8);
                column->addWidget(text(result.error().message, box));
                column->addSpacing(16);
                auto *retryButton = new VelmoraButton(
                    tx(l10n::commonRetry),
                    [this] {
                        QMetaObject::invokeMethod(
                            this, [this] { retry(); }, Qt::QueuedConnection);
                    },
                    box);
                column->addWidget(retryButton, 0, Qt::AlignCenter);
                column->addStretch(1);
                showState(box, State::failed);
                return;
            }
            if (!result.value()) {
                QWidget *box = centred(column);
                QColor dim = style.text;
                dim.setAlphaF(0.6f);
                column->addWidget(
                    new VelmoraGlyph(glyph::searchX, 48, dim, box), 0, Qt::AlignCenter);
                column->addSpacing(16);
                column->addWidget(text(tx(l10n::sdNotFound), box,
                    QStringLiteral("font-size: 16px; font-weight: 600;")));
                column->addSpacing(8);
                column->addWidget(text(tx(l10n::sdNotFoundText).arg(m_sleepId), box));
                column->addStretch(1);
                showState(box, State::notFound);
                return;
            }
            // The page is built in a turn of its own and shown in the next: the night often lands
            // in the pass that paints the window's first frame, and building the page (its
            // widgets polished) and laying it out and painting it were each most of a frame.
            auto night = std::make_shared<Sleep>(std::move(*result.value()));
            m_turns->add([this, night] {
                m_built = new SleepDetails(std::move(*night), m_charts, this);
                m_built->hide();
            });
            m_turns->add([this] { showBuiltPage(); });
            m_turns->next();
        });
}

void SleepDetailsViewWithQuery::showBuiltPage()
{
    if (m_built) {
        SleepDetails *page = m_built;
        m_built = nullptr;
        showState(page, State::loaded);
    }
}

void SleepDetailsViewWithQuery::retry()
{
    start();
}

QStringList SleepDetailsViewWithQuery::stateTexts() const
{
    QStringList texts;
    if (m_current)
        for (QLabel *label : m_current->findChildren<QLabel *>(QStringLiteral("sleep_state_text")))
            texts << label->text();
    return texts;
}

SleepDetails *SleepDetailsViewWithQuery::details() const
{
    return qobject_cast<SleepDetails *>(m_current);
}

} // namespace velmora

#include "moc_sleep_details.cpp"
