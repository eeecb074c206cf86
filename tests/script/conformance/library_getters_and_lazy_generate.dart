// A Type's hashCode is an int; Iterable.generate makes its elements as they are reached, and
// without a generator gives the indexes; a getter that gives a function is called by `()`.
void main() {
  var t = int;
  print(t.hashCode is int);
  print(t.hashCode == 1.runtimeType.hashCode);
  var log = <String>[];
  var it = Iterable.generate(3, (i) {
    log.add('g$i');
    return i * 2;
  });
  print(log);
  print(it is List);
  print(it.first);
  print(log);
  print(it.toList());
  print(Iterable.generate(4).toList());
  print(Iterable.generate(0).isEmpty);
  var fs = [() => 'first', () => 'last'];
  print(fs.first());
  print(fs.last());
  print({() => 'only'}.single());
  var e = MapEntry('k', () => 'value');
  print(e.value());
}
