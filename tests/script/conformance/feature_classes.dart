// Abstract classes, inheritance, overrides, implements and cascades.
abstract class Shape {
  String get name;
  double area();
  @override
  String toString() => '$name(${area().toStringAsFixed(1)})';
}

class Rect extends Shape {
  final double w, h;
  Rect(this.w, this.h);
  @override
  String get name => 'Rect';
  @override
  double area() => w * h;
}

class Square extends Rect {
  Square(double s) : super(s, s);
  @override
  String get name => 'Square';
}

class Counter implements Comparable<Counter> {
  int _n = 0;
  int get n => _n;
  void inc() => _n++;
  @override
  int compareTo(Counter o) => n.compareTo(o.n);
}

void main() {
  final shapes = <Shape>[Rect(2, 3), Square(2)];
  for (final s in shapes) {
    print(s);
  }
  print(shapes[1] is Rect);
  print(shapes[0] is Square);
  print(shapes[1].runtimeType);
  final c = Counter()
    ..inc()
    ..inc();
  print(c.n);
  final d = Counter()..inc();
  print(c.compareTo(d));
}
