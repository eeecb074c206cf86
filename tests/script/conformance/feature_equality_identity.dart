// == against identical, for values, user classes, strings, collections and NaN.
class Id {
  final int v;
  Id(this.v);
  @override
  bool operator ==(Object other) => other is Id && other.v == v;
  @override
  int get hashCode => v.hashCode;
}

class Plain {}

void main() {
  print(Id(1) == Id(1));
  print(identical(Id(1), Id(1)));
  final p = Plain();
  print(p == p);
  print(Plain() == Plain());
  print(1 == 1.0);
  print(identical(1, 1));
  print('ab' == 'a' + 'b');
  print([1, 2] == [1, 2]);
  print({Id(2): 'two'}[Id(2)]);
  print(null == null);
  print(Id(1) != Id(2));
  print(double.nan == double.nan);
  final n = double.nan;
  print(identical(n, n));
}
