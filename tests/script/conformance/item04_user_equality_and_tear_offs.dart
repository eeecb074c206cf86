// A user operator == is called whatever the argument's type; tear-offs of one function are equal.
class A {
  @override
  bool operator ==(Object other) {
    print('A.== with $other');
    return other is int && other == 5;
  }

  @override
  int get hashCode => 5;

  int m() => 1;
}

int f() => 2;

void main() {
  final a = A();
  print(a == 5);
  print(a == 'x');
  print(a == null);
  print(f == f);
  print(identical(f, f));
  print(f.hashCode == f.hashCode);
  print(a.m == a.m);
  print(a.m.hashCode == a.m.hashCode);
  print(A().m == a.m);
  final list = [1, 2];
  print(list.add == list.add);
}
