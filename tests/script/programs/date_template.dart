List<Map<String, dynamic>> calculate_daily_metric(
    List<Map<String, dynamic>> historicalData,
    List<Map<String, dynamic>> preCalculatedMetrics) {
  // Your script processes historical data and returns results for all or selected dates
  // The function can return a single map (e.g. {'fitness': 60.0}) or a list of maps for a time series
  //
  // Example: Calculate EWMA fitness progression over time
  // double fitness = 50.0; // Bootstrap value
  // const double alpha = 2.0 / 43.0; // 42-day time constant
  // final results = <Map<String, dynamic>>[];
  // for (final day in historicalData) {
  //   final load = (day['hr_tss'] ?? 100.0) as double;
  //   fitness = alpha * load + (1.0 - alpha) * fitness;
  //   final copy = Map<String, dynamic>.from(day);
  //   copy['fitness'] = fitness;
  //   results.add(copy);
  // }
  // return results;

  return [
    {'fitness': 60.0, 'data_points': historicalData.length},
  ];
}
