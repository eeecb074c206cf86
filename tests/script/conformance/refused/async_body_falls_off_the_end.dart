Future<int> f() async {
  print(1);
}

void main() {
  f();
}
