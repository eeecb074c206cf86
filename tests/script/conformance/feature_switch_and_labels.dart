// switch over enums and ints, shared cases, labelled loops and blocks.
enum Color { red, green, blue }

String describe(Color c) {
  switch (c) {
    case Color.red:
      return 'warm';
    case Color.green:
    case Color.blue:
      return 'cool';
  }
}

void main() {
  for (final c in Color.values) {
    print('${c.name} ${describe(c)}');
  }
  outer:
  for (var i = 0; i < 3; i++) {
    for (var j = 0; j < 3; j++) {
      if (j == 2) continue outer;
      if (i == 2) break outer;
      print('$i$j');
    }
  }
  var n = 0;
  loop:
  while (true) {
    switch (n) {
      case 3:
        break loop;
      default:
        n++;
    }
  }
  print(n);
  block:
  {
    print('in block');
    if (n == 3) break block;
    print('not printed');
  }
  print(Color.blue.index);
  print(Color.green);
}
