void main() { print(DateTime(2020, 1, 1, hours: 5)); }
