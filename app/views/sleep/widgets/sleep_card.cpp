/*
 * Shows one night of sleep as a card whose figures stand beside averages read from the database,
 * and a wrapper that looks up a night and swaps its content as the lookup ends. Both widgets
 * follow the same path: the constructor puts up a waiting view, hands a database query to
 * runInBackground, and the result callback replaces that view. The wrapper creates a card once a
 * night is found, and the card then runs its own query for the averages. Each result is announced
 * through stateChanged after the new content is in place, so a listener can read the finished
 * widget.
 */
#include "views/sleep/widgets/sleep_card.h"

#include "core/foundation/l10n/texts/chart_texts.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/l10n/texts/toast_texts.h"
#include "features/sleep/data/queries/sleep_lookups.h"
#include "kit/query_pickers/data_display/display_controls.h"
#include "kit/query_pickers/datetime/date_format_helper.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "stores/database/velmora_database.h"
#include "views/sleep/providers/sleep_charts_controller.h"
#include "views/sleep/widgets/full_screen_sleep.h"
#include "views/sleep/widgets/sleep_chart_style.h"
#include "views/sleep/widgets/sleep_view_rules.h"
#include "views/sleep/widgets/sleep_wrap_layout.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace velmora {

namespace {

QLabel *plain(const QString &text, QWidget *parent, const QString &css = {})
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(css);
    return label;
}

} // namespace

