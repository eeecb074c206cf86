void main() {
  const smallest = -9223372036854775808;
  print(smallest);
  print(smallest == -9223372036854775807 - 1);
  print(smallest - 1);
  print(-smallest);
}
