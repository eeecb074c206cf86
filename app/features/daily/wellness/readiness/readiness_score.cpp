/*
 * Turns one day's sleep, heart and training-balance figures into a score, a level, advice and
 * remarks. readinessFromBundle drives the work: four scorers each give a factor score or nothing,
 * combine averages those present, and the rounded average picks the level, which in turn picks the
 * advice. Remarks are made from the raw inputs, not from the factor scores. An absent factor is
 * left out of the average and shows in the confidence alone. No state is kept between calls.
 */
#include "features/daily/wellness/readiness/readiness_score.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/activity_texts.h"

#include <algorithm>
#include <cmath>

namespace velmora {

uint32_t readinessLevelColor(ReadinessLevel level)
{
    switch (level) {
    case ReadinessLevel::optimal:
        return 0xFF4CAF50;
    case ReadinessLevel::good:
        return 0xFFFFEB3B;
    case ReadinessLevel::reduced:
        return 0xFFFF9800;
    case ReadinessLevel::poor:
        return 0xFFF44336;
    }
    // Reached only by a value outside the enum, such as a bad cast; it takes the colour of poor.
    return 0xFFF44336;
}

QString readinessLevelLabel(ReadinessLevel level)
{
    switch (level) {
    case ReadinessLevel::optimal:
        return tx(l10n::rdyOptimal);
    case ReadinessLevel::good:
        return tx(l10n::rdyGood);
    case ReadinessLevel::reduced:
        return tx(l10n::rdyReduced);
    case ReadinessLevel::poor:
        return tx(l10n::rdyPoor);
    }
    return {};
}

// Fixed text that stays the same in every interface language, unlike readinessLevelLabel.
QString readinessLevelText(ReadinessLevel level)
{
    switch (level) {
    case ReadinessLevel::optimal:
        return QStringLiteral("ReadinessLevel.optimal");
    case ReadinessLevel::good:
        return QStringLiteral("ReadinessLevel.good");
    case ReadinessLevel::reduced:
        return QStringLiteral("ReadinessLevel.reduced");
    case ReadinessLevel::poor:
        return QStringLiteral("ReadinessLevel.poor");
    }
    return {};
}

QString readinessRecommendation(ReadinessLevel level)
{
    switch (level) {
    case ReadinessLevel::optimal:
        return tx(l10n::rdyAdviceOptimal);
    case ReadinessLevel::good:
        return tx(l10n::rdyAdviceGood);
    case ReadinessLevel::reduced:
        return tx(l10n::rdyAdviceReduced);
    case ReadinessLevel::poor:
        return tx(l10n::rdyAdvicePoor);
    }
    return {};
}

ReadinessLevel readinessLevelForScore(int score)
{
    // Tests run from the top down, so each needs only its lower bound: 80 is optimal, 79 is good.
    if (score >= 80)
        return ReadinessLevel::optimal;
    if (score >= 60)
        return ReadinessLevel::good;
    if (score >= 40)
        return ReadinessLevel::reduced;
    return ReadinessLevel::poor;
}

namespace ReadinessCalculator {

namespace {
constexpr int kFullNightSec = 25200; // 7 h; shorter nights cost a tenth of the sleep score
}

std::optional<int> scoreSleep(std::optional<int> sleepScore, std::optional<int> sleepSeconds)
{
    // A night without a positive length gives no factor, even when a sleep score is there.
    if (!sleepScore || !sleepSeconds || *sleepSeconds <= 0)
        return std::nullopt;
    double s = double(*sleepScore);
    if (*sleepSeconds < kFullNightSec)
        s *= 0.9;
    // The fraction is cut, not rounded: 85 after six hours is 76.5 and gives 76. The clamp holds
    // stored scores outside 0..100 to the range.
    return std::clamp(int(std::trunc(s)), 0, 100);
}

std::optional<int> scoreHrv(std::optional<int> hrv, const ReadinessBaselines &b)
{
    if (!hrv || *hrv == 0)
        return std::nullopt;
    // Without spread the division below has no meaning, so any value gets the middle score.
    if (b.hrvStdDev == 0.0)
        return 50;
    // Distance from the mean in standard deviations. With mean 45 and deviation 10, an HRV of 38
    // is -0.7 and scores 80, while 30 is -1.5 and scores 60.
    const double z = (double(*hrv) - b.hrvMean) / b.hrvStdDev;
    if (z >= 0)
        return 100;
    if (z >= -1)
        return 80;
    if (z >= -2)
        return 60;
    return 40;
}

std::optional<int> scoreRhr(std::optional<int> rhr, const ReadinessBaselines &b)
{
    if (!rhr || *rhr == 0)
        return std::nullopt;
    // Beats above the baseline; lower is better. With a mean of 62, a rate of 66 is 4 above and
    // scores 70.
    const double d = double(*rhr) - b.rhrMean;
    if (d <= 0)
        return 100;
    if (d <= 3)
        return 85;
    if (d <= 5)
        return 70;
    return 50;
}

std::optional<int> scoreTsb(std::optional<double> tsb)
{
    if (!tsb)
        return std::nullopt;
    const double t = *tsb;
    if (std::isnan(t))
        return 35;
    // The best band is 5..20, both ends included. A balance above it and one from 0 up to 5 both
    // score 80.
    if (t >= 5 && t <= 20)
        return 100;
    if (t > 20)
        return 80;
    if (t >= 0)
        return 80;
    if (t >= -10)
        return 65;
    if (t >= -20)
        return 50;
    return 35;
}

ReadinessCombineResult combine(const ReadinessFactors &f)
{
    double sum = 0;
    double weights = 0;
    int present = 0;
    auto add = [&](const std::optional<int> &v, double w) {
        if (!v)
            return;
        // Weights are summed along with the values, so dividing by their sum makes up for absent
        // factors.
        sum += *v * w;
        weights += w;
        ++present;
    };
    add(f.sleep, 0.3);
    add(f.hrv, 0.3);
    add(f.rhr, 0.2);
    add(f.tsb, 0.2);
    // Must come before the division, as the weights are still 0 here.
    if (present == 0)
        return {50, 0.0};
    // Sleep 76, HRV 80 and TSB 65 without a heart rate sum to 59.8 over weights of 0.8, which is
    // 74.75: score 75, confidence 0.75.
    return {int(std::round(sum / weights)), present / 4.0};
}

QStringList generateInsights(std::optional<int> hrv, std::optional<int> rhr,
    std::optional<int> sleepSeconds, std::optional<double> tsb, double hrvMean, double hrvStdDev,
    double rhrMean)
{
    QStringList out;
    // Fires below one deviation under the mean, where scoreHrv gives 60 or 40. hrvMean is then
    // above a positive HRV, so the percentage never divides by 0. Mean 45 and HRV 30 give 33.
    if (hrv && *hrv > 0 && hrvStdDev > 0 && (*hrv - hrvMean) / hrvStdDev < -1) {
        const auto pct = qint64(std::round((hrvMean - *hrv) / hrvMean * 100));
        out << tx(l10n::rdyInsightHrv).arg(pct);
    }
    // The same limit as in scoreSleep, but the remark does not need a sleep score.
    if (sleepSeconds && *sleepSeconds > 0 && *sleepSeconds < kFullNightSec) {
        out << tx(l10n::rdyInsightSleep).arg(decimalText(*sleepSeconds / 3600.0, 1));
    }
    if (tsb && *tsb < -15) {
        out << tx(l10n::rdyInsightFatigue).arg(QString::number(*tsb, 'f', 0));
    }
    // Starts where scoreRhr drops to 50, more than 5 beats above the mean.
    if (rhr && *rhr > 0 && *rhr - rhrMean > 5) {
        out << tx(l10n::rdyInsightRestingHr).arg(qint64(std::round(*rhr - rhrMean)));
    }
    return out;
}

} // namespace ReadinessCalculator

ReadinessScore readinessFromBundle(const ReadinessInputBundle &bundle)
{
    const ReadinessDayInputs &t = bundle.today;
    const ReadinessBaselines &b = bundle.baselines;
    ReadinessScore r;
    r.factors.sleep = ReadinessCalculator::scoreSleep(t.sleepScore, t.sleepSeconds);
    r.factors.hrv = ReadinessCalculator::scoreHrv(t.hrv, b);
    r.factors.rhr = ReadinessCalculator::scoreRhr(t.rhr, b);
    r.factors.tsb = ReadinessCalculator::scoreTsb(t.tsb);
    // Needs all four factors set first; the level below uses the rounded score, so an average of
    // 79.5 counts as 80 and is optimal.
    const ReadinessCombineResult c = ReadinessCalculator::combine(r.factors);
    r.score = c.score;
    r.confidence = c.confidence;
    r.level = readinessLevelForScore(c.score);
    r.recommendation = readinessRecommendation(r.level);
    r.insights = ReadinessCalculator::generateInsights(
        t.hrv, t.rhr, t.sleepSeconds, t.tsb, b.hrvMean, b.hrvStdDev, b.rhrMean);
    return r;
}

} // namespace velmora
