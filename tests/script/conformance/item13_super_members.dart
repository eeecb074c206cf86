// super reaches the superclass's fields, getters, setters, operators and methods.
class Base {
  int field = 1;
  int Function(int) twice = (int x) => x * 2;
  int _g = 10;
  int get g => _g;
  set g(int v) {
    _g = v;
  }

  int operator [](int i) => i + 100;
  int operator +(int o) => field + o;
  String m() => 'Base.m';
}

class Sub extends Base {
  @override
  int get field => 99;
  @override
  int get g => -1;
  @override
  int operator [](int i) => -i;
  @override
  String m() => 'Sub.m';

  void show() {
    print(super.field);
    print(field);
    print(super.g);
    super.g = 20;
    print(super.g);
    print(g);
    print(super[1]);
    print(this[1]);
    print(super + 5);
    final tear = super.m;
    print(tear());
    print(super.twice(21));
  }
}

void main() {
  Sub().show();
}
