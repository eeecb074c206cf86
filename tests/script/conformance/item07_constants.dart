// Equal constants are one object; constant collections cannot be changed.
class P {
  final int x;
  const P(this.x);
}

const origin = P(0);
const list = [1, 2];

void main() {
  print(identical(const P(1), const P(1)));
  print(identical(P(1), P(1)));
  print(identical(origin, const P(0)));
  print(identical(const [1, 2], list));
  print(identical(const Duration(seconds: 1), const Duration(seconds: 1)));
  try {
    list.add(3);
  } on UnsupportedError {
    print('unmodifiable list');
  }
  const m = {'a': 1};
  try {
    m['b'] = 2;
  } on UnsupportedError {
    print('unmodifiable map');
  }
  print(list);
  print(m);
  const nested = [P(2)];
  print(identical(nested[0], const P(2)));
}
