// A typed variable refuses a value of another type where it is written.
int counter = 0;

class Box {
  int size = 1;
}

void main() {
  int x = 1;
  dynamic s = 'a';
  try {
    x = s;
  } catch (e) {
    print(e is TypeError);
    print(e);
  }
  print(x);
  try {
    counter = s;
  } catch (e) {
    print(e is TypeError);
  }
  print(counter);
  final box = Box();
  dynamic b = box;
  try {
    b.size = 'big';
  } catch (e) {
    print(e is TypeError);
  }
  print(box.size);
  num n = 1;
  n = 2.5;
  print(n);
  String? t;
  t = 'set';
  print(t);
}
