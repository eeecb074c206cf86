// A FormatException keeps its message, source and offset, and prints where the offset falls.
void main() {
  var e = FormatException();
  print(e.message == '');
  print(e.source);
  print(e.offset);
  print(e);
  var f = FormatException('bad', 'abc', 1);
  print(f.message);
  print(f.source);
  print(f.offset);
  print(f);
  print(FormatException('m', 42, 3));
  print(FormatException('m', 'line1\nline2', 8));
  print(FormatException('', 'xy', 0));
  print(FormatException('m', 'abc', 9));
}
