// `Object()` makes an object known by its identity alone; StackTrace.current is where it is read.
final marker = Object();

bool isMarker(Object? o) => identical(o, marker);

void inner() {
  final here = StackTrace.current;
  print(here is StackTrace);
  print(here.toString().contains('inner'));
}

void main() {
  final a = Object(), b = Object();
  print(a);
  print(a == b);
  print(a == a);
  print(identical(a, b));
  print(a.runtimeType);
  print(a.runtimeType == Object);
  print(a is Type);
  print(a.hashCode == a.hashCode);
  print({a, b, a}.length);
  print(identical(const Object(), const Object()));
  print([a, b].runtimeType);
  print(isMarker(marker));
  print(isMarker(Object()));
  inner();
}
