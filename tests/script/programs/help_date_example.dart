dynamic myDateScript(Map<String, dynamic> dateData) {
  final score = dateData['oura.sleep.score'];
  if (score is num && score < 70) {
    return {'custom.my_estimate': 'Good Sleep'};
  }
  return {'custom.my_estimate': 'Bad Sleep'};
}
