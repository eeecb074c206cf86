/* Removes a tag from the days of a week.
   /* Nested comments are fine. */
   The tag id comes from the user. */
Future<dynamic> main() async {
  const tagId = 'tag-42';
  final dates = List.generate(7, (i) => DateTime(2024, 6, 3 + i).toIso8601String().substring(0, 10));
  final reply = await untag(tagId: tagId, dates: dates);
  final ok = reply['success'] == true;
  final count = ok ? dates.length : 0;
  int tries = 0;
  while (!ok && tries < 2) {
    tries++;
  }
  final Map<String, Object?> out = {'removed': count, 'tries': tries};
  return out;
}
