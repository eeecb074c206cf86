// A redirecting factory makes what the constructor it names makes, a named one included, with
// the type arguments it writes, read with its own class's.
abstract class I<T> {
  factory I.a(T v) = F<T>;
  factory I.b(T v) = F<T>.withArg;
  factory I.c() = F<T>.named;
}

class F<T> implements I<T> {
  T? v;
  String how = 'unnamed';
  F(this.v);
  F.withArg(this.v) {
    how = 'withArg';
  }
  F.named() {
    how = 'named';
  }
}

class C<T> {
  const factory C() = D<int>;
}

class D<T> implements C<T> {
  const D();
}

class X<T> {
  factory X() = Y<T>;
}

class Y<T> implements X<T> {
  Y();
}

class P<T> {
  factory P() = Q<double, T>;
}

class Q<A, B> implements P<B> {
  Q();
}

abstract class Link<T> {
  factory Link.create() = LinkFactory<T>.create;
}

class LinkFactory<T> {
  factory LinkFactory.create() => LinkEntry<T>();
}

class LinkEntry<T> implements Link<T>, LinkFactory<T> {}

void main() {
  var a = I<int>.a(1);
  print('${a.runtimeType} ${(a as F).how}');
  var b = I<String>.b('s');
  print('${b.runtimeType} ${(b as F).how} ${b.v}');
  var c = I<num>.c();
  print('${c.runtimeType} ${(c as F).how}');
  print(C<String>().runtimeType);
  print(X<String>().runtimeType);
  print(P<bool>().runtimeType);
  print(Link<int>.create().runtimeType);
  print(new Link<String>.create() is Link<String>);
}
