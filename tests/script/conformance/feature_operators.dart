// User operators beside the int operators and their precedence.
class Vec {
  final int x, y;
  const Vec(this.x, this.y);
  Vec operator +(Vec o) => Vec(x + o.x, y + o.y);
  Vec operator *(int k) => Vec(x * k, y * k);
  Vec operator -() => Vec(-x, -y);
  bool operator <(Vec o) => x * x + y * y < o.x * o.x + o.y * o.y;
  int operator [](int i) => i == 0 ? x : y;
  @override
  bool operator ==(Object o) => o is Vec && o.x == x && o.y == y;
  @override
  int get hashCode => x * 31 + y;
  @override
  String toString() => 'Vec($x, $y)';
}

class Grid {
  final List<int> cells = List.filled(4, 0);
  int operator [](int i) => cells[i];
  void operator []=(int i, int v) => cells[i] = v;
}

void main() {
  var v = Vec(1, 2);
  print(v + Vec(3, 4));
  print(v * 3);
  print(-v);
  print(v < Vec(3, 3));
  print(v[1]);
  v += Vec(1, 1);
  print(v);
  print(Vec(2, 3) == v);
  print({Vec(1, 1), Vec(1, 1)}.length);
  final g = Grid();
  g[2] = 7;
  g[2] += 1;
  print(g.cells);
  print(7 ~/ 2);
  print(-7 ~/ 2);
  print(-7 % 3);
  print(1 << 4);
  print(-16 >> 2);
  print(-16 >>> 60);
  print(6 & 3);
  print(6 | 3);
  print(6 ^ 3);
  print(~5);
  print(2 + 3 * 4 - 10 ~/ 3);
}
