// An int literal where a double is declared is a double.
double f() => 5;

double g() {
  return 7;
}

Future<double> h() async => 9;

class P {
  double x = 0;
  double y;
  P() : y = 1;
  double _z = 0;
  double get z => _z;
  set z(double v) {
    _z = v;
  }
}

void main() async {
  print(f());
  print(g());
  print(await h());
  List<double> l = [1, 2];
  print(l);
  print(<double>[3, 4]);
  double x = 1.5;
  x = 2;
  print(x);
  double? d;
  d ??= 3;
  print(d);
  final p = P();
  print('${p.x} ${p.y}');
  p.x = 4;
  p.z = 6;
  print('${p.x} ${p.z}');
  void k([double v = 8]) => print(v);
  k();
  k(10);
}
