/*
 * Runs the flow that finds sessions similar to a given one and puts tags on those the user ticks.
 * The entry function opens a page sheet or a dialog, whose body searches in the background and
 * then swaps its loading view for an error or the content. The content owns the chosen tags and
 * the ticked sessions; the dropdown, hint, footer and button are derived from them in refresh.
 * Assigning turns both lists into rows and writes them in the background. Success closes the flow
 * with true, while a failed write leaves it open with the selection intact.
 */
#include "views/tags/similar_sessions_flow.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/write_lanes.h"
#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/l10n/texts/similar_sessions_texts.h"
#include "core/foundation/logger.h"
#include "features/tag_store/data/abstract_tag.h"
#include "features/training_queries/queries/get_similar_sessions_based_on_route.h"
#include "features/training_queries/queries/session_route_positions.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/card/velmora_card.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/crumb_trail_map/crumb_trail_map.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/tags/tag_chip_squared.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "models/widget_models/value_formatting.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "views/tags/tag_view_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Outer size of the dialog; the content box is built 48 px smaller in both directions.
constexpr int kFlowWidthPx = 550;
constexpr int kFlowHeightPx = 520;
// The route previews are small: a few hundred points draw the shape.
constexpr int kPreviewPoints = 200;

QString localized(const LocalizedText &text)
{
    return AppLocalizations::current().text(text);
}

// Joins the positions of the session's segments into one trail, in segment order. Samples without
// a position are skipped, so a gap in the recording becomes a straight step between its
// neighbours.
std::vector<CrumbTrailLocation> ownPositions(const TrainingSession &session)
{
    std::vector<CrumbTrailLocation> out;
    for (const TrainingSubSession &segment : session.sessions)
        for (const auto &[time, position] : segment.positionSamples())
            if (position)
                out.push_back({position->latitude, position->longitude, time.secondsSinceEpoch()});
    return out;
}

QColor badgeColorOf(SimilarityTone tone, const AppTheme &theme)
{
    switch (tone) {
    case SimilarityTone::green:
        return QColor::fromRgba(0xFF4CAF50);
    case SimilarityTone::orange:
        return QColor::fromRgba(0xFFFF9800);
    case SimilarityTone::primary:
        break;
    }
    return theme.scheme.primary;
}

/// The page sheet is dark in both themes: texts drawn straight on it take the dark theme; the
/// kit's cards keep their own.
AppTheme sheetTheme(const QWidget *widget)
{
    // The sheet is recognised by object name while walking up from the widget itself. The dark
    // container must therefore carry its name, and be the parent, before the widgets that ask for
    // their theme are constructed.
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w->objectName() == QStringLiteral("similar_sessions_sheet"))
            return velmoraThemeDark();
    return appThemeOf(widget);
}

// The same rule as the dropdown's item label, so a type reads the same before and after it is
// chosen.
QString chipLabel(const TagModel &tag)
{
    return tag.customName.value_or(tag.tagTypeCode);
}

} // namespace

// Called on a background thread by SimilarSessionsQueryBody, so it touches no widget and reports
// problems through its result. A failed search fails the whole load, whereas a failed route read
// costs just the previews.
Result<SimilarSessionsData> loadSimilarSessions(
    const TagScreenServices &services, const QString &sessionId)
{
    if (!services.database)
        return Failure(QStringLiteral("The database is not open"));
    auto found = getSimilarSessions(*services.database, services.samples.get(), sessionId);
    if (found.isFailure())
        return found.error();
    SimilarSessionsData data;
    data.result = std::move(found.value());
    QStringList withoutSamples;
    // Routes come from two places. Sessions that carry position samples are converted here, and
    // the ids of the others are collected so that the sample store is asked once for the whole
    // group instead of once per session.
    for (const TrainingSessionWithTags &s : data.result.sessions) {
        if (s.trainingSession.hasPositionSamples())
            data.routes[s.trainingSession.id] = ownPositions(s.trainingSession);
        else
            withoutSamples << s.trainingSession.id;
    }
    if (!withoutSamples.isEmpty() && services.samples && services.samples->isInitialized()) {
        auto routes = readSampledRoutePositions(*services.samples, withoutSamples, kPreviewPoints);
        if (routes.isFailure()) {
            // Previews are a nicety: the sessions are still listed.
            getLogger("tags").warning(QStringLiteral("Route previews of similar sessions not read"),
                routes.error().message);
        } else {
            for (const auto &[id, route] : routes.value()) {
                // These ids were left out of the map above, so the lookup creates an empty list
                // and the points are appended to it. A session that gets no points here is still
                // shown, as a row without a preview.
                auto &points = data.routes[id];
                for (const auto &[time, position] : route.positions)
                    points.push_back(
                        {position.latitude, position.longitude, time.secondsSinceEpoch()});
            }
        }
    }
    return data;
}

