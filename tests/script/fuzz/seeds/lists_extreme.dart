void main() {
  final l = List.filled(1 << 40, 0);
  final g = List.generate(1 << 40, (i) => i);
  final m = [null, 1, 'a'];
  try { m.sort(); } catch (e) { print(e); }
  try { m.sublist(-1, 1 << 62); } catch (e) { print(e); }
  try { m.insert(1 << 62, 0); } catch (e) { print(e); }
  try { m.removeAt((-9223372036854775807 - 1)); } catch (e) { print(e); }
  try { m.length = 1 << 40; } catch (e) { print(e); }
  try { print(m.join(m.toString())); } catch (e) { print(e); }
  try { print(m.indexOf(null, 1 << 62)); } catch (e) { print(e); }
  try { print(m.take(-1).skip(1 << 62).toList()); } catch (e) { print(e); }
  try { print(m.expand((e) => List.filled(1000000, e)).toList().length); } catch (e) { print(e); }
  try { print([1, 2].fold(0, (a, b) => a + b)); } catch (e) { print(e); }
  try { print([].reduce((a, b) => a)); } catch (e) { print(e); }
  try { print(m.elementAt(-1)); } catch (e) { print(e); }
}
