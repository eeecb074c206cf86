// An untyped literal's element type is the shared supertype alone at the greatest depth,
// interfaces counted as superclasses are.
abstract class Shape {}

abstract class Named {}

class Base {}

class Circle implements Shape {}

class Square implements Shape {}

class Dot extends Base implements Shape {}

class Tick extends Base implements Shape {}

class Box<T> {}

class IntBox extends Box<int> {}

class OtherIntBox extends Box<int> {}

class TextBox extends Box<String> {}

class Middle extends Base {}

class Low extends Middle {}

enum Colour { red }

enum Size { large }

void main() {
  print([Circle(), Square()].runtimeType);
  print({Circle(), Square()}.runtimeType);
  print({'a': Circle(), 'b': Square()}.runtimeType);
  print([Circle(), null, Square()].runtimeType);
  // Base and Shape are both one step from Object: neither is picked.
  print([Dot(), Tick()].runtimeType);
  print([IntBox(), OtherIntBox()].runtimeType);
  print([IntBox(), TextBox()].runtimeType);
  print([Middle(), Low()].runtimeType);
  print([Low(), Dot()].runtimeType);
  print([Colour.red, Size.large].runtimeType);
  final shapes = [Circle(), Square()];
  (shapes as dynamic).add(Dot());
  print(shapes.length);
  try {
    (shapes as dynamic).add(Base());
    print('added');
  } catch (e) {
    print(e is TypeError);
  }
}
