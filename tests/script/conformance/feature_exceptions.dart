// on and catch clauses, finally, rethrow, user exceptions and a return through finally.
class MyException implements Exception {
  final String msg;
  MyException(this.msg);
  @override
  String toString() => 'MyException: $msg';
}

int parse(String s) {
  try {
    return int.parse(s);
  } on FormatException {
    return -1;
  } finally {
    print('parsed $s');
  }
}

void main() {
  print(parse('12'));
  print(parse('x'));
  try {
    throw MyException('bad');
  } on MyException catch (e) {
    print(e);
  }
  try {
    try {
      throw StateError('inner');
    } catch (e) {
      print('caught $e');
      rethrow;
    } finally {
      print('finally');
    }
  } catch (e) {
    print('outer ${e.runtimeType}');
  }
  try {
    [1][5];
  } on RangeError catch (e) {
    print(e is Error);
  }
  try {
    throw 42;
  } on String {
    print('string');
  } on int catch (e) {
    print('int $e');
  }
  print(() {
    try {
      return 'try';
    } finally {
      print('cleanup');
    }
  }());
}
