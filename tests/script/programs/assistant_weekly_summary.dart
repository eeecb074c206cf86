/// Sums the distance of each week from the metric query.
Future<dynamic> main() async {
  final result = await velmora_query(
    metrics: ['polar.training.distance', 'polar.training.duration'],
    dateRange: {'start': '2024-03-01', 'end': '2024-03-31'},
    rollupType: 'sum',
    rollupTimeframe: 'week',
  );
  final rows = List<Map<String, dynamic>>.from(result['rows'] ?? const []);
  final weeks = rows
      .where((row) => row['polar.training.distance'] != null)
      .map((row) => {
            'week': row['date'],
            'km': (row['polar.training.distance'] as num) / 1000.0,
          })
      .toList();
  weeks.sort((a, b) => (b['km'] as double).compareTo(a['km'] as double));
  final total = weeks.fold<double>(0.0, (sum, w) => sum + (w['km'] as double));
  logger.log('Weeks: ${weeks.length}, total ${total.toStringAsFixed(1)} km');
  return {'weeks': weeks, 'total_km': total};
}
