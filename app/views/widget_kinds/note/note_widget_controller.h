/*
 * Mirrors the text of the document's content and signals when it changes.
 */
#pragma once

#include "models/widget_models/controllers/abstract_velmora_widget_controller.h"

#include <optional>

namespace velmora {

/// The controller of a note or markdown preview: holds the document's text; nothing to fetch.
class NoteWidgetController : public AbstractVelmoraWidgetController
{
    Q_OBJECT
public:
    explicit NoteWidgetController(VelmoraWidgetSpecV2 widget, QObject *parent = nullptr)
        : AbstractVelmoraWidgetController(std::move(widget), parent)
    {
    }

    const std::optional<QString> &text() const { return m_text; }

    void onStart() override { scheduleFirstUpdate(); }
    void updateWidget(const VelmoraWidgetSpecV2 &widget) override
    {
        // Stays nullopt when the document has no content, which callers can tell apart from an
        // empty text.
        std::optional<QString> text;
        if (widget.content())
            text = widget.content()->text;
        if (assignIfChanged(m_text, text))
            Q_EMIT textChanged();
        // Runs after m_text is current, so the base class takes the document with the text already
        // in step.
        AbstractVelmoraWidgetController::updateWidget(widget);
    }
    void fetchData() override { }

Q_SIGNALS:
    void textChanged();

private:
    std::optional<QString> m_text;
};

} // namespace velmora
