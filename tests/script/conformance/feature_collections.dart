// Lists, maps and sets with their common methods, spreads and collection if and for.
void main() {
  final list = [3, 1, 2];
  list.sort();
  print(list);
  final doubled = list.map((x) => x * 2).toList();
  print(doubled);
  print(list.where((x) => x.isOdd).toList());
  print(list.fold<int>(0, (a, b) => a + b));
  print(list.reduce((a, b) => a > b ? a : b));
  final m = {'a': 1, 'b': 2};
  m['c'] = 3;
  print(m);
  print(m.keys.toList());
  print(m.entries.map((e) => '${e.key}=${e.value}').join('&'));
  final s = {1, 2, 2, 3};
  print(s);
  print(s.contains(2));
  final both = [...list, if (list.length > 2) 99, for (final x in list) x * 10];
  print(both);
  final spread = {...s, 4};
  print(spread);
  print(list.indexOf(2));
  print(list.sublist(1));
  print(List.generate(3, (i) => i * i));
  print(m.containsKey('b'));
  m.remove('a');
  print(m.length);
  print(list.any((x) => x > 2));
  print(list.every((x) => x > 0));
  final nested = {'k': [1, 2]};
  print(nested['k']!.length);
  print(list.reversed.toList());
  print(list.first);
  print(list.last);
  print(list.isEmpty);
}
