void main() { print(List.filled(2, 0, grow: true)); }
