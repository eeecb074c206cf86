// Future.wait reports an error only once every future has settled, unless asked to be eager.
Future<void> main() async {
  final log = <String>[];
  Future<int> slow(int v, int ms) => Future.delayed(Duration(milliseconds: ms), () {
        log.add('done $v');
        return v;
      });
  try {
    await Future.wait([Future.error('boom'), slow(1, 10), slow(2, 20)]);
  } catch (e) {
    print('caught $e after ${log.join(', ')}');
  }
  try {
    await Future.wait([Future.error('eager'), slow(3, 10)], eagerError: true);
  } catch (e) {
    print('caught $e after ${log.length} done');
  }
  await Future.delayed(Duration(milliseconds: 30));
  print(log.join(', '));
  print(await Future.wait([slow(4, 1), Future.value(5)]));
}
