// A generic function where a non-generic function type is asked is instantiated: its type
// arguments come from the asked type, or are written (`idf<int>`).
T idf<T>(T x) => x;
List<T> twice<T>(T x) => [x, x];
int? gen<X>() => null;

class C {
  final int Function(int) f;
  const C(this.f);
}

void takes(Z Function<Z>(Z) g) => print(g<String>('z'));
int useInt(int Function(int) g) => g(8);

void main() {
  int Function(int) g = idf;
  print(g(3));
  print(g is int Function(int));
  print(g is String Function(String));
  print(g.runtimeType);
  var h = idf<int>;
  print(h is int Function(int));
  print(h is String Function(String));
  print(h.runtimeType);
  print(h(4));
  List<String> Function(String) t = twice;
  print(t('a'));
  print(t('b').runtimeType);
  const c = C(idf);
  print(c.f(5));
  const int? Function() k = gen;
  print(k());
  takes(idf);
  print(useInt(idf));
  print(useInt(h));
  var l = <int Function(int)>[idf];
  print(l[0](9));
  dynamic d = h;
  try {
    String Function(String) bad = d;
    print(bad);
  } on TypeError {
    print('TypeError');
  }
}
