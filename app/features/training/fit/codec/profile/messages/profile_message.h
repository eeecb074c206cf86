#pragma once

#include "features/training/fit/codec/data_message.h"

#include <optional>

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

    struct FromMessage
    {
    };
    ProfileMessage(FromMessage, const DataMessage &message) : DataMessage(message) { }
};

} // namespace velmora
