class Node {
  final Node? next;
  Node(this.next);
  @override
  String toString() => 'N$next';
}
dynamic f(int n) => n == 0 ? 0 : [[[[[[[[[[f(n - 1)]]]]]]]]]];
Future<dynamic> g(int n) async => n == 0 ? 0 : [await g(n - 1)];
void main() async {
  var l = [];
  for (var i = 0; i < 100000; i++) { l = [l]; }
  try { print('$l'.length); } catch (e) { print(e); }
  try { print(jsonEncode(l)); } catch (e) { print(e); }
  Node? head;
  for (var i = 0; i < 100000; i++) { head = Node(head); }
  try { print(head); } catch (e) { print(e); }
  try { print(f(600)); } catch (e) { print(e); }
  try { print(await g(600)); } catch (e) { print(e); }
  final all = <Future<dynamic>>[];
  for (var i = 0; i < 100000; i++) { all.add(g(1)); }
  try { print((await Future.wait(all)).length); } catch (e) { print(e); }
  try { throw l; } catch (e) { print(e); }
}
