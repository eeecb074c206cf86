class Logger {
  final void Function(String) _callback;
  Logger(this._callback);
  void log(dynamic message) => _callback(message == null ? 'null' : '$message');
  void logAll(List<dynamic> messages) => messages.forEach(log);
  void logWithLabel(String label, dynamic message) =>
      _callback(label + ': ' + (message == null ? 'null' : '$message'));
}

Logger logger = Logger((_) {});

List<Map<String, dynamic>> fitness_trend(List<Map<String, dynamic>> days) {
  var fitness = 50.0;
  const alpha = 2.0 / 43.0;
  final out = <Map<String, dynamic>>[];
  for (final day in days) {
    final load = (day['hr_tss'] ?? 100.0) as num;
    fitness = alpha * load + (1.0 - alpha) * fitness;
    out.add({...day, 'fitness': fitness});
  }
  logger.log('points: ${out.length}');
  return out;
}

dynamic fitness_trend_with_logs(void Function(String) logCallback, dynamic argument) {
  logger = Logger(logCallback);
  return fitness_trend(argument as List<Map<String, dynamic>>);
}
