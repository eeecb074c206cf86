#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

/// Inner padding of a prompt, in logical pixels.
struct QuestionPromptPadding
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool operator==(const QuestionPromptPadding &) const = default;
};

/// Presentation hints of a question prompt. Colours are 32-bit ARGB values, kept exactly as
/// stored so that they are written back unchanged.
struct QuestionPromptStyle
{
    std::optional<std::uint32_t> backgroundColor;
    std::optional<std::uint32_t> textColor;
    std::optional<double> borderRadius;
    std::optional<QuestionPromptPadding> padding;

    ValueMap toMap() const;
    /// Fails with a type error when a key holds another JSON type.
    static Result<QuestionPromptStyle> fromMap(const ValueMap &map);
    bool operator==(const QuestionPromptStyle &) const = default;
};

/// One follow-up question offered inside an answer.
struct QuestionPromptWidgetModel
{
    QString text;
    std::optional<QString> prompt;
    std::optional<QuestionPromptStyle> style;

    /// What a click puts into the composer.
    QString promptOrText() const { return prompt.value_or(text); }

    ValueMap toMap() const;
    static Result<QuestionPromptWidgetModel> fromMap(const ValueMap &map);
    bool operator==(const QuestionPromptWidgetModel &) const = default;
};

} // namespace velmora
