// Static fields, constants and methods; a static method torn off.
class Registry {
  static final List<String> names = [];
  static int count = 0;
  static const String prefix = 'id-';
  static String register(String n) {
    names.add(n);
    count++;
    return '$prefix$count';
  }
}

void main() {
  print(Registry.register('a'));
  print(Registry.register('b'));
  print(Registry.names);
  print(Registry.count);
  Registry.count = 10;
  print(Registry.register('c'));
  final f = Registry.register;
  print(f('d'));
}
