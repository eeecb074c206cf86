// In the body of F(this.x), x is the field: the parameter lives in the initializer list only.
class F {
  int x;
  F(this.x) {
    x = x * 2;
  }
}

class G {
  int x;
  G(this.x) {
    x++;
  }
}

class H {
  final int x;
  final int y;
  H(this.x) : y = x + 1;
}

void main() {
  print(F(3).x);
  print(G(3).x);
  final h = H(4);
  print('${h.x} ${h.y}');
}
