// Static and top-level getters and setters are called, not read as functions. A top-level getter
// called with arguments runs before them; an instance getter after them, as the VM orders it.
class S {
  static int _v = 1;
  static int get v => _v;
  static set v(int x) {
    _v = x;
  }

  static int doubled() => v * 2;
  static int Function(int) get adder => (int a) => a + _v;
}

int _t = 10;
int get top => _t;
set top(int x) {
  _t = x + 1;
}

int Function(int) get g {
  print('getter');
  return (int x) => x * 3;
}

class Holder {
  int Function(int) get triple {
    print('instance getter');
    return (int x) => x * 3;
  }

  int viaThis() => triple(arg(1));
}

int arg(int x) {
  print('arg');
  return x;
}

void main() {
  print(S.v);
  S.v = 5;
  print(S.v);
  print(S.doubled());
  print(S.adder(1));
  print(top);
  top = 4;
  print(top);
  top += 1;
  print(top);
  print(g(arg(2)));
  final h = Holder();
  print(h.triple(arg(4)));
  print(h.viaThis());
}
