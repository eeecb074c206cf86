#pragma once

#include "models/fit/data_message.h"

#include <cmath>
#include <optional>
#include <vector>

namespace velmora {

/// Base of the typed profile messages: a DataMessage of one global number with getters named
/// after its fields. Typed messages add no state, so they copy to and from DataMessage freely.
template<typename Derived, int GlobalId> class ProfileMessage : public DataMessage
{
public:
    static constexpr int kGlobalId = GlobalId;

    /// A message built for writing: no definition, every field empty and growable.
    ProfileMessage() : DataMessage(DataMessage::forWriting(GlobalId)) { }

    /// The typed form of a data message of this global number; none for any other message.
    static std::optional<Derived> from(const DataMessage &message)
    {
        if (message.globalId() != GlobalId || message.isGeneric())
            return std::nullopt;
        return Derived(FromMessage {}, message);
    }

    /// The same without a share of the decoded file's layouts, as the file's own messages hold
    /// them: for a pass over a file that keeps it alive, and valid only while it lives. A copy of
    /// it owns its share again.
    static std::optional<Derived> borrowedFrom(const DataMessage &message)
    {
        if (message.globalId() != GlobalId || message.isGeneric())
            return std::nullopt;
        return Derived(BorrowMessage {}, message);
    }

    struct FromMessage
    {
    };
    struct BorrowMessage
    {
    };
    ProfileMessage(FromMessage, const DataMessage &message) : DataMessage(message) { }
    ProfileMessage(BorrowMessage, const DataMessage &message) : DataMessage(message, false) { }

protected:
    /// The value through the valid sub-field, as decoding gives it: an integer where the
    /// effective scale is 1 and offset 0, else a real.
    std::optional<FitValue> numberValue(int fieldId) const
    {
        auto v = getValue(fieldId);
        if (v && isText(*v))
            return std::nullopt;
        return v;
    }
    /// Every value of an array field through the field's own scale, none when not carried.
    std::optional<std::vector<double>> realValues(int fieldId) const
    {
        const auto field = getField(fieldId);
        if (!field || field->size() == 0)
            return std::nullopt;
        std::vector<double> out;
        for (const auto &v : field->getValues()) {
            if (v && !isText(*v))
                out.push_back(toReal(*v));
        }
        return out;
    }

    // Setters: no value clears the field (size 0, left out of the written record).
    VoidResult setText(int fieldId, const std::optional<QString> &value)
    {
        if (!value) {
            clearField(fieldId);
            return {};
        }
        return setValue(fieldId, *value);
    }
    VoidResult setNumber(int fieldId, std::optional<int64_t> value)
    {
        if (!value) {
            clearField(fieldId);
            return {};
        }
        return setValue(fieldId, *value);
    }
    /// A real stored through the valid sub-field; where that applies no scaling, the value is
    /// rounded to the integer the field holds.
    VoidResult setNumber(int fieldId, std::optional<double> value)
    {
        if (!value) {
            clearField(fieldId);
            return {};
        }
        const auto field = getField(fieldId);
        const SubField *sub = field ? getValidSubField(*field) : nullptr;
        const double scale = sub ? sub->scale : (field ? field->scale().value_or(1.0) : 1.0);
        const double offset = sub ? sub->offset : (field ? field->offset().value_or(0.0) : 0.0);
        if (scale == 1.0 && offset == 0.0 && std::isfinite(*value))
            return setValue(fieldId, int64_t(std::llround(*value)));
        return setValue(fieldId, *value);
    }
};

} // namespace velmora
