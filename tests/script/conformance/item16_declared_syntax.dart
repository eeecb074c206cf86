// Syntax of the subset: a closure as the last initializer, a cascade in an initializer, a static
// constant of the class's own type, and a triple-quoted string opening with a backslash line.
class A {
  final int Function() f;
  A(int a) : f = (() => a) {}
}

class B {
  final List<int> x;
  B(List<int> a) : x = a..add(1);
}

class E {
  final int v;
  const E(this.v);
  static const E first = const E(1);
}

void main() {
  print(A(7).f());
  print(B([0]).x);
  print(E.first.v);
  final s = '''\
first
second''';
  print(s);
  print(s.length);
  final t = """  \
x""";
  print(t);
}
