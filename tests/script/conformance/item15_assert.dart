// A failed assert (run with assertions enabled) keeps its message object as given.
class Reason {
  @override
  String toString() => 'a reason';
}

class Checked {
  final int v;
  Checked(this.v) : assert(v > 0, 'v must be positive');
}

void main() {
  final m = Reason();
  try {
    assert(1 > 2, m);
  } on AssertionError catch (e) {
    print(identical(e.message, m));
    print(e.toString().contains('a reason'));
  }
  try {
    assert(1 > 2);
  } on AssertionError catch (e) {
    print(e.message);
    print(e.toString().contains('is not true'));
  }
  dynamic notBool = 1;
  try {
    assert(notBool);
  } catch (e) {
    print(e is TypeError);
  }
  try {
    Checked(0);
  } on AssertionError catch (e) {
    print(e.message);
  }
  print(Checked(2).v);
}
