void main() {
  var v = 1;
  v = 'one';
  print(v);
}
