void main() {
  final s = 'abc' * 1000;
  try { print(s.padLeft(1 << 40, '')); } catch (e) { print(e); }
  try { print(s.padRight(1 << 40)); } catch (e) { print(e); }
  try { print(s.replaceAll('', s)); } catch (e) { print(e); }
  try { print(s.split('').length); } catch (e) { print(e); }
  try { print(s.indexOf(s + s)); } catch (e) { print(e); }
  try { print(s.substring(0, -1)); } catch (e) { print(e); }
  try { print(s.codeUnitAt(1 << 62)); } catch (e) { print(e); }
  try { print(s.toUpperCase().toLowerCase().trim()); } catch (e) { print(e); }
  try { print('x'.compareTo(1)); } catch (e) { print(e); }
  try { print(s.contains('')); } catch (e) { print(e); }
  try { print(s.lastIndexOf('')); } catch (e) { print(e); }
  try { print(String.fromCharCodes([-1, 0x110000, 65])); } catch (e) { print(e); }
  try { print(String.fromCharCode((-9223372036854775807 - 1))); } catch (e) { print(e); }
}
