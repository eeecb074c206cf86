/*
 * Reads and writes question prompts and their styles as maps. The read helpers report a wrong type
 * through fail, and the public fromMap methods run them inside guarded, which hands the outcome
 * back as a Result. Unset optional fields are left out on writing and stay unset on reading, so
 * absence survives a round trip.
 */
#include "features/agent/ui/models/question_prompt_model.h"

#include "features/agent/ui/models/agent_json_read.h"

namespace velmora {
namespace {

using namespace agent_json;

std::optional<std::uint32_t> readColour(const ValueMap &map, const char *key)
{
    const auto argb = optionalInt(map, key);
    if (!argb)
        return std::nullopt;
    // Keeps the low 32 bits, so a colour stored as a signed number reads the same as its unsigned
    // form: -16777216 and 4278190080 both give 0xFF000000.
    return static_cast<std::uint32_t>(*argb & 0xFFFFFFFF);
}

// A missing side counts as 0: an object with only left = 8 gives 8, 0, 0, 0.
QuestionPromptPadding readPadding(const Value &value)
{
    if (!value.isMap())
        fail(QStringLiteral("\"padding\" is not an object"), FailureKind::type);
    const ValueMap &sides = value.toMap();
    return {optionalNumber(sides, "left").value_or(0), optionalNumber(sides, "top").value_or(0),
        optionalNumber(sides, "right").value_or(0), optionalNumber(sides, "bottom").value_or(0)};
}

QuestionPromptStyle readStyle(const ValueMap &map)
{
    QuestionPromptStyle style;
    style.backgroundColor = readColour(map, "backgroundColor");
    style.textColor = readColour(map, "textColor");
    // Integers count too: a whole number written by another writer must not make a whole
    // answer unreadable.
    style.borderRadius = optionalNumber(map, "borderRadius");
    const Value &padding = map.value(u"padding");
    // A null padding is treated like a missing one.
    if (!padding.isNull())
        style.padding = readPadding(padding);
    return style;
}

} // namespace

ValueMap QuestionPromptStyle::toMap() const
{
    ValueMap map;
    // Widened to 64 bits so that a colour with its top bit set is written as a positive number.
    if (backgroundColor)
        map.insert(QStringLiteral("backgroundColor"), int64_t(*backgroundColor));
    if (textColor)
        map.insert(QStringLiteral("textColor"), int64_t(*textColor));
    if (borderRadius)
        map.insert(QStringLiteral("borderRadius"), *borderRadius);
    if (padding)
        map.insert(QStringLiteral("padding"),
            ValueMap {{QStringLiteral("left"), padding->left},
                {QStringLiteral("top"), padding->top}, {QStringLiteral("right"), padding->right},
                {QStringLiteral("bottom"), padding->bottom}});
    return map;
}

Result<QuestionPromptStyle> QuestionPromptStyle::fromMap(const ValueMap &map)
{
    return guarded([&] { return readStyle(map); });
}

ValueMap QuestionPromptWidgetModel::toMap() const
{
    ValueMap map;
    map.insert(QStringLiteral("text"), text);
    if (prompt)
        map.insert(QStringLiteral("prompt"), *prompt);
    if (style)
        map.insert(QStringLiteral("style"), style->toMap());
    return map;
}

Result<QuestionPromptWidgetModel> QuestionPromptWidgetModel::fromMap(const ValueMap &map)
{
    return guarded([&] {
        QuestionPromptWidgetModel model;
        // A missing text is no failure; it reads as an empty one.
        model.text = optionalString(map, "text").value_or(QString());
        model.prompt = optionalString(map, "prompt");
        // Presence is tested here rather than null, so a style key holding null fails as not being
        // an object.
        if (map.contains(u"style")) {
            const Value &style = map.value(u"style");
            if (!style.isMap())
                fail(QStringLiteral("\"style\" is not an object"), FailureKind::type);
            model.style = readStyle(style.toMap());
        }
        return model;
    });
}

} // namespace velmora
