void tryIt(String name, void Function() f) {
  try {
    f();
    print('$name: no error');
  } on TypeError {
    print('$name: TypeError');
  }
}

void main() {
  dynamic strings = <String>['s'];
  dynamic stringKeys = <String, int>{'s': 1};
  dynamic aMap = {'a': 1};
  dynamic aList = [1, 2];
  tryIt('set from strings', () => <int>{...strings});
  tryIt('map from string keys', () => <int, int>{...stringKeys});
  tryIt('list from a map', () => <int>[...aMap]);
  tryIt('map from a list', () => <int, int>{...aList});
  tryIt('set add', () => (<int>{} as dynamic).add('x'));
  tryIt('set addAll', () => (<int>{} as dynamic).addAll(['x']));
  tryIt('map index set', () => (<String, int>{} as dynamic)['a'] = 'x');
  tryIt('map key', () => (<String, int>{} as dynamic)[1] = 1);
  tryIt('map addAll', () => (<String, int>{} as dynamic).addAll({'a': 'b'}));
  print(<int>{...[1, 2]});
  print(<String, int>{...{'a': 1}});
  print(<int>{} is Set<int>);
  print(<int>{} is Set<String>);
  print(<String, int>{} is Map<String, num>);
  print(<String, int>{} is Map<int, int>);
  print(<int>[] is List<String>);
  print(<int>[] is List<num>);
}
