class Point {
  final int x;
  Point(this.x);
  String get shown => 'at $this';
  String get braced => 'at ${this}';
  @override
  String toString() => 'P$x';
}

void main() {
  final p = Point(3);
  print(p.shown);
  print(p.braced);
  print('$p and $this2');
}

String get this2 => 'other';
