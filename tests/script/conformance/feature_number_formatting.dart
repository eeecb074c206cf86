// How numbers print, and the common conversions.
void main() {
  print(1 / 3);
  print(2.0);
  print(1e21);
  print(1e-7);
  print(123456789.123);
  print(0.1 + 0.2);
  print(100 / 4);
  print(5.0.toInt());
  print(3.7.floor());
  print((-3.7).ceil());
  print(2.5.round());
  print((-2.5).round());
  print(3.14159.toStringAsFixed(2));
  print(255.toRadixString(16));
  print(int.parse('42') + 1);
  print(double.parse('1.5e3'));
  print(7.toDouble());
  print(10.remainder(3));
  print(-0.0);
  print(1.0e15);
  print(0.000001);
  print(2.5e-6);
  print(double.infinity);
  print(-double.infinity);
  print(9007199254740993);
  print(5 / 0);
}
