// Microtasks before events, events before timers; a completer completes on a microtask.
import 'dart:async';

Future<void> main() async {
  final log = <String>[];
  log.add('start');
  Future(() => log.add('event'));
  Future.microtask(() => log.add('microtask'));
  Future.value(1).then((_) => log.add('then'));
  final f = Future.delayed(Duration(milliseconds: 5), () => log.add('delayed'));
  log.add('sync');
  await f;
  log.add('after await');
  print(log.join(', '));
  final c = Completer<int>();
  c.future.then((v) => print('completed $v'));
  c.complete(42);
  print('before microtasks');
  await Future.value();
  print('end');
}