SimilarSessionRow::SimilarSessionRow(const TrainingSessionWithTags &session,
    std::optional<double> score, const std::vector<CrumbTrailLocation> &route, bool selected,
    std::function<void()> onToggle, QWidget *parent)
    : QWidget(parent), m_session(session), m_selected(selected), m_onToggle(std::move(onToggle))
{
    setObjectName(QStringLiteral("similar_session_row"));
    setCursor(Qt::PointingHandCursor);
    // The row's texts lie on a card, so they follow the card's theme and not sheetTheme, even
    // inside the dark sheet.
    const AppTheme theme = appThemeOf(parent ? parent : this);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The checkbox's new value is ignored on purpose: the callback asks the owner to toggle, and
    // the owner answers through setSelected. A click on the box and a click on the row thus take
    // the same path.
    m_check = new VelmoraCheckbox(
        selected,
        [this](bool) {
            if (m_onToggle)
                m_onToggle();
        },
        {}, content);
    m_check->setObjectName(QStringLiteral("similar_session_check"));
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    // The route is copied into shared storage for the map. The caller may pass a temporary empty
    // list or an entry of its own map, so the preview must not keep a reference to it.
    if (!route.empty()) {
        auto *preview
            = new CrumbTrailMap(std::make_shared<const std::vector<CrumbTrailLocation>>(route),
                theme.scheme.primary, 1.5, content);
        preview->setObjectName(QStringLiteral("similar_session_route"));
        preview->setFixedSize(80, 60);
        row->addWidget(preview, 0, Qt::AlignVCenter);
        m_hasRoute = true;
    }
    const TrainingSession &s = session.trainingSession;
    auto *info = new QVBoxLayout;
    info->setSpacing(2);
    info->addWidget(tagStyledLabel(
        similarSessionTypeLabel(s.type).value_or(localized(l10n::similarSessionsUnknownSession)),
        theme.titleSmall, theme.scheme.onSurface, content, QStringLiteral("similar_session_type")));
    info->addWidget(tagStyledLabel(
        formatDate(s.startTime.toLocal(), shownDatePattern({}) + QStringLiteral(" HH:mm")),
        theme.bodySmall, theme.iconColor, content, QStringLiteral("similar_session_start")));
    info->addWidget(tagStyledLabel(similarSessionMetricsLine(s), theme.bodySmall, theme.iconColor,
        content, QStringLiteral("similar_session_metrics")));
    row->addLayout(info, 1);
    // A session without a score still gets a badge; similarityBadge decides what stands for the
    // absent number.
    const SimilarityBadge badge = similarityBadge(score);
    m_badgeColor = badgeColorOf(badge.tone, theme);
    m_badge = new QLabel(percentText(QString::number(badge.percent)), content);
    m_badge->setObjectName(QStringLiteral("similar_session_badge"));
    QColor tint = m_badgeColor;
    // The badge's background is its own text colour at 15% opacity, so one tone sets both.
    tint.setAlphaF(0.15);
    m_badge->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 3px 8px;"
                       " font-weight: 600;")
            .arg(cssColor(m_badgeColor), cssColor(tint)));
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    auto *card = new VelmoraCard(content, this);
    card->setPadding(10);
    card->setSelected(selected);
    m_card = card;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
}

void SimilarSessionRow::setSelected(bool selected)
{
    m_selected = selected;
    // This writes the owner's decision into the checkbox. Blocking its Qt signals keeps the update
    // from being announced as if the user had clicked again.
    QSignalBlocker block(m_check);
    m_check->setValue(selected);
    // The cast holds because the constructor stores a VelmoraCard in m_card and nothing here
    // replaces it.
    static_cast<VelmoraCard *>(m_card)->setSelected(selected);
}

// Counts as a click when the left button is released inside the row. Pressing on a row and
// dragging off it before letting go leaves the selection alone.
void SimilarSessionRow::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onToggle)
        m_onToggle();
}

