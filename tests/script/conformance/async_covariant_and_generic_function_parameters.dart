// An async method checks an argument for its class's type variable at the call; a parameter
// written as a generic function (`Y g<X, Y>(...)`) takes a generic function.
class D<T> {
  final items = <T>[];
  Future<void> addA(T x) async {
    items.add(x);
  }
}

int f(Y g<X, Y>(Map<X, Y> m, X x)) => g<String, int>({'a': 1}, 'a');
Y look<X, Y>(Map<X, Y> m, X x) => m[x]!;
String h(T id<T>(T v)) => id<String>('s') + '${id<int>(2)}';
T same<T>(T v) => v;

void main() async {
  D<num> d = D<int>();
  try {
    d.addA(4.6);
    print('no error at the call');
  } on TypeError {
    print('TypeError at the call');
  }
  await d.addA(3);
  print(d.items);
  print(f(look));
  print(h(same));
}
