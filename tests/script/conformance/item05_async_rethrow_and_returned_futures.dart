// rethrow after an await rethrows what that catch caught, in every concurrent call; a returned
// failing future is caught by the catch around the return.
Future<void> tick() => Future.delayed(Duration(milliseconds: 1));

Future<String> guarded(String name) async {
  try {
    throw name;
  } catch (e) {
    await tick();
    rethrow;
  }
}

Future<int> fails() async {
  throw StateError('late');
}

Future<int> caught() async {
  try {
    return fails();
  } catch (e) {
    print('caught $e');
    return -1;
  }
}

Future<void> main() async {
  final results = await Future.wait([
    guarded('a').catchError((e) => 'rethrew $e'),
    guarded('b').catchError((e) => 'rethrew $e'),
  ]);
  print(results);
  print(await caught());
}
