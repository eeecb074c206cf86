// An enum value, a type and a completer each know their own runtime type.
import 'dart:async';

enum Colour { red, green }

class A {}

void main() {
  print(Colour.red.runtimeType);
  print(Colour.green.runtimeType == Colour);
  print('${Colour.red.runtimeType}'.length);
  print(A().runtimeType.runtimeType);
  Type t = int;
  print(t.runtimeType);
  final c = Completer<int>();
  print(c.runtimeType);
  print(c is Completer<String>);
  print(c is Completer<num>);
  print(Completer<String>());
  c.complete(1);
}
