void main() {
  assert(1);
}
