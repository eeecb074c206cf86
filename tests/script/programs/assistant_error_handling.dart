Future<dynamic> main() async {
  final results = <String, dynamic>{};
  try {
    final session = await get_training_session_by_id(sessionId: 'abc-123');
    results['name'] = session['name'] ?? 'unnamed';
  } on FormatException catch (e) {
    logger.log('bad format: ${e.message}');
  } on StateError {
    logger.log('state error');
  } catch (e, s) {
    logger.log('failed: $e');
    logger.log(s.toString().split('\n').first);
    results['error'] = e.toString();
  } finally {
    results['done'] = true;
  }
  try {
    await delete_planned_session(sessionId: '');
  } catch (e) {
    if (e is! Exception) rethrow;
  }
  assert(results.containsKey('done'), 'finally always runs');
  return results;
}
