// A constant takes its type arguments from the place it is written for, and stays one constant
// per type; a raw generic type inside type arguments is filled from its parameters' bounds.
class Opt<T> {
  final T? v;
  const Opt.absent() : v = null;
  const Opt([this.v]);
}

class B<X> {}

class Foo<T extends B> {}

class Bar<T extends num> {}

void main() {
  Opt<int> o = const Opt.absent();
  print(o.runtimeType);
  List<Opt<int>> l = const [Opt()];
  print(l.runtimeType);
  print(l[0].runtimeType);
  List<int> a = const [];
  print(a.runtimeType);
  print(identical(a, const <int>[]));
  const Opt<String> s = Opt();
  print(s.runtimeType);
  print(identical(const Opt.absent(), o));
  print(identical(o, const Opt<int>.absent()));
  print(Foo<Foo>().runtimeType);
  print(Foo().runtimeType);
  print(<Bar>[].runtimeType);
  print(Foo<B>().runtimeType);
  print(<List>[].runtimeType);
}
