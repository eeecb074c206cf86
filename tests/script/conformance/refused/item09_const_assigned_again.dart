const c = 1;
void main() {
  c = 2;
  print(c);
}
