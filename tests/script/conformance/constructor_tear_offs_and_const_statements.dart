// A const creation as a statement; constructors torn off by `.new` and by name.
class A<T> {
  final T? v;
  const A([this.v]);
  const A.named(this.v);
  String toString() => 'A($v)';
}

class P {
  final int x;
  P(this.x);
  P.twice(int y) : x = y * 2;
  String toString() => 'P($x)';
}

class Plain {
  String toString() => 'Plain';
}

void main() {
  const A<int>();
  const A<int>.named(3);
  const A();
  print(const A<int>.named(3));
  var mk = P.new;
  var tw = P.twice;
  print(mk(1));
  print(tw(2));
  print(mk is Function);
  print([1, 2].map(P.new).toList());
  print([1, 2].map(P.twice).toList());
  print(Plain.new());
  var an = A.named;
  print(an('s'));
  print(identical(P.new, P.new));
  print(identical(P.new, mk));
  print(identical(P.new, P.twice));
}
