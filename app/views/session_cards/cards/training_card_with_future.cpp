/*
 * Shows one thing at a time: a busy bar, an error box, an empty-week text or a session card. The
 * constructor puts up the busy bar, fixes the date range and hands the read to a worker; the
 * result callback then picks one of the other three. Each change goes through showState, which
 * swaps the single content widget and announces the new state. The read runs once per widget, so a
 * session stored later does not appear in it.
 */
#include "views/session_cards/cards/training_card_with_future.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/chart_texts.h"
#include "core/foundation/l10n/texts/toast_texts.h"
#include "core/foundation/logger.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "views/session_cards/cards/training_session_card.h"
#include "views/session_cards/cards/training_session_card_rules.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {
constexpr int kBoxHeight = 100;

QWidget *box(QWidget *parent)
{
    auto *b = new QWidget(parent);
    b->setFixedHeight(kBoxHeight);
    return b;
}

} // namespace

TrainingCardWithFuture::TrainingCardWithFuture(SessionCardServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("TrainingCardWithFuture"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The card keeps its own height in a taller host.
    layout->addStretch(1);
    auto *waiting = box(this);
    waiting->setObjectName(QStringLiteral("training_card_loading"));
    auto *column = new QVBoxLayout(waiting);
    auto *bar = new QProgressBar(waiting);
    // Equal minimum and maximum put the bar in Qt's busy mode; the read reports no progress to
    // show.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(120, 4);
    column->addWidget(bar, 0, Qt::AlignCenter);
    showState(waiting, State::loading);

    // An empty clock falls back to local time, since calling an empty std::function throws.
    const auto range
        = session_card::recentRange(m_services.now ? m_services.now() : DateTime::nowLocal());
    // A copy, so the worker's function holds its own reader and range and does not touch the
    // widget's members.
    auto load = m_services.sessionsForRange;
    runInBackground(
        this,
        [load, range]() -> Result<std::vector<TrainingSession>> {
            // A missing reader counts as a failure, so the card ends in the failed box and not in
            // the empty-week text.
            if (!load)
                return Failure(QStringLiteral("No session store"), FailureKind::state);
            return load(range.start, range.end);
        },
        [this](Result<std::vector<TrainingSession>> sessions) {
            const AppTheme theme = appThemeOf(this);
            if (sessions.isFailure()) {
                getLogger("analytics")
                    .error(QStringLiteral("Failed to load the past week's training sessions"),
                        sessions.error().message);
                auto *failed = box(this);
                failed->setObjectName(QStringLiteral("training_card_failed"));
                auto *col = new QVBoxLayout(failed);
                col->addStretch(1);
                col->addWidget(new VelmoraGlyph(glyph::circleAlert, 24, theme.scheme.error, failed),
                    0, Qt::AlignCenter);
                col->addSpacing(4);
                // Set before showState, so a slot on stateChanged already finds stateText()
                // filled.
                m_text = tx(l10n::statusTrainingLoadFailed);
                auto *label = new QLabel(m_text, failed);
                label->setAlignment(Qt::AlignCenter);
                label->setWordWrap(true); // a small tile: whole words on more lines
                label->setStyleSheet(
                    QStringLiteral("background: transparent; font-size: %1px; color: %2;")
                        .arg(std::lround(theme.labelSmall.sizePt))
                        .arg(cssColor(theme.scheme.error)));
                col->addWidget(label);
                col->addStretch(1);
                showState(failed, State::failed);
                return;
            }
            const std::vector<TrainingSession> &list = sessions.value();
            const auto shown = session_card::latestStartIndex(list);
            // No index comes back only for an empty list, so past this branch the index is valid.
            if (!shown) {
                m_text = tx(l10n::statusNoTrainingPastWeek);
                auto *label = new QLabel(m_text, this);
                label->setObjectName(QStringLiteral("training_card_empty"));
                label->setAlignment(Qt::AlignCenter);
                // A small tile wraps it at its words rather than spilling past its edge.
                label->setWordWrap(true);
                label->setFixedHeight(kBoxHeight);
                showState(label, State::empty);
                return;
            }
            m_text.clear();
            // Refers into the result, which lives only as long as this callback; the button copies
            // the id and the card takes its session by value.
            const TrainingSession &session = list[*shown];
            auto open = m_services.openDetails;
            // Made without a parent here; the session card takes it over.
            auto *button = new VelmoraIconButton(
                glyph::externalLink,
                [open, id = session.id] {
                    if (open)
                        open(id);
                },
                tx(l10n::cardViewSession), 16);
            button->setObjectName(QStringLiteral("training_card_view"));
            showState(new TrainingSessionCard(session, button, this), State::loaded);
        });
}

// Deletes the old content at once, so a pointer from card() must not be kept across a state
// change. The first call finds m_current null and deletes nothing; it comes from the constructor,
// before a host can connect, so a host learns of loading from state() and not from the signal.
void TrainingCardWithFuture::showState(QWidget *content, State state)
{
    delete m_current;
    m_current = content;
    // Index 0 keeps the content above the constructor's stretch, which takes the spare height.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, content);
    if (isVisible())
        content->show();
    // Stored before the signal, so slots that call state() read the new value.
    m_state = state;
    Q_EMIT stateChanged(state);
}

TrainingSessionCard *TrainingCardWithFuture::card() const
{
    // Null in every state but loaded: the other contents are a plain QWidget or a QLabel, so the
    // cast fails.
    return qobject_cast<TrainingSessionCard *>(m_current);
}

} // namespace velmora

#include "moc_training_card_with_future.cpp"
