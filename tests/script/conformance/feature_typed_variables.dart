// Nullable and typed locals, promotion, inference from literals.
void main() {
  int? maybe;
  print(maybe);
  maybe = 3;
  print(maybe + 1);
  num n = 3;
  n = n + 0.5;
  print(n);
  final List<String> names = ['a'];
  names.add('b');
  print(names);
  Object o = 'text';
  if (o is String) print(o.length);
  dynamic d = 1;
  d = 'now a string';
  print(d);
  var inferred = 2.5;
  inferred = 3;
  print(inferred);
  String s = 'x';
  s += 'y';
  print(s);
  print(maybe is int);
  print(n is double);
}
