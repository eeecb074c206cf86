// A torn-off method's covariant parameters, marked so or typed with its class's type variable,
// take any value in its function type: the value is checked when it is called.
class C {
  void f(Object o) {}
}

class D extends C {
  void f(covariant int o) {}
}

class B {
  void f(num x) {}
}

abstract class I<T> {
  void f(T x);
}

class E extends B implements I<num> {}

class G<T> {
  void f(T x) {}
  void g(int x) {}
}

void main() {
  print(D().f is void Function(Object));
  print(D().f is void Function(int));
  print(E().f is void Function(num));
  print(E().f is void Function(Object));
  print(G<int>().f is void Function(Object?));
  print(G<int>().g is void Function(Object?));
  print(B().f is void Function(Object));
  dynamic t = D().f;
  try {
    t('no');
  } on TypeError {
    print('checked at the call');
  }
}
