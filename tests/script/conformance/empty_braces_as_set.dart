class Tags {
  Set<String> names = {};
}

Set<int> arrow() => {};

Set<int> block() {
  return {};
}

void main() {
  Set<String> s = {};
  s.add('x');
  print(s);
  print(arrow() is Set<int>);
  print(block());
  final t = Tags();
  t.names.add('easy');
  print(t.names);
  Iterable<int> i = {};
  print(i is Set);
  Map<String, int> m = {};
  print(m is Map);
  var untyped = {};
  print(untyped is Map);
}
