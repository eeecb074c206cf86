// Case mapping beyond Latin-1; bool.parse and tryParse; fromEnvironment's defaults;
// DateTime.copyWith.
void main() {
  print('ǅ'.toLowerCase());
  print('ǅ'.toUpperCase());
  print('ÿ'.toUpperCase());
  print('ΑΒΓ'.toLowerCase());
  print('straße'.toLowerCase());
  print('ДОМ'.toLowerCase());
  print(bool.parse('true'));
  print(bool.parse('false'));
  print(bool.parse('FALSE', caseSensitive: false));
  print(bool.tryParse('yes'));
  print(bool.tryParse('True'));
  print(bool.tryParse('True', caseSensitive: false));
  try {
    bool.parse('yes');
  } on FormatException catch (e) {
    print(e.message);
    print(e.source);
  }
  const b = bool.fromEnvironment('NOT_DEFINED');
  const i = int.fromEnvironment('NOT_DEFINED', defaultValue: 7);
  const s = String.fromEnvironment('NOT_DEFINED');
  const j = int.fromEnvironment('NOT_DEFINED');
  print('$b $i [$s] $j');
  print(const bool.fromEnvironment('NOT_DEFINED', defaultValue: true));
  print(const String.fromEnvironment('NOT_DEFINED', defaultValue: 'd'));
  print(const bool.hasEnvironment('NOT_DEFINED'));
  var d = DateTime.utc(2020, 2, 29, 10, 30);
  print(d.copyWith(year: 2021));
  print(d.copyWith(month: 12, day: 31, second: 5));
  print(d.copyWith(millisecond: 7, microsecond: 8));
  print(d.copyWith());
  print(d.copyWith(hour: 25).day);
  print(d.copyWith().isUtc);
}
