/*
 * Holds typed limit values until they are applied, and turns the new-limit form into a GraphLimit.
 * Each limit id has its own text and debouncer, so typing in one limit does not restart the delay
 * of another. A text leaves m_texts through take(), takeAll() or forget().
 */
#include "core/foundation/l10n/texts/graph_editor_texts.h"
#include "kit/graph_editors/metric_list/graph_limit_editor.h"

#include "kit/graph_editors/metric_list/graph_limit_controls.h"
#include "models/widget_models/uuid_text.h"

namespace velmora {

using limit_controls::indexOfId;

// ---- LimitValueEdits ----

void LimitValueEdits::edit(
    const QString &limitId, const QString &text, std::function<void(const QString &)> apply)
{
    m_texts[limitId] = text;
    auto &d = m_debouncers[limitId];
    if (!d)
        d = std::make_unique<Debouncer>(m_timers());
    // The closure carries the id but not the text; the callback fetches that with take(), so the
    // last text typed counts.
    d->run([apply = std::move(apply), limitId] { apply(limitId); });
}

std::optional<QString> LimitValueEdits::pendingText(const QString &limitId) const
{
    auto it = m_texts.find(limitId);
    return it == m_texts.end() ? std::nullopt : std::optional<QString>(it->second);
}

bool LimitValueEdits::hasPending() const
{
    return !m_texts.empty();
}

std::optional<QString> LimitValueEdits::take(const QString &limitId)
{
    auto it = m_texts.find(limitId);
    if (it == m_texts.end())
        return std::nullopt;
    QString t = it->second;
    m_texts.erase(it);
    return t;
}

std::optional<std::vector<GraphLimit>> LimitValueEdits::takeAll(
    const std::vector<GraphLimit> &limits)
{
    for (auto &[id, d] : m_debouncers)
        d->cancel();
    std::vector<GraphLimit> out = limits;
    bool changed = false;
    // With limits a=1, b=2 and texts a:"5", c:"9", the result is a=5, b=2: c has no limit and is
    // skipped. Text that does not parse is skipped too.
    for (const auto &[id, text] : m_texts) {
        const int i = indexOfId(out, id);
        const auto value = parseLimitValue(text);
        if (i < 0 || !value)
            continue;
        out[size_t(i)] = out[size_t(i)].copyWith({.value = *value});
        changed = true;
    }
    m_texts.clear();
    return changed ? std::optional(out) : std::nullopt;
}

void LimitValueEdits::forget(const QString &limitId)
{
    m_texts.erase(limitId);
    if (auto it = m_debouncers.find(limitId); it != m_debouncers.end())
        it->second->cancel();
}

bool NewLimitDraft::setValue(const QString &text)
{
    value = text;
    // True tells the caller that an error was showing and its field needs refreshing.
    if (error.isEmpty())
        return false;
    error.clear();
    return true;
}

std::optional<GraphLimit> NewLimitDraft::take(QColor colorAfter)
{
    if (value.isEmpty()) {
        error = tx(l10n::geRequired);
        return std::nullopt;
    }
    const auto parsed = parseLimitValue(value);
    if (!parsed)
        return std::nullopt;
    GraphLimit limit(newUuidV4(), *parsed, color.rgba(), type);
    // The draft is reset once a limit exists; a failed attempt keeps what was typed.
    value.clear();
    error.clear();
    type = LimitType::lessThan;
    color = colorAfter;
    return limit;
}
} // namespace velmora
