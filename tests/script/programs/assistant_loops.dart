Future<dynamic> main() async {
  final planned = await get_planned_sessions(startDate: '2024-04-01', endDate: '2024-04-30');
  final items = (planned['sessions'] as List?) ?? [];
  var i = 0;
  var removed = 0;
  outer:
  for (final group in [items, []]) {
    for (final s in group) {
      if (s == null) continue outer;
      if (s['status'] == 'cancelled') {
        await delete_planned_session(sessionId: s['id']);
        removed++;
      }
      if (removed > 10) break outer;
    }
  }
  while (i < 3) {
    i += 1;
  }
  do {
    i--;
  } while (i > 0);
  for (var a = 0, b = 10; a < b; a++, b--) {
    i = a * b;
  }
  for (;;) {
    break;
  }
  return {'removed': removed, 'last': i};
}
