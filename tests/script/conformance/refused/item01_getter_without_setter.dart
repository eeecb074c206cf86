int get only => 1;

void main() {
  only = 2;
}
