// Generative, named, redirecting, factory and const constructors; initializer lists, super
// parameters, required and optional parameters with defaults.
class Point {
  final int x;
  final int y;
  const Point(this.x, this.y);
  Point.origin() : this(0, 0);
  Point.onX(int x) : this(x, 0);
  factory Point.parse(String s) {
    final parts = s.split(',');
    return Point(int.parse(parts[0]), int.parse(parts[1]));
  }
  @override
  String toString() => '($x, $y)';
}

class Logger {
  static final Map<String, Logger> _cache = {};
  final String name;
  Logger._(this.name);
  factory Logger(String name) => _cache.putIfAbsent(name, () => Logger._(name));
}

class Animal {
  final String name;
  final int legs;
  Animal(this.name, {this.legs = 4});
}

class Bird extends Animal {
  final bool flies;
  Bird(super.name, {this.flies = true}) : super(legs: 2);
}

class Options {
  final int size;
  final String label;
  Options({required this.size, this.label = 'none'});
  Options.sized([this.size = 3]) : label = 'sized';
}

void main() {
  print(Point(1, 2));
  print(Point.origin());
  print(Point.onX(5));
  print(Point.parse('3,4'));
  print(identical(Logger('a'), Logger('a')));
  print(identical(Logger('a'), Logger('b')));
  final b = Bird('tweety');
  print('${b.name} ${b.legs} ${b.flies}');
  final a = Animal('cat');
  print('${a.name} ${a.legs}');
  final o = Options(size: 2);
  print('${o.size} ${o.label}');
  final p = Options.sized();
  print('${p.size} ${p.label}');
}
