void main() {
  int i = 1;
  i += 0.5;
  print(i);
}
