// A unary operator - beside a binary one, in either order; & | ^ on booleans.
class V {
  final int x;
  V(this.x);
  V operator -() => V(-x);
  V operator -(V o) => V(x - o.x);
  @override
  String toString() => 'V($x)';
}

class W {
  final int x;
  W(this.x);
  W operator -(W o) => W(x - o.x);
  W operator -() => W(-x);
  @override
  String toString() => 'W($x)';
}

void main() {
  print(-V(3));
  print(V(5) - V(2));
  print(-W(4));
  print(W(9) - W(1));
  print(true & false);
  print(true | false);
  print(true ^ true);
  print(false ^ true);
  var b = true;
  b &= false;
  print(b);
  b |= true;
  print(b);
}
