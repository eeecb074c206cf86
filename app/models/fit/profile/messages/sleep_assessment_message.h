/*
 * Reads the scores of one sleep assessment from message 346, each optional and taken as stored,
 * with no score derived from another. There is no timestamp getter, so these values alone do not
 * say which night they describe.
 */
#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "sleep_assessment" message (346).
class SleepAssessmentMessage : public ProfileMessage<SleepAssessmentMessage, 346>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<int64_t> combinedAwakeScore() const { return integerValue(0); }
    std::optional<int64_t> awakeTimeScore() const { return integerValue(1); }
    std::optional<int64_t> awakeningsCountScore() const { return integerValue(2); }
    std::optional<int64_t> deepSleepScore() const { return integerValue(3); }
    std::optional<int64_t> sleepDurationScore() const { return integerValue(4); }
    std::optional<int64_t> lightSleepScore() const { return integerValue(5); }
    std::optional<int64_t> overallSleepScore() const { return integerValue(6); }
    std::optional<int64_t> sleepQualityScore() const { return integerValue(7); }
    std::optional<int64_t> sleepRecoveryScore() const { return integerValue(8); }
    std::optional<int64_t> remSleepScore() const { return integerValue(9); }
    std::optional<int64_t> sleepRestlessnessScore() const { return integerValue(10); }
    // A count, unlike awakeningsCountScore() in field 2, which holds a score.
    std::optional<int64_t> awakeningsCount() const { return integerValue(11); }
    // Field numbers jump from 11 to 14 here, so they cannot be inferred from the getter order.
    std::optional<int64_t> interruptionsScore() const { return integerValue(14); }
    // The one real value among integers.
    std::optional<double> averageStressDuringSleep() const { return realValue(15); }
};

} // namespace velmora
