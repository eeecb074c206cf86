#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "models/widget_models/shared_enumerations.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

/// A limit line of a graph series: points beyond it (above for moreThan, below for lessThan)
/// take its colour.
class GraphLimit
{
public:
    static constexpr uint32_t kDefaultColorArgb = 0xFF000000u; // opaque black

    GraphLimit(QString id, double value, uint32_t colorArgb, LimitType type)
        : m_id(std::move(id)), m_value(value), m_colorArgb(colorArgb), m_type(type)
    {
    }

    static Result<GraphLimit> fromMap(const ValueMap &map);
    static GraphLimit read(const ValueMap &map); // throws ModelError
    /// "value" (real), "color" (0xAARRGGBB), "type" (bare name), "id".
    ValueMap toMap() const;
    QString toJson() const;

    struct Changes
    {
        std::optional<double> value {};
        std::optional<uint32_t> colorArgb {};
        std::optional<LimitType> type {};
    };
    /// The id is always kept.
    GraphLimit copyWith(const Changes &changes) const;

    const QString &id() const { return m_id; }
    double value() const { return m_value; }
    uint32_t colorArgb() const { return m_colorArgb; }
    LimitType type() const { return m_type; }

    bool operator==(const GraphLimit &other) const = default;
    size_t hash() const;
    /// The id is left out: limits are told apart by what they draw.
    QString toString() const;

private:
    QString m_id;
    double m_value;
    uint32_t m_colorArgb;
    LimitType m_type;
};

/// "0xAARRGGBB"; the log text of a colour.
QString argbLogText(uint32_t argb);

} // namespace velmora
