class Noisy {
  @override
  String toString() {
    print('toString ran');
    return 'noisy';
  }
}

void main() {
  try {
    assert(false, Noisy());
  } on AssertionError catch (e) {
    print('caught');
    print(e.message is Noisy);
    print(e.toString().endsWith('noisy'));
  }
  dynamic notBool = 1;
  try {
    assert(notBool);
  } on TypeError {
    print('TypeError');
  }
  assert(true, Noisy());
  print('done');
}
