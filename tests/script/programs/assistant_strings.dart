Future<dynamic> main() async {
  const name = 'Velmora';
  final raw = r'C:\data\$notInterpolated';
  final escaped = 'tab\tnew\nline \u{1F6B4} \u00e9 \x41 \$ \'';
  final triple = '''
Report for $name:
  distance: ${(12345 / 1000).toStringAsFixed(2)} km
''';
  final doubleTriple = """He said "hi" ${'nested ${name.length}'}""";
  final adjacent = 'one ' "two " '''three''';
  final hex = 0xFF + 0x10;
  final big = 1.5e3 + 2E-2 + .5;
  final intDiv = 17 ~/ 5;
  final bits = (hex & 0x0F) | (1 << 3) ^ ~0 >> 1;
  final List<String> lines = triple.split('\n');
  return '$raw $escaped $doubleTriple $adjacent $hex $big $intDiv $bits ${lines.length}';
}
