// Logging for user scripts: the runner swaps in a logger over its own callback.
class Logger {
  final void Function(String) _callback;

  Logger(this._callback);

  void log(dynamic message) {
    _callback(message == null ? 'null' : message.toString());
  }

  void logAll(List<dynamic> messages) {
    for (final message in messages) {
      log(message);
    }
  }

  void logWithLabel(String label, dynamic message) {
    _callback('$label: ${message == null ? 'null' : message.toString()}');
  }
}

Logger logger = Logger((String _) {});

Map<String, dynamic> weekly_load(Map<String, dynamic> params) {
  final load = (params['custom.hr_tss'] as num?)?.toDouble() ?? 0.0;
  logger.logWithLabel('load', load);
  logger.logAll([load, null, 'done']);
  return {'custom.weekly_load': load * 7};
}

Map<String, dynamic> weekly_load_with_logs(
    void Function(String) logCallback, Map<String, dynamic> argument) {
  logger = Logger(logCallback);
  final result = weekly_load(argument);
  if (result is Map<String, dynamic>) {
    return result;
  }
  return <String, dynamic>{'result': result};
}
