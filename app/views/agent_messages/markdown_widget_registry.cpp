/*
 * Resolves the widgets and question prompts embedded in chat messages to views, documents and
 * models. Registration checks a document's version, then reuses or replaces the owner's entry, and
 * a thrown standard exception ends as an error card instead of a view. Widgets and prompts draw
 * their order from one counter, m_order, so a lookup by bare id can scan the owners and take the
 * newest entry. The owner number taken from nextOwner() must be passed to release() later, or the
 * entries stay until the registry is destroyed.
 */
#include "views/agent_messages/markdown_widget_registry.h"
#include "core/foundation/l10n/texts/assistant_chat_texts.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "models/widget_models/controllers/abstract_velmora_widget_controller.h"
#include "views/agent_messages/message_parts.h"
#include "views/agent_tools/widget_tools.h"

#include <QDateTime>

#include <atomic>

namespace velmora {

namespace {

QWidget *registryWidgetError(const QString &id, const QString &text)
{
    return makeErrorCard(
        QColor(0xD3, 0x2F, 0x2F), glyph::circleAlert, tx(l10n::achWidgetError).arg(id), text);
}

} // namespace

// The views are held by QPointer: one that its parent widget has already deleted reads as null
// here, and deleting null does nothing.
MarkdownWidgetRegistry::~MarkdownWidgetRegistry()
{
    for (auto &[key, entry] : m_widgets)
        delete entry.view.data();
}

// The counter is shared by the whole process and starts at 1, so two registries do not hand out
// the same number either.
int MarkdownWidgetRegistry::nextOwner()
{
    static std::atomic<int> next {1};
    return next++;
}

QWidget *MarkdownWidgetRegistry::registerWidget(
    int owner, const QString &id, const ValueMap &document, const ViewFactory &build)
{
    try {
        ValueMap fixed = document;
        const int64_t version = normalizeVelmoraWidgetSpecVersionFromMap(fixed);
        if (version != 2)
            throw std::runtime_error(
                QStringLiteral("Unsupported widget schema version. Expected VelmoraWidgetSpecV2 "
                               "with version: 2, got %1.")
                    .arg(version)
                    .toStdString());
        // Written back before the comparison and the parse, so the stored and the new document
        // carry the version in the same form.
        fixed.insert(QStringLiteral("version"), 2);
        const Key key {owner, id};
        if (auto it = m_widgets.find(key); it != m_widgets.end()) {
            WidgetEntry &entry = it->second;
            if (entry.document == fixed) {
                // The same document: the same view and controllers.
                if (!entry.view)
                    entry.view = build(entry.spec, entry.document);
                // A redraw counts as a registration: it moves this entry ahead of other owners'
                // entries with the same id.
                entry.order = ++m_order;
                return entry.view;
            }
            // The view goes before the controllers of its document, the same order as in
            // release().
            delete entry.view.data();
            dropControllers(entry.spec.id());
            m_widgets.erase(it);
        }
        Result<VelmoraWidgetSpecV2> read = VelmoraWidgetSpecV2::fromMap(fixed);
        if (read.isFailure())
            throw std::runtime_error(read.error().message.toStdString());
        // The document id is the embed id plus the current milliseconds: "sales" at 1700000000000
        // becomes "sales_1700000000000". The stored map keeps the id it came with; controllers are
        // dropped under the id in the spec.
        const VelmoraWidgetSpecV2 spec = read.value().copyWith(
            {.id = id + u'_' + QString::number(QDateTime::currentMSecsSinceEpoch())});
        WidgetEntry entry {fixed, spec, {}, ++m_order};
        // Built before the insert, so a factory that throws leaves no entry behind.
        entry.view = build(spec, fixed);
        // Read out before the entry is moved into the map.
        QWidget *view = entry.view;
        m_widgets.insert_or_assign(key, std::move(entry));
        return view;
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        assistantLog().error(QStringLiteral("Error registering widget ") + id, text);
        return registryWidgetError(id, text);
    }
}

// Keys sort by owner first, so an id alone needs a full scan. With owner 3 at order 9 and owner 7
// at order 5, owner 3 wins. The new view is not stored in the entry, so release() does not delete
// it.
QWidget *MarkdownWidgetRegistry::getWidget(const QString &id, const ViewFactory &build)
{
    const WidgetEntry *latest = nullptr;
    for (const auto &[key, entry] : m_widgets)
        if (key.second == id && (!latest || entry.order > latest->order))
            latest = &entry;
    return latest ? build(latest->spec, latest->document) : nullptr;
}

bool MarkdownWidgetRegistry::hasWidget(const QString &id) const
{
    for (const auto &[key, entry] : m_widgets)
        if (key.second == id)
            return true;
    return false;
}

std::optional<QString> MarkdownWidgetRegistry::documentIdOf(int owner, const QString &id) const
{
    auto it = m_widgets.find({owner, id});
    if (it == m_widgets.end())
        return std::nullopt;
    return it->second.spec.id();
}

std::optional<VelmoraWidgetSpecV2> MarkdownWidgetRegistry::documentOf(const QString &id) const
{
    const WidgetEntry *latest = nullptr;
    for (const auto &[key, entry] : m_widgets)
        if (key.second == id && (!latest || entry.order > latest->order))
            latest = &entry;
    if (!latest)
        return std::nullopt;
    return latest->spec;
}

void MarkdownWidgetRegistry::registerQuestionPrompt(
    int owner, const QString &id, const QuestionPromptWidgetModel &model)
{
    m_prompts.insert_or_assign(Key {owner, id}, std::make_pair(model, ++m_order));
}

std::optional<QuestionPromptWidgetModel> MarkdownWidgetRegistry::questionPrompt(
    const QString &id) const
{
    const std::pair<QuestionPromptWidgetModel, uint64_t> *latest = nullptr;
    for (const auto &[key, entry] : m_prompts)
        if (key.second == id && (!latest || entry.second > latest->second))
            latest = &entry;
    if (!latest)
        return std::nullopt;
    return latest->first;
}

void MarkdownWidgetRegistry::release(int owner)
{
    for (auto it = m_widgets.begin(); it != m_widgets.end();) {
        if (it->first.first != owner) {
            ++it;
            continue;
        }
        delete it->second.view.data();
        dropControllers(it->second.spec.id());
        it = m_widgets.erase(it);
    }
    for (auto it = m_prompts.begin(); it != m_prompts.end();)
        it = it->first.first == owner ? m_prompts.erase(it) : std::next(it);
}

// Expects the id from the entry's spec, not the embed id. Without a ServiceRegistry there is
// nothing to drop.
void MarkdownWidgetRegistry::dropControllers(const QString &documentId)
{
    if (m_controllers)
        m_controllers->remove<AbstractVelmoraWidgetController>(documentId);
}

} // namespace velmora
