// `(o.g)(x)` runs the getter before the argument, `o.g(x)` after it; a dynamic call without a
// required named argument is a NoSuchMethodError; function types print as the language writes
// them.
String log = '';

class B {
  Function get g1 {
    log += 'g';
    return (y) {
      log += 'f';
    };
  }

  int get x {
    log += 'x';
    return 1;
  }
}

int add(int a, int b) => a + b;
void named({required int a}) {}
String opt(int a, [String? b]) => '';
void both(int a, {required String b, int c = 0}) {}
Future<void> later() async {}

class C {
  bool m(String s) => true;
}

void main() {
  var b = B();
  (b.g1)(b.x);
  print(log);
  log = '';
  b.g1(b.x);
  print(log);
  try {
    (named as dynamic)();
  } on NoSuchMethodError {
    print('NoSuchMethodError');
  }
  print(add.runtimeType);
  print(opt.runtimeType);
  print(both.runtimeType);
  print(later.runtimeType);
  print(C().m.runtimeType);
  dynamic f = add;
  try {
    String Function(String) g = f;
    print(g);
  } on TypeError catch (e) {
    print(e);
  }
}
