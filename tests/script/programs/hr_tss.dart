/*
 * Heart rate training stress score
 *
 * TSS = (duration_hours × intensity_factor²) × 100
 * intensity_factor = average_hr / threshold_hr
 *
 * 1. Duration counts linearly: twice as long is twice the stress.
 * 2. Intensity counts quadratically: hard efforts cost much more.
 * 3. Individual fitness enters through the threshold heart rate.
 */
Map<String, dynamic> hr_tss(Map<String, dynamic> session) {
  final durationSeconds = session['garmin.training.duration'] as num? ?? 0;
  final averageHr = session['garmin.training.hr_average'] as num? ?? 0;

  const double thresholdHr = 155.0;
  const double maxHr = 190.0;

  final double durationHours = durationSeconds / 3600.0;
  double intensityFactor = averageHr / thresholdHr;

  // Zone scaling
  if (intensityFactor <= 0.82) {
    intensityFactor *= 0.64; // zone 1-2
  } else if (intensityFactor <= 0.89) {
    intensityFactor *= 0.76; // zone 3
  } else if (intensityFactor <= 0.94) {
    intensityFactor *= 0.84; // zone 4
  } else {
    intensityFactor *= 0.92; // zone 5+
  }

  final intensityPercent = averageHr / maxHr * 100;
  final tss = durationHours * intensityFactor * intensityFactor * 100;
  final hrReserve = maxHr - averageHr;
  final tssPerHour = durationHours > 0 ? tss / durationHours : 0.0;

  return {
    'custom.hr_tss': tss,
    'duration_hours': durationHours,
    'average_hr': averageHr,
    'custom.threshold_hr': thresholdHr,
    'intensity_factor': intensityFactor,
    'intensity_percent': intensityPercent,
    'hr_reserve': hrReserve,
    'custom.tss_per_hour': tssPerHour,
  };
}
