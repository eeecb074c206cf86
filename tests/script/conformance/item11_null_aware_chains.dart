// ?. on null skips the rest of the chain, assignments included.
class C {
  int? f;
  C? next;
  List<int> items = [1];
}

int calls = 0;
int value() {
  calls++;
  return 400;
}

void main() {
  C? c;
  c?.f = value();
  c?.f ??= value();
  print(calls);
  print(c?.next.f);
  print(c?.items.length);
  print(c?.next?.items.first);
  c = C();
  c?.f ??= value();
  print(c.f);
  c?.f ??= 1;
  print(c.f);
  print(c?.items.length);
  print(c.next?.items.length);
  print(calls);
}
