void tryIt(String name, void Function() f) {
  try {
    f();
    print('$name: no error');
  } on UnsupportedError catch (e) {
    print('$name: $e');
  }
}

void main() {
  final fixed = List.filled(2, 0);
  fixed[0] = 5;
  print(fixed);
  tryIt('add', () => fixed.add(1));
  tryIt('addAll', () => fixed.addAll([1]));
  tryIt('insert', () => fixed.insert(0, 1));
  tryIt('remove', () => fixed.remove(5));
  tryIt('removeLast', () => fixed.removeLast());
  tryIt('removeAt', () => fixed.removeAt(0));
  tryIt('clear', () => fixed.clear());
  tryIt('length', () => fixed.length = 3);
  fixed.sort();
  print(fixed);
  final grows = List.filled(2, 0, growable: true);
  grows.add(1);
  print(grows);
  tryIt('empty add', () => List.empty().add(1));
  final empty = List<int>.empty(growable: true);
  empty.add(1);
  print(empty);
  tryIt('toList', () => [1].toList(growable: false).add(2));
  final generated = List.generate(2, (i) => i);
  generated.add(2);
  print(generated);
}
