void main() {
  final m = <dynamic, dynamic>{};
  try { m[m] = m; } catch (e) { print(e); }
  try { print(m); } catch (e) { print(e); }
  try { print(jsonEncode(m)); } catch (e) { print(e); }
  for (var i = 0; i < 100000; i++) { m[i] = i; m.remove(i); }
  final s = {1, 2, 3};
  try { print(s.intersection(s.map((e) { s.add(e + 10); return e; }).toSet())); } catch (e) { print(e); }
  try { print(s.union(s).difference(s)); } catch (e) { print(e); }
  try { print(Map.fromEntries([MapEntry(1, 2)]).update(3, (v) => v)); } catch (e) { print(e); }
  try { print(m.putIfAbsent(null, () => m)); } catch (e) { print(e); }
  try { print(Set.from(m.keys).containsAll(m.values)); } catch (e) { print(e); }
}
