// A value made without written type arguments gets them: a literal from its elements' least
// upper bound (objects included), a library constructor from what it is given, and a place's
// type where it is written for one; with nothing to infer them from they are dynamic.
class A {
  const A();
}

class AA extends A {
  const AA();
}

class AB extends A {}

class C<T extends A> {
  final T t;
  C(this.t);
}

void main() {
  var l = [A()];
  print(l.runtimeType);
  try {
    (l as dynamic).add(1);
    print('added');
  } on TypeError {
    print('TypeError');
  }
  print([DateTime(2020)].runtimeType);
  print({A()}.runtimeType);
  print({'k': A()}.runtimeType);
  print([AA(), AB()].runtimeType);
  print([1, null].runtimeType);
  print([[1], [2.5]].runtimeType);
  print({'a': 1}.runtimeType);
  print(Set<int>() is Set<String>);
  print(Map<String, int>().runtimeType);
  try {
    (Set<int>() as dynamic).add('s');
    print('added');
  } on TypeError {
    print('TypeError');
  }
  print(new Set<int>().runtimeType);
  print(new List<int>.from([1]).runtimeType);
  print(new List<int>.generate(2, (i) => i).runtimeType);
  print(List.of(<int>[1]).runtimeType);
  print(List.from(<int>[1]).runtimeType);
  print(Map.of({'a': 1}).runtimeType);
  print(Map.fromEntries([MapEntry('k', 1)]).runtimeType);
  print([] is List<String>);
  print(new List.empty() is List<String>);
  print(new Map() is Map<int, int>);
  print(new Set() is Set<String>);
  print(<dynamic>{} is Set<String>);
  print(new Set<dynamic>() is Set<String>);
  print({} is Map<String, int>);
  C c = new C(const AA());
  print(c.runtimeType);
  List<num> nums = List.empty(growable: true);
  nums.add(1.5);
  Map<String, List<int>> groups = {};
  groups['a'] = [];
  groups['a']!.add(1);
  groups.putIfAbsent('b', () => []).add(2);
  print('$nums $groups ${groups['b'].runtimeType}');
  List<num> mixed = nums.isEmpty ? [1] : [2];
  mixed.add(2.5);
  print(mixed);
}
