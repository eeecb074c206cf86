// Never is below every type, inside type arguments too; FutureOr<T> holds a T or a Future<T>.
import 'dart:async';

void main() {
  print(<Never>[] is List<int>);
  print(<Never>[] is List<Object>);
  print(const <Never>[] as List<int>);
  print(<int>[] is List<Never>);
  print(<String, Never>{} is Map<String, int>);
  print(1 is Never);
  print(null is Never?);
  print(<int>[] is List<FutureOr<int>>);
  print(<Future<int>>[] is List<FutureOr<int>>);
  print(<int?>[] is List<FutureOr<int>>);
  print(<int?>[] is List<FutureOr<int?>>);
  print(<Null>[] is List<FutureOr<int>?>);
  print(<String>[] is List<FutureOr<int>>);
  print(<int>{} is Set<FutureOr<num>>);
}
