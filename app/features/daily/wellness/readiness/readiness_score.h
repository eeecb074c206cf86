#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace velmora {

/// How ready the body is for training, best first (the index is the order).
enum class ReadinessLevel { optimal = 0, good = 1, reduced = 2, poor = 3 };

/// ARGB colour of the level.
uint32_t readinessLevelColor(ReadinessLevel level);
/// "Optimal", "Good", "Reduced", "Poor", in the interface's language.
QString readinessLevelLabel(ReadinessLevel level);
/// "ReadinessLevel." followed by the value name.
QString readinessLevelText(ReadinessLevel level);
/// The one-sentence training advice of the level, in the interface's language.
QString readinessRecommendation(ReadinessLevel level);
/// >= 80 optimal, >= 60 good, >= 40 reduced, else poor.
ReadinessLevel readinessLevelForScore(int score);

/// The four factor scores 0..100; absent when the input is missing.
struct ReadinessFactors
{
    std::optional<int> sleep;
    std::optional<int> hrv;
    std::optional<int> rhr;
    std::optional<int> tsb;

    bool operator==(const ReadinessFactors &) const = default;
};

/// The readiness of one date.
struct ReadinessScore
{
    int score = 50;
    ReadinessLevel level = ReadinessLevel::reduced;
    double confidence = 0.0; // share of the four factors present
    ReadinessFactors factors;
    /// In the interface's language when the score was worked out.
    QString recommendation;
    QStringList insights;
};

/// What the date itself contributes; a stored 0 is absent.
struct ReadinessDayInputs
{
    std::optional<int> sleepScore;
    std::optional<int> hrv;
    std::optional<int> rhr;
    std::optional<int> sleepSeconds;
    std::optional<double> tsb;
};

/// The athlete's recent normal.
struct ReadinessBaselines
{
    double hrvMean = 45.0;
    double hrvStdDev = 10.0;
    double rhrMean = 62.0;
    int sampleCount = 0;

    /// Used when there is too little history.
    static ReadinessBaselines defaults() { return {}; }
};

struct ReadinessInputBundle
{
    ReadinessDayInputs today;
    ReadinessBaselines baselines;
};

struct ReadinessCombineResult
{
    int score = 50;
    double confidence = 0.0;
};

/// The scoring rules; plain functions, no state.
namespace ReadinessCalculator {
std::optional<int> scoreSleep(std::optional<int> sleepScore, std::optional<int> sleepSeconds);
std::optional<int> scoreHrv(std::optional<int> hrv, const ReadinessBaselines &baselines);
std::optional<int> scoreRhr(std::optional<int> rhr, const ReadinessBaselines &baselines);
std::optional<int> scoreTsb(std::optional<double> tsb);
/// Weights sleep 0.3, HRV 0.3, heart rate 0.2, TSB 0.2, renormalised over the present factors.
ReadinessCombineResult combine(const ReadinessFactors &factors);
QStringList generateInsights(std::optional<int> hrv, std::optional<int> rhr,
    std::optional<int> sleepSeconds, std::optional<double> tsb, double hrvMean, double hrvStdDev,
    double rhrMean);
} // namespace ReadinessCalculator

ReadinessScore readinessFromBundle(const ReadinessInputBundle &bundle);

} // namespace velmora
