import 'dart:async';
import 'dart:convert';
import 'dart:math';

class Holder {
  Completer<void>? done;
  Random? random;
}

void takes(Completer c) => print('took ${c.isCompleted}');

void main() {
  print(Random() is Random);
  print(Completer<void>() is Completer<void>);
  print(JsonEncoder() is JsonEncoder);
  print(int is Type);
  print(Random() is Object);
  Random r = Random(1);
  print(r is Random);
  final h = Holder();
  h.done = Completer<void>();
  h.random = r;
  print(h.done is Completer<void>);
  print(h.random is Random?);
  takes(Completer());
  dynamic x = Random(2);
  print((x as Random) is Random);
  JsonEncoder e = JsonEncoder();
  print(e.convert([1]));
  print(1 is Random);
}
