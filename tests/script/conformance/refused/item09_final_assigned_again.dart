void main() {
  final f = 1;
  f = 2;
  print(f);
}
