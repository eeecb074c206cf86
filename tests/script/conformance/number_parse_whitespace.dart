// int.parse, int.tryParse and double.parse allow around the number what String.trim removes.
void main() {
  print(int.parse('\v12\f'));
  print(int.tryParse('\u00a012\u3000'));
  print(int.tryParse('\ufeff7\u2028'));
  print(int.parse('\x85 5 \u202f'));
  print(int.tryParse('\u1680-3\u205f\u2029'));
  print(int.tryParse('\u20001\u200a'));
  print(double.parse('\u00a01.5\u3000'));
  print(int.tryParse('1\u200b'));
  print(int.tryParse('\u3000'));
}
