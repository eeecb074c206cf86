import 'dart:math';
void main() {
  try { print(5.compareTo(null)); } catch (e) { print(e); }
  try { print((1 << 62).toRadixString(1)); } catch (e) { print(e); }
  try { print(((-9223372036854775807 - 1)).abs()); } catch (e) { print(e); }
  try { print(1e400.toInt()); } catch (e) { print(e); }
  try { print(double.nan.round()); } catch (e) { print(e); }
  try { print(pow(2, 1 << 62)); } catch (e) { print(e); }
  try { print(123.456.toStringAsFixed(1 << 40)); } catch (e) { print(e); }
  try { print(int.parse('9' * 100000)); } catch (e) { print(e); }
  try { print(double.parse('1e' + '9' * 1000)); } catch (e) { print(e); }
  try { print((-7).remainder(0)); } catch (e) { print(e); }
  try { print(7 ~/ 0); } catch (e) { print(e); }
  try { print(1 >> -1); } catch (e) { print(e); }
  try { print(DateTime(275760, 9, 13).add(const Duration(days: 1000000000))); } catch (e) { print(e); }
  try { print(DateTime.fromMillisecondsSinceEpoch(9223372036854775807)); } catch (e) { print(e); }
  try { print(Duration(microseconds: (-9223372036854775807 - 1)).abs()); } catch (e) { print(e); }
  try { print(Random(1).nextInt(1 << 40)); } catch (e) { print(e); }
  try { print(max(null, 1)); } catch (e) { print(e); }
  try { print(sqrt(-1).clamp(double.nan, 1)); } catch (e) { print(e); }
}
