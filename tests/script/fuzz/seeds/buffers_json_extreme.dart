void main() {
  final b = StringBuffer();
  for (var i = 0; i < 1 << 30; i++) { b.write('x' * 1000); }
  try { print(jsonDecode('[' * 100000)); } catch (e) { print(e); }
  try { print(jsonDecode('"' + '\\u0000' * 100000 + '"').length); } catch (e) { print(e); }
  try { print(const JsonEncoder.withIndent('    ').convert(List.filled(100000, {'a': [1, 2, 3]}))); } catch (e) { print(e); }
  try { print([1, 2, 3].join('x' * 10000000)); } catch (e) { print(e); }
  try { print('$b$b$b$b'); } catch (e) { print(e); }
}
