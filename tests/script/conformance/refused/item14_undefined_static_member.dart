void main() {
  print(int.noSuchThing);
}
