// A function value prints as its type; one read from a declaration says which.
int add(int a, int b) => a + b;
T id<T>(T x) => x;

class A {
  String m(int n) => '$n';
  static bool s(String t) => t.isEmpty;
}

class D {
  void f(covariant int x) {}
}

class G<T> {
  void g(T x) {}
  T h() => throw 'unused';
}

void main() {
  print(add);
  print((int x) => x);
  print(() {});
  print(() {
    print('never');
  }.runtimeType);
  print(() async {}.runtimeType);
  print(id);
  int Function(int) g = id;
  print(g);
  print(A().m);
  print(A.s);
  void local(String x) {}
  print(local);
  print(main);
  print('$add');
  print([add, (String s) => s]);
  // A covariant parameter takes anything in the torn-off function's type.
  print(D().f);
  print(D().f.runtimeType);
  print(G<int>().g.runtimeType);
  print(G<int>().h.runtimeType);
}
