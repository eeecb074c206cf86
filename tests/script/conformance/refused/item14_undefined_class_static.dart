class S {
  static int a = 1;
}

void main() {
  print(S.b);
}
