// Reads the distance of a training session and scales it.
dynamic mySessionScript(Map<String, dynamic> session) {
  // Values picked in the UI arrive in preSelectedVariables, e.g.
  // final myVar = preSelectedVariables['myVar'];
  final distance = session['polar.training.distance'];
  if (distance is num) {
    return {'custom.my_custom_distance': distance * 1.1};
  }
  return null;
}