// The header row needs only the night itself and is built once. The averages line below it is
// built here as a placeholder and rebuilt when the query ends. Both parameters are moved from, so
// the body must read m_sleep and m_services.
SleepCard::SleepCard(Sleep sleep, SleepViewServices services, QWidget *parent)
    : QWidget(parent), m_sleep(std::move(sleep)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("sleep_card"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(8);

    auto *first = new QWidget(this);
    auto *row = new SleepWrapLayout(first, 12, 6);
    row->addWidget(new VelmoraGlyph(glyph::moon, 20, std::nullopt, first));
    // The header texts are kept in m_header and the labels are filled from it by index, so the
    // order here must match the three labels below.
    m_header << DateFormatHelper::formatDate(this, m_sleep.date)
             << sleepCardDuration(m_sleep.duration) << m_sleep.providerLabel();
    row->addWidget(plain(m_header[0], first, QStringLiteral("font-size: 20px; font-weight: 600;")));
    row->addWidget(plain(m_header[1], first, QStringLiteral("font-size: 14px; padding-top: 4px;")));
    row->addWidget(plain(m_header[2], first, QStringLiteral("font-size: 14px; padding-top: 4px;")));
    auto *open = new VelmoraIconButton(
        glyph::externalLink, [this] { openFullScreen(); }, QString(), 16, first);
    open->setObjectName(QStringLiteral("sleep_card_open"));
    row->addWidget(open);
    m_column->addWidget(first);

    showAverages(std::nullopt);
    // The work captures its own copy of the database handle and not the widget, so the query
    // touches no widget state.
    auto db = m_services.database;
    runInBackground(
        this,
        [db]() -> Result<ValueMap> {
            // Without a database the query ends as an ordinary failure, so the card shows its
            // error text and does not stay in the loading state.
            if (!db)
                return Failure(
                    QStringLiteral("The database is not registered"), FailureKind::state);
            return getAverageForSleepFields(*db, kAverageKeys);
        },
        [this](Result<ValueMap> averages) {
            if (averages.isFailure()) {
                // The state has to be set before showAverages, which picks between the error and
                // the loading text by reading m_state.
                m_state = State::failed;
                showAverages(std::nullopt);
            } else {
                m_state = State::loaded;
                showAverages(averages.value());
            }
            Q_EMIT stateChanged(m_state);
        });
}

// Replaces the whole averages line. Without averages it shows one text, the error if m_state is
// failed and the loading text otherwise. With them it builds one cell per figure. m_averages is
// refilled alongside and mirrors what is on screen.
void SleepCard::showAverages(const std::optional<ValueMap> &averages)
{
    // Deleting the old line also removes it from m_column and destroys its child cells, so lines
    // don't pile up over repeated calls.
    delete m_line;
    m_averages.clear();
    if (!averages) {
        const QString text
            = m_state == State::failed ? tx(l10n::statusErrorLoadingData) : tx(l10n::pdLoading);
        m_averages << text;
        m_line = plain(text, this);
        m_column->addWidget(m_line);
        // A child created after its parent is on screen starts hidden, so it is shown explicitly.
        // Before the card's first show this is skipped, as the parent's show brings its children
        // up.
        if (isVisible())
            m_line->show();
        return;
    }
    m_line = new QWidget(this);
    auto *row = new SleepWrapLayout(m_line, 0, 8);
    // Builds one cell: the night's value with its label, and the average found under key. It
    // dereferences averages, so it may only be used past the early return above.
    auto add = [&](const QString &label, const QString &value, const QString &key) {
        const QString average = sleepCardNumber(averages->value(key).toDouble());
        auto *padded = new QWidget(m_line);
        auto *box = new QHBoxLayout(padded);
        box->setContentsMargins(16, 0, 16, 0);
        auto *data = new LabeledData(label, value, average, DataOrientation::vertical, padded);
        // The kit's value label takes the width it is given: give it room for its text.
        const int valueWidth
            = QFontMetrics(pixelFont(16, QFont::DemiBold)).horizontalAdvance(value);
        const int labelWidth = QFontMetrics(pixelFont(11)).horizontalAdvance(label);
        const int averageWidth = QFontMetrics(pixelFont(12)).horizontalAdvance(average);
        // The wider of value and label, plus the average, plus 34 pixels of fixed allowance. With
        // a value of 30, a label of 50 and an average of 20 the minimum is 50 + 20 + 34 = 104. The
        // font sizes measured above have to match those the kit draws with, or text may be cut.
        data->setMinimumWidth(std::max(valueWidth, labelWidth) + averageWidth + 8 + 8 + 12 + 6);
        box->addWidget(data);
        row->addWidget(padded);
        // A label "HR" with value "58" and average "61" is recorded as "HR=58|61".
        m_averages << label + QLatin1Char('=') + value + QLatin1Char('|') + average;
    };
    add(tx(l10n::sleepCardHr), sleepCardNumber(double(m_sleep.hrAvg)),
        QStringLiteral("hr_average"));
    add(tx(l10n::sleepCardHrv), sleepCardNumber(double(m_sleep.hrvAvg)),
        QStringLiteral("hrv_average"));
    // Breathing and score are optional for a night. If one is absent its cell is left out, even
    // when an average for it was loaded.
    if (m_sleep.breathingAvg)
        add(tx(l10n::sleepCardBreathing), sleepCardNumber(*m_sleep.breathingAvg),
            QStringLiteral("breathing_average"));
    if (m_sleep.sleepScore)
        add(tx(l10n::sleepCardScore), QString::number(*m_sleep.sleepScore),
            QStringLiteral("sleep_score"));
    m_column->addWidget(m_line);
    if (isVisible())
        m_line->show();
}

// Each call makes a new page with its own controller. The page is created without a parent, so it
// is handed to pushPage or, when no such callback is set, deleted here to avoid a leak.
void SleepCard::openFullScreen()
{
    auto *page = new FullScreenSleep(
        m_sleep, std::make_shared<FullScreenSleepController>(m_services.loaders), m_services);
    if (m_services.pushPage)
        m_services.pushPage(this, page);
    else
        delete page;
}

// ---- Last night ----

SleepCardWithFuture::SleepCardWithFuture(SleepViewServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("sleep_card_with_future"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *waiting = new QWidget(this);
    waiting->setFixedHeight(100);
    auto *column = new QVBoxLayout(waiting);
    auto *bar = new QProgressBar(waiting);
    // An equal minimum and maximum of 0 turns the bar into a busy indicator without a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(120, 4);
    column->addWidget(bar, 0, Qt::AlignCenter);
    showState(waiting, State::loading);

    auto db = m_services.database;
    // The time is read once, before the work starts, so the night looked up doesn't depend on when
    // the query gets to run. A clock supplied in the services takes precedence over the local
    // time.
    const DateTime now = m_services.now ? m_services.now() : DateTime::nowLocal();
    runInBackground(
        this,
        [db, now]() -> Result<std::vector<Sleep>> {
            if (!db)
                return Failure(
                    QStringLiteral("The database is not registered"), FailureKind::state);
            return getSleepForDate(*db, now);
        },
        [this](Result<std::vector<Sleep>> nights) {
            // From here there are three outcomes: failure, no nights, or a card. The first two
            // return early, which guarantees that front() below is called on a non-empty list.
            // m_text is set before showState in each, so it is current when the signal goes out.
            const SleepChartStyle style = sleepChartStyleFor(this);
            if (nights.isFailure()) {
                auto *box = new QWidget(this);
                box->setFixedHeight(100);
                auto *column = new QVBoxLayout(box);
                column->addStretch(1);
                column->addWidget(
                    new VelmoraGlyph(glyph::circleAlert, 24, style.error, box), 0, Qt::AlignCenter);
                column->addSpacing(4);
                m_text = tx(l10n::statusSleepLoadFailed);
                // HexArgb writes the colour as #AARRGGBB, which keeps its alpha in the style
                // sheet.
                auto *label = plain(m_text, box,
                    QStringLiteral("font-size: 11px; color: %1;")
                        .arg(style.error.name(QColor::HexArgb)));
                label->setAlignment(Qt::AlignCenter);
                column->addWidget(label);
                column->addStretch(1);
                showState(box, State::failed);
                return;
            }
            if (nights.value().empty()) {
                m_text = tx(l10n::statusNoSleepLastNight);
                auto *label = plain(m_text, this);
                label->setAlignment(Qt::AlignCenter);
                // Same height as the waiting and failure boxes, so switching between these views
                // doesn't move the surrounding layout.
                label->setFixedHeight(100);
                showState(label, State::empty);
                return;
            }
            m_text.clear();
            // Only the first night returned gets a card; further ones are ignored.
            showState(new SleepCard(nights.value().front(), m_services, this), State::loaded);
        });
}

// Takes over content as the single child in the layout and destroys the previous one. content must
// be a new widget: passing the current one would delete it before it is added again.
void SleepCardWithFuture::showState(QWidget *content, State state)
{
    delete m_current;
    m_current = content;
    layout()->addWidget(content);
    if (isVisible())
        content->show();
    m_state = state;
    Q_EMIT stateChanged(state);
}

// Null while the waiting, failure or empty view is up, since the cast only succeeds for a
// SleepCard. The wrapper keeps ownership, and the pointer is valid only until the next showState.
SleepCard *SleepCardWithFuture::card() const
{
    return qobject_cast<SleepCard *>(m_current);
}

} // namespace velmora

#include "moc_sleep_card.cpp"
