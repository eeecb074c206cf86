String name(bool b) {
  if (b) return "yes";
}

void main() {
  print(name(true));
}
