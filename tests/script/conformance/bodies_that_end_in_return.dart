enum Light { red, green }

int byLight(Light l) {
  switch (l) {
    case Light.red:
      return 1;
    case Light.green:
      return 2;
  }
}

int byBool(bool b) {
  switch (b) {
    case true:
      return 1;
    case false:
      return 0;
  }
}

int withDefault(int x) {
  switch (x) {
    case 1:
      return 10;
    default:
      throw ArgumentError('no');
  }
}

int loops() {
  var i = 0;
  while (true) {
    if (++i > 3) return i;
  }
}

int forever() {
  for (var i = 0;; i++) {
    if (i == 2) return i;
  }
}

int guarded() {
  try {
    return 1;
  } finally {
    print('finally');
  }
}

int caught() {
  try {
    throw 'x';
  } catch (e) {
    return 2;
  }
}

int labelled() {
  outer:
  while (true) {
    while (true) {
      break outer;
    }
  }
  return 3;
}

int branches(int x) {
  if (x > 0) {
    return 1;
  } else {
    return -1;
  }
}

int doneInDo() {
  do {
    return 4;
  } while (false);
}

void main() {
  print(byLight(Light.green));
  print(byBool(false));
  print(withDefault(1));
  print(loops());
  print(forever());
  print(guarded());
  print(caught());
  print(labelled());
  print(branches(-5));
  print(doneInDo());
}
