// `continue L` to a labelled case of the same switch goes on at that case.
String walk(int start) {
  final steps = <String>[];
  switch (start) {
    case 0:
      steps.add('zero');
      continue two;
    case 1:
      steps.add('one');
      break;
    two:
    case 2:
      steps.add('two');
      continue last;
    last:
    default:
      steps.add('end');
  }
  return steps.join(',');
}

int kind(String s) {
  switch (s) {
    case 'a':
      return 1;
    case 'b':
    case 'c':
      return 2;
  }
  return 3;
}

void main() {
  print(walk(0));
  print(walk(1));
  print(walk(2));
  print(walk(7));
  print(kind('a'));
  print(kind('c'));
  print(kind('z'));
}
