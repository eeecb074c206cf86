void tryIt(String name, Object? Function() f) {
  try {
    print('$name: ${f()}');
  } on NoSuchMethodError {
    print('$name: NoSuchMethodError');
  }
}

void main() {
  dynamic list = [1, 2];
  dynamic text = 'ab';
  dynamic map = {'a': 1};
  tryIt('join', () => list.join(sep: '-'));
  tryIt('padLeft', () => text.padLeft(3, pad: 'x'));
  tryIt('map', () => list.map((x) => x, extra: 1));
  tryIt('update', () => map.update('b', (v) => v, ifAbsent: () => 2));
  tryIt('firstWhere', () => list.firstWhere((x) => x > 5, orElse: () => 0));
  tryIt('toList', () => list.toList(growable: true));
  tryIt('int.parse', () => int.parse('ff', radix: 16));
  tryIt('Duration', () => Duration(minutes: 5).inSeconds);
  tryIt('join named', () => list.join('-'));
}
