// A negative shift count is one argument error; changing what a loop walks ends the loop.
void main() {
  try {
    print(1 << -1);
  } catch (e) {
    print(e);
  }
  final list = [1, 2, 3];
  try {
    for (final x in list) {
      if (x == 2) list.add(4);
    }
  } on ConcurrentModificationError {
    print('list changed');
  }
  print(list);
  final map = {'a': 1, 'b': 2};
  try {
    for (final k in map.keys) {
      if (k == 'a') map['c'] = 3;
    }
  } on ConcurrentModificationError {
    print('map changed');
  }
  for (final k in map.keys) {
    map[k] = 0;
  }
  print(map);
  try {
    list.forEach((x) {
      if (x == 1) list.removeLast();
    });
  } catch (e) {
    print(e is ConcurrentModificationError);
  }
}
