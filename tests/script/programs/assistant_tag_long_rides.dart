// Tags every ride longer than three hours.
Future<dynamic> main() async {
  final tags = await get_users_tags();
  String? tagId;
  for (final tag in (tags['tags'] as List)) {
    if (tag['name'] == 'Long ride') {
      tagId = tag['id'] as String;
      break;
    }
  }
  tagId ??= (await create_tag(name: 'Long ride', color: '#FF9800'))['id'] as String;

  final sessions = await sqlite_query(
    sql: 'SELECT id, duration FROM training_sessions WHERE sport = ? AND duration > ?',
    parameters: ['cycling', 3 * 3600],
  );
  final ids = <String>[
    for (final row in sessions['rows'] as List)
      if ((row['duration'] as int) > 3 * 3600) row['id'] as String,
  ];
  if (ids.isEmpty) {
    return 'No long rides found';
  }
  await assign_tag(tagId: tagId!, sessionIds: ids, comment: 'over ${3}h');
  return {'tagged': ids.length};
}
