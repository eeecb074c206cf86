// toStringAsFixed rounds an exact tie away from zero; NaN is not negative.
void main() {
  print(2.5.toStringAsFixed(0));
  print(0.125.toStringAsFixed(2));
  print((-2.5).toStringAsFixed(0));
  print(1.5.toStringAsFixed(0));
  print(0.5.toStringAsFixed(0));
  print(9.5.toStringAsFixed(0));
  print(1.005.toStringAsFixed(2));
  print(3.14159.toStringAsFixed(3));
  print(1.25.toStringAsFixed(1));
  print((0.0 / 0.0).isNegative);
  print((-1.0).isNegative);
  print((-0.0).isNegative);
  print(double.minPositive);
  print(double.maxFinite);
  print(1e21.toStringAsFixed(2));
  print(100.0.toStringAsFixed(2));
}
