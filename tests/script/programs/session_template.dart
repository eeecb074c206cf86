dynamic calculate_session_metric(
    Map<String, dynamic> session, List<Map<String, dynamic>> preCalculatedMetrics) {
  // Your script here - access current session data and historical metrics
  // Example: Calculate 7-day moving average HRV
  // double sum = 0.0;
  // int count = 0;
  // for (final metric in preCalculatedMetrics) {
  //   final value = metric['hrv_7day'];
  //   if (value != null) {
  //     sum += value;
  //     count++;
  //   }
  // }
  // final mean = count > 0 ? sum / count : 0.0;

  return {'session_metric': session["distance"] ?? 0};
}
