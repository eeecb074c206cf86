int f(int x) {
  switch (x) {
    case 1:
      return 1;
  }
}

void main() {
  print(f(1));
}
