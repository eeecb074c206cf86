class Weights {
  Map<String, double> byName = {'a': 1};
}

List<double> zeros() => [0, 0];

void main() {
  Map<String, double> m = {'a': 1};
  print(m);
  Set<double> s = {1, 2};
  print(s);
  Map<String, List<double>> nested = {'a': [1]};
  print(nested);
  print(<String, double>{'a': 1});
  print(<double>{1, 2.5});
  print(<List<double>>[[1]]);
  print(List<double>.filled(2, 0));
  print(Weights().byName);
  print(zeros());
  Map<String, double> later = {};
  later['b'] = 2.0;
  print(later);
}
