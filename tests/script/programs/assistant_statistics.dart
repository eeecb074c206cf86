import 'dart:math';

double mean(List<num> values) =>
    values.isEmpty ? 0.0 : values.reduce((a, b) => a + b) / values.length;

double stdDev(List<num> values) {
  if (values.length < 2) return 0.0;
  final m = mean(values);
  final squares = values.map((v) => pow(v - m, 2)).toList();
  return sqrt(squares.reduce((a, b) => a + b) / (values.length - 1));
}

Future<dynamic> main() async {
  final data = await velmora_query(metrics: ['oura.sleep.hr_average'], limit: 90);
  final values = <num>[];
  for (final row in data['rows'] as List) {
    final v = row['oura.sleep.hr_average'];
    if (v is num && !v.isNaN) values.add(v);
  }
  final sorted = [...values]..sort();
  final median = sorted.isEmpty ? null : sorted[sorted.length ~/ 2];
  final buffer = StringBuffer()
    ..write('n=${values.length} ')
    ..write('mean=${mean(values).toStringAsFixed(1)} ')
    ..write('sd=${stdDev(values).toStringAsFixed(2)}');
  logger.log(buffer.toString());
  return {'median': median, 'summary': buffer.toString(), 'min': sorted.isNotEmpty ? sorted.first : -1};
}
