// An unknown named argument is never ignored.
int f(int a, {int b = 0}) => a + b;

class K {
  final int v;
  K({this.v = 1});
}

void main() {
  print(f(1, b: 2));
  dynamic g = f;
  try {
    print(g(1, c: 3));
  } on NoSuchMethodError {
    print('NoSuchMethodError');
  }
  dynamic make = ({int v = 0}) => v;
  print(make(v: 4));
  try {
    make(w: 5);
  } catch (e) {
    print(e is NoSuchMethodError);
  }
  print(K(v: 7).v);
}
