void f({int a = 0}) => print(a);

void main() {
  f(b: 1);
}
