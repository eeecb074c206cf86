class Pair<A, B> {
  final A first;
  final B second;
  const Pair(this.first, this.second);
}

T firstOr<T>(List<T> items, T fallback) => items.isEmpty ? fallback : items.first;

Future<int> countRows(String table) async {
  final r = await sqlite_query(sql: 'SELECT COUNT(*) AS n FROM $table', skipValidation: false);
  return (r['rows'] as List).first['n'] as int;
}

Future<dynamic> main() async {
  final counts = await Future.wait([countRows('training_sessions'), countRows('tags')]);
  final pairs = <Pair<String, int>>[Pair('sessions', counts[0]), Pair('tags', counts[1])];
  final Map<String, int> asMap = Map.fromEntries(pairs.map((p) => MapEntry(p.first, p.second)));
  final first = firstOr<Pair<String, int>>(pairs, const Pair('none', 0));
  final nullable = asMap['missing']?.toString() ?? 'n/a';
  final negative = -counts[0] + (counts[1] % 3);
  return {'first': first.first, 'map': asMap, 'nullable': nullable, 'neg': negative};
}
