/*
 * Drives a paged record picker: the chosen type maps to one search domain, a background search
 * fills the list, and changed() tells listeners to redraw. Choosing a type, typing, paging and
 * retrying all end in load(), the one place that starts a search. Its work callback uses copies
 * only, and its result callback writes the outcome back to the members. Ticked records are stored
 * apart from the list, so they survive a change of type or text. The free functions derive row and
 * chip texts from an attachment's concrete type, found by dynamic_cast.
 */
#include "views/agent_composer/attachment_picker_state.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/activity_texts.h"
#include "core/foundation/l10n/texts/assistant_chat_texts.h"
#include "core/foundation/l10n/texts/command_palette_texts.h"
#include "core/foundation/l10n/texts/navigation_texts.h"
#include "core/foundation/l10n/texts/readable_names_texts.h"
#include "core/foundation/l10n/texts/session_details_texts.h"
#include "core/foundation/l10n/texts/sleep_explorer_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/readable_names.h"
#include "features/search/utils/attachment_converter.h"
#include "models/widget_models/value_formatting.h"

namespace velmora {

using domain_search::SearchDomain;

namespace {
const QString kDate = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeSeconds = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kDot = QStringLiteral("•");

// The dot goes in only before a second or later fact, so it never leads or trails: a date and "80
// min" give three pieces, the date, "•" and "80 min".
void addFact(QStringList &pieces, const QString &fact)
{
    if (!pieces.isEmpty())
        pieces << kDot;
    pieces << fact;
}

// Keeps the stored order of the tags. An absent list gives an empty result, and a tag without a
// colour or label still yields a pair.
std::vector<std::pair<QString, QString>> tagsOf(const std::optional<QList<ValueMap>> &tags)
{
    std::vector<std::pair<QString, QString>> out;
    if (!tags)
        return out;
    for (const ValueMap &tag : *tags) {
        // A custom name wins over the type code, which serves only when the name is empty.
        const QString custom = tag.value(QStringLiteral("customName")).toString();
        out.emplace_back(tag.value(QStringLiteral("color")).toString(),
            custom.isEmpty() ? tag.value(QStringLiteral("tagTypeCode")).toString() : custom);
    }
    return out;
}
} // namespace

const std::vector<AgentAttachmentType> &pickerAttachmentTypes()
{
    // Built on the first call and kept for the rest of the run, so callers may hold the returned
    // reference.
    static const std::vector<AgentAttachmentType> types {AgentAttachmentType::trainingSession,
        AgentAttachmentType::sleepData, AgentAttachmentType::dailyActivity,
        AgentAttachmentType::widget, AgentAttachmentType::trainingSessionTemplate,
        AgentAttachmentType::plannedTrainingSession};
    return types;
}

QString attachmentTypeLabel(AgentAttachmentType type)
{
    // Without a default case a compiler can warn when a new enumerator has no label; the return
    // after the switch covers values outside the enum.
    switch (type) {
    case AgentAttachmentType::trainingSession:
        return tx(l10n::sportTraining);
    case AgentAttachmentType::sleepData:
        return tx(l10n::navPageSleep);
    case AgentAttachmentType::dailyActivity:
        return tx(l10n::activityPageTitle);
    case AgentAttachmentType::widget:
        return tx(l10n::achMentionWidget);
    case AgentAttachmentType::trainingSessionTemplate:
        return tx(l10n::achPlanTemplate);
    case AgentAttachmentType::plannedTrainingSession:
        return tx(l10n::achPlannedSession);
    }
    return {};
}

// load() uses the result twice, to restrict the search and to pick the hits out of the result set,
// so a type must map to the domain its records are found in.
SearchDomain searchDomainForType(AgentAttachmentType type)
{
    switch (type) {
    case AgentAttachmentType::trainingSession:
        return SearchDomain::training;
    case AgentAttachmentType::sleepData:
        return SearchDomain::sleep;
    case AgentAttachmentType::dailyActivity:
        return SearchDomain::activity;
    case AgentAttachmentType::widget:
        return SearchDomain::widget;
    case AgentAttachmentType::trainingSessionTemplate:
        return SearchDomain::template_;
    case AgentAttachmentType::plannedTrainingSession:
        return SearchDomain::plannedSession;
    }
    return SearchDomain::training;
}

// Daily activity and sleep rows have a fixed title, so only the date and figures from
// pickerRowFacts() tell two of them apart.
QString pickerRowTitle(const AgentAttachment &attachment)
{
    if (auto *p = dynamic_cast<const PlannedTrainingSessionAttachment *>(&attachment))
        return p->sessionName;
    if (auto *t = dynamic_cast<const TrainingSessionTemplateAttachment *>(&attachment))
        return t->templateName;
    if (auto *w = dynamic_cast<const WidgetAttachment *>(&attachment))
        return w->widgetName;
    if (dynamic_cast<const DailyActivityAttachment *>(&attachment))
        return tx(l10n::activityPageTitle);
    if (dynamic_cast<const SleepDataAttachment *>(&attachment))
        return tx(l10n::palSleepSession);
    // An unset or empty sport falls back to the general title. The presence test comes first
    // because reading an empty optional is undefined.
    if (auto *s = dynamic_cast<const TrainingSessionAttachment *>(&attachment))
        return s->sportType && !s->sportType->isEmpty() ? sportDisplayName(*s->sportType)
                                                        : tx(l10n::detTrainingSession);
    return attachment.getDisplayName();
}

// The first matching type builds the whole list and returns. Optional values are tested before
// they are read, and empty or zero ones are left out, so a row never shows "0 kcal".
QStringList pickerRowFacts(const AgentAttachment &attachment)
{
    QStringList pieces;
    if (auto *s = dynamic_cast<const TrainingSessionAttachment *>(&attachment)) {
        addFact(pieces, formatDate(s->startTime, kDateTimeSeconds));
        if (s->integration && !s->integration->isEmpty())
            addFact(pieces, *s->integration);
        if (s->distance && *s->distance > 0)
            addFact(pieces, decimalText(QString::number(*s->distance, 'f', 1)) + u'm');
        if (s->durationMinutes && *s->durationMinutes >= 1)
            addFact(pieces, QString::number(*s->durationMinutes) + QStringLiteral(" min"));
        return pieces;
    }
    if (auto *n = dynamic_cast<const SleepDataAttachment *>(&attachment)) {
        addFact(pieces, formatDate(n->sleepStart, kDate));
        if (n->integration && !n->integration->isEmpty())
            addFact(pieces, *n->integration);
        if (n->sleepScore && *n->sleepScore > 0)
            addFact(pieces, tx(l10n::sleepxScore).arg(*n->sleepScore));
        // Dividing by 60.0 keeps the fraction: 450 minutes give 7.5 hours, rounded to one decimal.
        if (n->totalSleepMinutes && *n->totalSleepMinutes > 0)
            addFact(pieces,
                tx(l10n::palDurationHours)
                    .arg(decimalText(
                        QString::number(double(*n->totalSleepMinutes) / 60.0, 'f', 1))));
        return pieces;
    }
    if (auto *d = dynamic_cast<const DailyActivityAttachment *>(&attachment)) {
        addFact(pieces, formatDate(d->date, kDate));
        if (d->integration && !d->integration->isEmpty())
            addFact(pieces, *d->integration);
        if (d->caloriesBurned && *d->caloriesBurned > 0)
            addFact(pieces, QString::number(*d->caloriesBurned) + QStringLiteral(" kcal"));
        if (d->steps && *d->steps >= 1)
            addFact(pieces, tx(l10n::palSteps).arg(*d->steps));
        return pieces;
    }
    if (auto *w = dynamic_cast<const WidgetAttachment *>(&attachment)) {
        // At most one piece comes from a widget, so no dot is needed.
        if (w->widgetType && !w->widgetType->isEmpty())
            pieces << *w->widgetType;
        return pieces;
    }
    if (auto *t = dynamic_cast<const TrainingSessionTemplateAttachment *>(&attachment)) {
        // The list is still empty here, so the description goes in directly; addFact() then puts a
        // dot before the workout type only if there was a description.
        if (t->description && !t->description->isEmpty())
            pieces << *t->description;
        if (t->workoutType && !t->workoutType->isEmpty())
            addFact(pieces, *t->workoutType);
        return pieces;
    }
    if (auto *p = dynamic_cast<const PlannedTrainingSessionAttachment *>(&attachment)) {
        addFact(pieces, formatDate(p->scheduledDate, kDate));
        if (p->workoutType && !p->workoutType->isEmpty())
            addFact(pieces, *p->workoutType);
        return pieces;
    }
    // Any other type shows its preview text as a single piece.
    return {attachment.getPreviewText(kDate)};
}

std::vector<std::pair<QString, QString>> pickerRowTags(const AgentAttachment &attachment)
{
    if (auto *s = dynamic_cast<const TrainingSessionAttachment *>(&attachment))
        return tagsOf(s->tags);
    if (auto *n = dynamic_cast<const SleepDataAttachment *>(&attachment))
        return tagsOf(n->tags);
    if (auto *d = dynamic_cast<const DailyActivityAttachment *>(&attachment))
        return tagsOf(d->tags);
    return {};
}

// Training chips include the time of day, which tells apart two sessions on one date; sleep and
// activity chips show the date alone.
QString selectedChipLabel(const AgentAttachment &attachment)
{
    if (auto *s = dynamic_cast<const TrainingSessionAttachment *>(&attachment))
        return formatDate(s->startTime, kDateTimeSeconds);
    if (auto *n = dynamic_cast<const SleepDataAttachment *>(&attachment))
        return formatDate(n->sleepStart, kDate);
    if (auto *d = dynamic_cast<const DailyActivityAttachment *>(&attachment))
        return formatDate(d->date, kDate);
    return attachment.getDisplayName();
}

// A null timer is replaced by a QtToastTimer, so m_debounce is never null and the other methods
// call it unchecked.
AttachmentPickerState::AttachmentPickerState(
    AgentComposerServices services, QObject *parent, std::unique_ptr<ToastTimer> debounce)
    : QObject(parent), m_services(std::move(services)),
      m_debounce(debounce ? std::move(debounce) : std::make_unique<QtToastTimer>())
{
}

AttachmentPickerState::~AttachmentPickerState()
{
    // The pending callback captures this, so it is cancelled before the members are destroyed.
    m_debounce->stop();
}

// loadMore() sends no query, so using it under a typed text would append unfiltered records to the
// matches.
bool AttachmentPickerState::offersLoadMore() const
{
    return m_type && m_searchText.isEmpty();
}

// Choosing the current type again changes nothing and keeps its list and text. The selection is
// left alone on a real change, so records of several types can be attached together.
void AttachmentPickerState::setType(std::optional<AgentAttachmentType> type)
{
    if (type == m_type)
        return;
    m_debounce->stop();
    m_type = type;
    m_searchText.clear();
    m_loaded.clear();
    m_displayed.clear();
    m_offset = 0;
    m_hasMore = true;
    m_error.reset();
    // Sent before changed(), so the search field is already empty when listeners redraw.
    Q_EMIT searchTextCleared();
    Q_EMIT changed();
    // An empty type only resets the picker; no search runs.
    if (m_type)
        load(true, std::nullopt);
}

// Each call cancels the waiting search and starts the wait anew: three letters typed 100 ms apart
// cause one search, 300 ms after the last. The text is stored in lower case, and that form is also
// what gets searched.
void AttachmentPickerState::setSearchText(const QString &text)
{
    m_debounce->stop();
    m_searchText = text.toLower();
    if (m_searchText.isEmpty()) {
        m_displayed = m_loaded;
        Q_EMIT changed();
        return;
    }
    if (m_type)
        m_debounce->start(kSearchDebounceMs, [this] { runPendingSearch(); });
}

void AttachmentPickerState::runPendingSearch()
{
    // Tested when the timer fires, so that an empty string is never sent as a typed query.
    if (!m_type || m_searchText.isEmpty())
        return;
    // Every type goes to the domain search, so a record beyond the first page can be found.
    load(true, m_searchText);
}

// m_selectedIds answers membership and m_selected keeps the ticking order; both must change
// together. A tick needs the record among the displayed ones, and returns silently if it is
// missing or already ticked. Removing a tick goes by id alone, so a chip can be removed after its
// row has left the list.
void AttachmentPickerState::setSelected(const QString &id, bool ticked)
{
    if (ticked) {
        if (m_selectedIds.contains(id))
            return;
        auto it = std::find_if(m_displayed.begin(), m_displayed.end(),
            [&](const AgentAttachmentRef &item) { return item->id() == id; });
        if (it == m_displayed.end())
            return;
        m_selectedIds.insert(id);
        // The selection keeps its own reference, since m_displayed is replaced by the next load.
        m_selected.push_back(*it);
    } else {
        m_selectedIds.remove(id);
        std::erase_if(m_selected, [&](const AgentAttachmentRef &item) { return item->id() == id; });
    }
    Q_EMIT changed();
}

void AttachmentPickerState::clearSelection()
{
    m_selectedIds.clear();
    m_selected.clear();
    Q_EMIT changed();
}

void AttachmentPickerState::loadMore()
{
    load(false, std::nullopt);
}

void AttachmentPickerState::retry()
{
    load(true, std::nullopt);
}

// With reset the result replaces the list from offset 0; without it the next page is appended. A
// query restricts the search to the typed text, while nullopt asks for the records unfiltered.
void AttachmentPickerState::load(bool reset, const std::optional<QString> &query)
{
    if (!m_type)
        return;
    if (reset) {
        m_offset = 0;
        m_hasMore = true;
    }
    m_loading = true;
    m_error.reset();
    // Sent before the search starts, so listeners can show the loading state and drop an earlier
    // error.
    Q_EMIT changed();
    ++m_queries;

    const SearchDomain domain = searchDomainForType(*m_type);
    domain_search::SearchOptions options;
    options.domains = std::set<SearchDomain> {domain};
    options.includeTags = false;
    options.limit = kPageSize;
    options.offset = reset ? 0 : m_offset;
    // Copied to a local so that the work callback need not capture this.
    auto search = m_services.search;
    using Loaded = Result<std::vector<AgentAttachmentRef>>;
    runInBackground(
        this,
        [search, options, query, domain]() -> Loaded {
            // An unset search function becomes an ordinary failure and ends in the same error
            // message as a failed search.
            if (!search)
                return Failure(
                    QStringLiteral("The database is not registered"), FailureKind::state);
            auto set = search(options, query);
            if (!set)
                return set.error();
            const auto hits = set.value().getResultsForDomain(domain);
            // The typed text stays out of the log: it may name what the user keeps private.
            getLogger("agent").debug(QStringLiteral("%1 search returned %2 results%3")
                                         .arg(domain_search::domainName(domain))
                                         .arg(hits.size())
                                         .arg(query ? QStringLiteral(" for a typed query")
                                                    : QStringLiteral(" for query: null")));
            return domain_search::AttachmentConverter::searchResultsToAttachments(hits);
        },
        [this, reset](Loaded loaded) {
            m_loading = false;
            if (!loaded) {
                // The kind only: the failure's text may quote the typed search or stored values.
                getLogger("agent").error(
                    QStringLiteral("Error loading domain data"), loaded.error().kindText());
                // Returning here leaves m_loaded and m_displayed untouched. A failed further page
                // also leaves m_offset where it was.
                m_error = tx(l10n::achLoadFailed);
                Q_EMIT changed();
                return;
            }
            auto items = std::move(loaded.value());
            const int count = int(items.size());
            if (reset) {
                m_loaded = std::move(items);
                // The offset advances by the page size, not by the number of records received: 50
                // after the first page, 100 after the second.
                m_offset = kPageSize;
            } else {
                m_loaded.insert(m_loaded.end(), items.begin(), items.end());
                m_offset += kPageSize;
            }
            // A full page is taken as a sign of more: 50 records keep it true, 49 end it. With
            // exactly 100 records in store, a third, empty page is what ends it.
            m_hasMore = count >= kPageSize;
            m_displayed = m_loaded;
            Q_EMIT changed();
        });
}

} // namespace velmora

#include "moc_attachment_picker_state.cpp"