// Builds the whole layout first and reads the tag types afterwards, so the sessions are visible
// while the dropdown is still empty. With scrollsItself the list gets its own scroll area; without
// it the list is laid out at full height.
SimilarSessionsContent::SimilarSessionsContent(TagScreenServices services, SimilarSessionsData data,
    std::vector<TagModel> preselected, bool scrollsItself, QWidget *toastContext,
    std::function<void(bool)> close, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_data(std::move(data)),
      m_preselected(std::move(preselected)), m_toastContext(toastContext),
      m_close(std::move(close)), m_tagRequests(new QObject(this))
{
    setObjectName(QStringLiteral("similar_sessions_content"));
    const AppTheme theme = sheetTheme(parent ? parent : this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Tag selector.
    auto *selector = new QHBoxLayout;
    selector->setSpacing(8);
    m_dropdown = new VelmoraDropdownButton<AbstractTagModel>(
        std::nullopt, [this](const AbstractTagModel &type) { addTag(type); }, {},
        localized(l10n::similarSessionsSelectTags), this);
    m_dropdown->setObjectName(QStringLiteral("similar_sessions_dropdown"));
    m_dropdown->setItemLabel(
        [](const AbstractTagModel &t) { return t.customName.value_or(t.tagTypeCode); });
    m_dropdown->setFieldWidth(180);
    selector->addWidget(m_dropdown, 0, Qt::AlignTop);
    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("similar_sessions_chips"));
    auto *chips = new QHBoxLayout(m_chips);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(6);
    selector->addWidget(m_chips, 1);
    column->addLayout(selector);
    m_hint = tagStyledLabel(
        {}, theme.bodySmall, theme.iconColor, this, QStringLiteral("similar_sessions_hint"));
    column->addWidget(m_hint);
    column->addWidget(tagDivider(this));

    // Sessions.
    if (m_data.result.sessions.empty()) {
        auto *empty = new QWidget(this);
        empty->setObjectName(QStringLiteral("similar_sessions_empty"));
        auto *emptyColumn = new QVBoxLayout(empty);
        auto *icon = new VelmoraIconSvg(VelmoraSvgVariant::bike, empty);
        icon->setFixedSize(72, 72);
        emptyColumn->addStretch(1);
        emptyColumn->addWidget(icon, 0, Qt::AlignHCenter);
        QLabel *text = tagStyledLabel(localized(l10n::similarSessionsNone), theme.bodyMedium,
            theme.iconColor, empty, QStringLiteral("similar_sessions_empty_text"));
        text->setAlignment(Qt::AlignCenter);
        emptyColumn->addWidget(text);
        emptyColumn->addStretch(1);
        column->addWidget(empty, 1);
    } else {
        auto *list = new QWidget(this);
        list->setObjectName(QStringLiteral("similar_sessions_list"));
        auto *listColumn = new QVBoxLayout(list);
        // The 6 px on the right keep the cards off the scroll bar, which exists just in the
        // self-scrolling form.
        listColumn->setContentsMargins(0, 0, scrollsItself ? 6 : 0, 0);
        listColumn->setSpacing(6);
        for (const TrainingSessionWithTags &s : m_data.result.sessions) {
            // The id is copied for the toggle callback, which runs long after this loop's
            // variables are gone.
            const QString id = s.trainingSession.id;
            // Scores and routes are looked up by session id, and either may be absent: no score
            // becomes an empty optional, no route an empty list. Rows start unticked, matching the
            // empty selection.
            auto score = m_data.result.scores.find(id);
            auto route = m_data.routes.find(id);
            auto *row = new SimilarSessionRow(
                s,
                score == m_data.result.scores.end() ? std::nullopt
                                                    : std::optional<double>(score->second),
                route == m_data.routes.end() ? std::vector<CrumbTrailLocation> {} : route->second,
                false, [this, id] { toggleSession(id); }, list);
            m_rows.push_back(row);
            listColumn->addWidget(row);
        }
        listColumn->addStretch(1);
        if (scrollsItself) {
            auto *scroll = new QScrollArea(this);
            scroll->setObjectName(QStringLiteral("similar_sessions_scroll"));
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setWidget(list);
            column->addWidget(scroll, 1);
        } else {
            column->addWidget(list, 1);
        }
    }
    column->addWidget(tagDivider(this));

    // Footer.
    auto *footer = new QHBoxLayout;
    footer->setSpacing(8);
    m_footer = tagStyledLabel({}, theme.bodySmall, theme.scheme.onSurface, this,
        QStringLiteral("similar_sessions_footer"));
    footer->addWidget(m_footer, 1);
    auto *cancel = new VelmoraTextButton(
        localized(l10n::similarSessionsCancel),
        [this] {
            if (m_close)
                m_close(false);
        },
        this);
    cancel->setObjectName(QStringLiteral("similar_sessions_cancel"));
    footer->addWidget(cancel);
    m_spinner = new VelmoraProgressIndicator(QString(), 0.0, this);
    m_spinner->setObjectName(QStringLiteral("similar_sessions_assigning"));
    m_spinner->label()->hide();
    m_spinner->setFixedWidth(32);
    m_spinner->hide();
    footer->addWidget(m_spinner);
    m_assign = new VelmoraButton(
        localized(l10n::similarSessionsAssignTags), [this] { assignTagsToSelectedSessions(); },
        this);
    m_assign->setObjectName(QStringLiteral("similar_sessions_assign"));
    footer->addWidget(m_assign);
    column->addLayout(footer);

    // This first pass runs before any type is known: it shows the loading hint and keeps the
    // assign button disabled.
    refresh();

    if (!m_services.database) {
        getLogger("tags").error(QStringLiteral("Error loading abstract tags"),
            QStringLiteral("the database is not open"));
        // Marking the list as loaded moves the hint from "loading" to "no tags"; without it the
        // loading text would stay for as long as the content is open.
        m_tagsLoaded = true;
        refresh();
        return;
    }
    // The worker captures the database handle and not this widget; members are touched in the
    // answer. m_tagRequests serves as the context of this read alone.
    runInBackground(
        m_tagRequests, [db = m_services.database] { return getAbstractTagModels(*db); },
        [this](Result<std::vector<AbstractTagModel>> types) {
            if (types.isSuccess()) {
                // The preselected tags join the selection together with the types. If the read
                // fails they are left out as well, so the selection stays empty and nothing can be
                // assigned.
                m_abstractTags = std::move(types.value());
                for (const TagModel &tag : m_preselected)
                    m_selectedTags.push_back(tag);
            } else {
                getLogger("tags").error(
                    QStringLiteral("Error loading abstract tags"), types.error().message);
            }
            m_tagsLoaded = true;
            // Chips are not part of refresh, so code that changes the chosen tags has to call
            // both.
            rebuildChips();
            refresh();
            Q_EMIT tagsLoadedChanged();
        });
}

// Lists the loaded types that are not chosen yet, in their loaded order. With types A, B and C and
// a chosen tag of type B it returns A and C; removing that tag puts B back between them.
std::vector<AbstractTagModel> SimilarSessionsContent::offeredTypes() const
{
    std::vector<AbstractTagModel> out;
    for (const AbstractTagModel &type : m_abstractTags) {
        bool chosen = false;
        for (const TagModel &tag : m_selectedTags)
            chosen = chosen || tag.abstractTagId == type.id;
        if (!chosen)
            out.push_back(type);
    }
    return out;
}

QString SimilarSessionsContent::hintText() const
{
    // The order of these tests matters. Before the read ends the type list is empty too, so the
    // loading test must come before the one for no tags. What remains is a list whose types are
    // all chosen.
    if (!offeredTypes().empty())
        return {};
    if (!m_tagsLoaded)
        return localized(l10n::similarSessionsLoadingTags);
    if (m_abstractTags.empty())
        return localized(l10n::similarSessionsNoTags);
    return localized(l10n::similarSessionsAllSelected);
}

QString SimilarSessionsContent::footerText() const
{
    // Missing tags alone bring up the prompt. With two tags and no session ticked the summary is
    // shown with the counts 2 and 0, while canAssign still refuses.
    if (m_selectedTags.empty())
        return localized(l10n::similarSessionsSelectBoth);
    return similarSessionsAssignSummary(AppLocalizations::current(), int64_t(m_selectedTags.size()),
        int64_t(m_selectedSessions.size()));
}

bool SimilarSessionsContent::canAssign() const
{
    return !m_selectedSessions.empty() && !m_selectedTags.empty() && !m_assigning;
}

void SimilarSessionsContent::addTag(const AbstractTagModel &type)
{
    // No check for duplicates is needed here, because the dropdown offers just the types that
    // offeredTypes leaves over. The id made here belongs to the chosen tag; the rows to store get
    // theirs from newId when they are built.
    m_selectedTags.push_back(tagModelForType(type, m_services.makeId(), DateTime::nowLocal()));
    rebuildChips();
    refresh();
}

void SimilarSessionsContent::removeTag(const QString &abstractTagId)
{
    // Matches on the type's id and not on the tag's own, so whatever was chosen of that type goes.
    std::erase_if(
        m_selectedTags, [&](const TagModel &t) { return t.abstractTagId == abstractTagId; });
    rebuildChips();
    refresh();
}

// Adds or removes the session and then sets the state of the rows from the selection, so a row
// never decides for itself whether it is ticked. An id that is not among the results selects
// nothing.
void SimilarSessionsContent::toggleSession(const QString &sessionId)
{
    auto it = std::find_if(m_selectedSessions.begin(), m_selectedSessions.end(),
        [&](const TrainingSessionWithTags &s) { return s.trainingSession.id == sessionId; });
    if (it != m_selectedSessions.end()) {
        m_selectedSessions.erase(it);
    } else {
        for (const TrainingSessionWithTags &s : m_data.result.sessions)
            if (s.trainingSession.id == sessionId)
                m_selectedSessions.push_back(s);
    }
    for (SimilarSessionRow *row : m_rows) {
        const bool selected = std::any_of(m_selectedSessions.begin(), m_selectedSessions.end(),
            [&](const TrainingSessionWithTags &s) {
                return s.trainingSession.id == row->session().trainingSession.id;
            });
        row->setSelected(selected);
    }
    refresh();
}

void SimilarSessionsContent::assignTagsToSelectedSessions()
{
    // The disabled button already covers most of this; the repeated test also protects direct
    // calls and adds the case of no database.
    if (m_selectedSessions.empty() || m_selectedTags.empty() || m_assigning || !m_services.database)
        return;
    // Set before refresh, which then disables the button and shows the spinner, so a second click
    // cannot start another write.
    m_assigning = true;
    refresh();
    Q_EMIT assigningChanged(true);
    std::vector<TrainingSession> sessions;
    for (const TrainingSessionWithTags &s : m_selectedSessions)
        sessions.push_back(s.trainingSession);
    // The rows are complete before the write starts and the worker holds its own copy. Ticking
    // sessions or removing tags while it runs does not alter what is stored.
    const std::vector<Tag> rows = similarAssignmentRows(sessions, m_selectedTags, m_services.newId);
    // Its own context: the tag list's read never drops this answer.
    auto *request = new QObject(this);
    writeInBackground(
        write_lanes::sessions(), request,
        [db = m_services.database, rows] { return insertTagRows(*db, rows); },
        [this, request](Result<int> inserted) {
            // Deleted later and not at once, since this answer is still being delivered with the
            // object as its context.
            request->deleteLater();
            // Cleared before the outcome is examined, so that after a failure the button works
            // again and the user can retry.
            m_assigning = false;
            refresh();
            Q_EMIT assigningChanged(false);
            const AppLocalizations &l10n = AppLocalizations::current();
            if (inserted.isFailure()) {
                getLogger("tags").error(
                    QStringLiteral("Error assigning tags: ") + inserted.error().message);
                showVelmoraSnackbar(m_toastContext ? m_toastContext : this,
                    l10n.text(l10n::similarSessionsError),
                    l10n.text(l10n::similarSessionsAssignFailed)
                        .replace(QStringLiteral("{error}"), inserted.error().message),
                    SnackbarType::error);
                return;
            }
            // The message goes to the widget the flow was opened from when there is one, because
            // this content is about to be closed and would take the message with it.
            showVelmoraSnackbar(m_toastContext ? m_toastContext : this,
                l10n.text(l10n::similarSessionsSuccess),
                l10n.plural(l10n::similarSessionsAssigned, inserted.value()),
                SnackbarType::success);
            // Closing comes last: it may end this widget's life, so no member is used after it.
            if (m_close)
                m_close(true);
        });
}

void SimilarSessionsContent::rebuildChips()
{
    auto *row = m_chips->layout();
    // Taking an item out of the layout hands over its ownership, so both the item and its chip are
    // deleted here. The trailing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const TagModel &tag : m_selectedTags) {
        // Chips of this flow fall back to grey, not the kit's blue.
        const QString color = tagColorText(tagColorOr(tag.color, kTagGrey).rgba());
        const QString id = tag.abstractTagId;
        auto *chip = new TagChipSquared(
            color, chipLabel(tag), 0.8,
            [this, id] {
                // Removing a tag rebuilds the chips and deletes the one that was clicked. Queuing
                // the removal lets that chip's handler finish first; a direct call would destroy
                // it while it is still running.
                QMetaObject::invokeMethod(
                    this, [this, id] { removeTag(id); }, Qt::QueuedConnection);
            },
            m_chips);
        chip->setObjectName(QStringLiteral("similar_sessions_chip"));
        row->addWidget(chip);
    }
    // The stretch keeps the chips to the left. It is added again on each rebuild because the loop
    // above removed it too.
    static_cast<QHBoxLayout *>(row)->addStretch(1);
}

