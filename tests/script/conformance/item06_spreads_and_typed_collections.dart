// A spread of a set makes a set; typed collections refuse elements of another type.
void main() {
  final aSet = {1, 2};
  final copy = {...aSet};
  print(copy is Set);
  print(copy);
  final aMap = {'k': 1};
  final mapCopy = {...aMap};
  print(mapCopy is Map);
  try {
    <int>[...(<String>['s'] as dynamic)];
  } catch (e) {
    print(e is TypeError);
  }
  try {
    (<int>[1] as dynamic).add('x');
  } catch (e) {
    print(e is TypeError);
  }
  List<int> typed = [1];
  try {
    (typed as dynamic).add(2.5);
  } catch (e) {
    print(e is TypeError);
  }
  final loose = <dynamic>[1];
  loose.add('fine');
  print(loose);
}
