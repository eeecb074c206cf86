// map, where and expand give iterables typed by what their function returns or keeps.
void main() {
  print(<int>[1].map((int x) => x) is Iterable<int>);
  print(<int>[1].map((int x) => x) is Iterable<String>);
  print(<dynamic>[1].map((x) => x).iterator is Iterator<String>);
  print(<int>[1].map((x) => x).iterator is Iterator<int>);
  print(<String>['a'].where((s) => true) is Iterable<String>);
  print(<String>['a'].where((s) => true) is Iterable<int>);
  print(<int>[1].expand((int x) => <String>['$x']) is Iterable<String>);
  print(<int>[1].map((int x) => '$x').toList().runtimeType);
  print(List.generate(3, (int i) => i).runtimeType);
}