// Copies the current state into the controls and changes none of it, so it can be called at any
// time, also twice in a row.
void SimilarSessionsContent::refresh()
{
    m_dropdown->setItems(offeredTypes());
    const QString hint = hintText();
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
    m_footer->setText(footerText());
    m_assign->setEnabledFlag(canAssign());
    m_spinner->setVisible(m_assigning);
}

SimilarSessionsQueryBody::SimilarSessionsQueryBody(TagScreenServices services, QString sessionId,
    std::vector<TagModel> tags, bool scrollsItself, QWidget *toastContext,
    std::function<void(bool)> close, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_sessionId(std::move(sessionId)),
      m_tags(std::move(tags)), m_scrollsItself(scrollsItself), m_toastContext(toastContext),
      m_close(std::move(close))
{
    setObjectName(QStringLiteral("similar_sessions_body"));
    const AppTheme theme = sheetTheme(parent ? parent : this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);

    m_loading = new QWidget(this);
    m_loading->setObjectName(QStringLiteral("similar_sessions_loading"));
    auto *loading = new QVBoxLayout(m_loading);
    auto *bike = new VelmoraIconSvgBouncySpinAnimated(VelmoraSvgVariant::bike, m_loading);
    bike->setObjectName(QStringLiteral("similar_sessions_loading_icon"));
    bike->setFixedSize(72, 72);
    loading->addStretch(1);
    loading->addWidget(bike, 0, Qt::AlignHCenter);
    QLabel *text = tagStyledLabel(localized(l10n::similarSessionsFinding), theme.bodyMedium,
        theme.iconColor, m_loading, QStringLiteral("similar_sessions_loading_text"));
    text->setAlignment(Qt::AlignCenter);
    loading->addWidget(text);
    loading->addStretch(1);
    m_layout->addWidget(m_loading);

    // Asked once per opening: a rebuild of the body never repeats the search.
    const QString id = m_sessionId;
    // The worker gets copies of the services and the id and does not touch this widget; replacing
    // the loading view happens in the answer.
    runInBackground(
        this, [services = m_services, id] { return loadSimilarSessions(services, id); },
        [this](Result<SimilarSessionsData> loaded) {
            if (loaded.isFailure()) {
                getLogger("tags").error(
                    QStringLiteral("Error loading similar sessions for sessionId: ") + m_sessionId,
                    loaded.error().message);
                // An empty message is replaced by a general text, so the error view does not show
                // a blank line.
                showError(loaded.error().message.isEmpty() ? tx(l10n::planGarminUnknownError)
                                                           : loaded.error().message);
                return;
            }
            // The loading view is deleted before the content is added, so the two never share the
            // layout. The pointer is cleared because it would otherwise dangle.
            delete m_loading;
            m_loading = nullptr;
            m_content = new SimilarSessionsContent(m_services, std::move(loaded.value()), m_tags,
                m_scrollsItself, m_toastContext, m_close, this);
            m_layout->addWidget(m_content);
            // The state is set before the signal, so a listener that asks for it sees the new one.
            m_state = State::content;
            Q_EMIT stateChanged();
        });
}

// Puts the error view where the loading view was. It has its own cancel button, since the footer
// with the usual one belongs to the content, which is not built in this case.
void SimilarSessionsQueryBody::showError(const QString &message)
{
    delete m_loading;
    m_loading = nullptr;
    const AppTheme theme = sheetTheme(this);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("similar_sessions_error"));
    auto *column = new QVBoxLayout(box);
    column->setSpacing(8);
    column->addStretch(1);
    auto *icon = new QLabel(box);
    icon->setPixmap(lucideIcon(glyph::circleAlert, 48, theme.scheme.error).pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    QLabel *title = tagStyledLabel(localized(l10n::similarSessionsLoadError), theme.titleSmall,
        theme.scheme.error, box, QStringLiteral("similar_sessions_error_title"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *text = tagStyledLabel(message, theme.bodySmall, theme.scheme.onSurface, box,
        QStringLiteral("similar_sessions_error_text"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto *cancel = new VelmoraTextButton(
        localized(l10n::similarSessionsCancel),
        [this] {
            if (m_close)
                m_close(false);
        },
        box);
    cancel->setObjectName(QStringLiteral("similar_sessions_error_cancel"));
    column->addWidget(cancel, 0, Qt::AlignHCenter);
    column->addStretch(1);
    m_layout->addWidget(box);
    m_state = State::error;
    Q_EMIT stateChanged();
}

void showSimilarSessionsTaggingFlow(QWidget *context, TagScreenServices services,
    std::vector<TagModel> tags, QString sessionId, std::function<void()> onClosed)
{
    // Without a widget to open on, the flow counts as closed straight away, so a caller that
    // continues in onClosed is not left waiting.
    if (!context) {
        if (onClosed)
            onClosed();
        return;
    }
    // A guarded pointer: it reads null if the opening widget is deleted before the content is
    // built, where a plain one would dangle.
    QPointer<QWidget> toastContext = context;
    const QString title = localized(l10n::similarSessionsTitle);
    // The result is dropped, so onClosed runs the same way after an assignment and after a cancel.
    auto done = [onClosed = std::move(onClosed)](std::optional<bool>) {
        if (onClosed)
            onClosed();
    };
    if (isShellMobileSize(context)) {
        VelmoraPageSheetOptions options;
        options.title = title;
        // Captured by value, because the content function must not depend on this function's
        // locals after it has returned.
        DialogContent<bool> content = [=](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            // The page sheet is dark in both themes.
            auto *dark = new QWidget(parent);
            // The name has to be set before the body below is constructed: its constructor looks
            // for it through sheetTheme, and would otherwise pick the app's theme for texts on the
            // dark sheet.
            dark->setObjectName(QStringLiteral("similar_sessions_sheet"));
            dark->setPalette(buildPalette(velmoraThemeDark()));
            auto *column = new QVBoxLayout(dark);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(new SimilarSessionsQueryBody(
                services, sessionId, tags, false, toastContext,
                [close](bool value) { close(value); }, dark));
            return dark;
        };
        VelmoraDialog::showPageSheet<bool>(context, std::move(content), options, std::move(done));
        return;
    }
    VelmoraDialogOptions options;
    options.maxWidth = kFlowWidthPx;
    DialogContent<bool> content = [=](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
        const AppTheme theme = appThemeOf(parent);
        // The dialog's frame adds 24 px on each side.
        auto *box = new FixedHintBox(QSize(kFlowWidthPx - 48, kFlowHeightPx - 48), parent);
        box->setObjectName(QStringLiteral("similar_sessions_dialog"));
        box->setFixedHeight(kFlowHeightPx - 48);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        auto *header = new QHBoxLayout;
        header->addWidget(tagStyledLabel(title, theme.titleMedium, theme.scheme.onSurface, box,
                              QStringLiteral("similar_sessions_title")),
            1);
        auto *closeButton = new VelmoraIconButton(
            glyph::x, [close] { close(false); }, tx(l10n::commonClose), 16, box);
        closeButton->setObjectName(QStringLiteral("similar_sessions_close"));
        header->addWidget(closeButton);
        column->addLayout(header);
        column->addWidget(tagDivider(box));
        // At this fixed height a long list has to scroll inside the content, hence true here and
        // false in the sheet. The stretch gives the body the height that the header and divider
        // leave.
        column->addWidget(new SimilarSessionsQueryBody(
                              services, sessionId, tags, true, toastContext,
                              [close](bool value) { close(value); }, box),
            1);
        return box;
    };
    VelmoraDialog::show<bool>(context, std::move(content), options, {}, std::move(done));
}

} // namespace velmora

#include "moc_similar_sessions_flow.cpp"
