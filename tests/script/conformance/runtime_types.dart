class A {}

void main() {
  print(1.runtimeType);
  print(1.0.runtimeType);
  print(true.runtimeType);
  print(null.runtimeType);
  print('a'.runtimeType);
  print([1].runtimeType);
  print([1.5].runtimeType);
  print([1, 2.5].runtimeType);
  print(['a'].runtimeType);
  print(<String>[].runtimeType);
  print([].runtimeType);
  print(<String, int>{}.runtimeType);
  print(<int>{}.runtimeType);
  print(A().runtimeType);
  print(1.runtimeType == int);
  print('${2.runtimeType}');
}
