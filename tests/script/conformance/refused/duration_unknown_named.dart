void main() { print(Duration(minute: 5)); }
