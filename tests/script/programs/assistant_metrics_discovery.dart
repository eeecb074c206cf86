Future<dynamic> main() async {
  final metrics = await get_users_metrics(domain: 'sleep', onlyAvailable: true);
  final byIntegration = <String, List<String>>{};
  for (final m in (metrics['metrics'] as List<dynamic>)) {
    final key = m['integration'] as String? ?? 'unknown';
    byIntegration.putIfAbsent(key, () => []).add(m['name'] as String);
  }
  final keys = byIntegration.keys.toList()..sort((a, b) => a.compareTo(b));
  final lines = keys.map((k) => '$k: ${byIntegration[k]!.join(', ')}').join('\n');
  logger.log(lines);
  final anyHrv = byIntegration.values.any((names) => names.any((n) => n.contains('hrv')));
  return {'integrations': keys, 'hasHrv': anyHrv, 'count': byIntegration.length};
}
