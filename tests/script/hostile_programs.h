#pragma once

// Hostile programs, each in the smallest form that once took the process down, froze a worker
// or took the machine's memory. The same table runs through the interpreter itself (here, also
// under the sanitizers), the assistant's code runner and the custom-metric script runner: each
// must end by itself, with its own error or value, close to its deadline.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::script::testing {

struct HostileCase
{
    std::string name;
    std::string declarations; // top-level code
    std::string body; // the entry function's statements; it returns what it returns
    std::string error; // a part of the error text; empty when the run gives a value
    std::string value = {}; // the returned value's text, when it matters
    // Deep enough to stop on one build, shallow enough to finish on another: either the
    // error or a value. With no error given, any end the script itself gives.
    bool mayFinish = false;
    // About what the case's work takes at most on an idle developer's machine. Runs get
    // runDeadlineMs(), as long as a loaded or slow machine needs, and the deadline only ends a
    // run that would not end by itself; a program expected to time out gets this deadline
    // itself.
    int deadlineMs = 1000;
    // The heap of a run the interpreter's own test makes; the runners keep their 256 MiB.
    int heapMiB = 256;
    // A row whose point is that a native charges its work: `body` is `setup` and then a loop
    // that prints its count at the top of each turn. Under a step budget of what the setup took
    // and kTurnSteps more, the run stops within `mostTurns` turns; a native that does not
    // charge its work lets the loop turn thousands of times, however fast the machine.
    bool charged = false;
    std::string setup = {};
    int mostTurns = 2;
};

inline const std::string kTimedOut = "Script execution timed out";

inline int64_t runDeadlineMs(const HostileCase &c)
{
    return c.error == kTimedOut ? c.deadlineMs : int64_t(c.deadlineMs) * 10;
}

// How far past its deadline a run may go in its own thread's user time: only a backstop, for a
// run that ignored its deadline. That every native charges its work is proven by the charged
// rows' count of turns under a step budget; a charged run ends within a millisecond of work of
// its deadline, and a descheduled or memory-starved run spends its wait off the processor or in
// the kernel, so no loaded machine crosses this.
inline constexpr int64_t kPastDeadlineMs = 1000;

// The steps a charged row's turns may take together: fewer than one turn's work of any native
// the table charges (a few million code units or elements), thousands of the loop's own.
inline constexpr uint64_t kTurnSteps = 100000;

// `work` again and again after `setup`, until the deadline; each turn prints its count first.
inline HostileCase chargedLoop(const std::string &name, const std::string &declarations,
    const std::string &setup, const std::string &work, int mostTurns = 2)
{
    HostileCase c;
    c.name = name + " in a loop";
    c.declarations = declarations;
    c.body = setup + "var n = 0;\nwhile (true) {\n  print(n);\n  final r = " + work
        + ";\n  n++;\n}\nreturn n;";
    c.error = kTimedOut;
    c.deadlineMs = 300;
    c.charged = true;
    c.setup = setup;
    c.mostTurns = mostTurns;
    return c;
}

inline std::string repeated(const std::string &piece, int times)
{
    std::string out;
    for (int k = 0; k < times; ++k)
        out += piece;
    return out;
}

// A recursive function whose every call nests `expression` (holding "f(n - 1)") once.
inline std::string recursive(const std::string &expression)
{
    return "dynamic f(int n) {\n  if (n == 0) return 0;\n  return " + expression + ";\n}\n";
}

inline const std::vector<HostileCase> &hostileCases()
{
    static const std::vector<HostileCase> cases = [] {
        std::vector<HostileCase> c;
        const std::string subtype = "is not a subtype of type";
        // Comparisons across types recursed in the natives until the stack ended.
        c.push_back({"int compareTo null", "", "return 5.compareTo(null);",
            "type 'Null' is not a subtype of type 'num'"});
        c.push_back({"String compareTo int", "", "return 'a'.compareTo(1);",
            "type 'int' is not a subtype of type 'String'"});
        c.push_back(
            {"sort of null and int", "", "final l = [null, 1];\nl.sort();\nreturn l;", subtype});
        c.push_back(
            {"sort of int and String", "", "final l = [1, 'a'];\nl.sort();\nreturn l;", subtype});
        c.push_back({"enum compareTo int", "enum C { a, b }\n", "return C.a.compareTo(12345);",
            "type 'int' is not a subtype of type 'C'"});
        c.push_back(
            {"enum compareTo enum", "enum C { a, b }\n", "return C.b.compareTo(C.a);", "", "1"});

        // Type arguments a run makes by reading type variables: nested ever deeper, or new in
        // every turn of a loop (made once each).
        c.push_back({"a type argument nested deeper by each generic call",
            "int deeper<T>(int n) => n == 0 ? 0 : deeper<List<T>>(n - 1);\n",
            "return deeper<int>(400);", "Type arguments nested more than 128 deep"});
        c.push_back({"a generic class nested deeper by each instance",
            "class Box<T> {\n  Object wrap(int n) => n == 0 ? this : Box<Box<T>>().wrap(n - "
            "1);\n}\n",
            "return Box<int>().wrap(400);", "Type arguments nested more than 128 deep"});
        c.push_back({"the same types read in every turn of a loop, made once",
            "class P<A, B> {}\nObject pair<A, B>() => P<A, List<B>>();\n",
            "Object o = 0;\nfor (var i = 0; i < 100000; i++) { o = i.isEven ? pair<int, String>() "
            ": pair<String, int>(); }\nreturn o.runtimeType.toString();",
            "", "P<String, List<int>>", false, 5000, 16});

        // Values that hold themselves, or nest deeper than the native stack.
        c.push_back({"factories that redirect to each other",
            "class A {\n  factory A() = B;\n}\nclass B implements A {\n  factory B() = A;\n}\n",
            "A();\nreturn 1;", "Stack overflow"});
        c.push_back({"a list holding itself prints as the language prints it", "",
            "final l = [];\nl.add(l);\nreturn '$l';", "", "[[...]]"});
        c.push_back({"a map holding itself", "", "final m = {};\nm['a'] = m;\nreturn m.toString();",
            "", "{a: {...}}"});
        c.push_back({"a set and a list holding each other", "",
            "final s = <dynamic>{};\nfinal l = [s];\ns.add(l);\nreturn l.join(',');", "",
            "{[{...}]}"});
        c.push_back({"jsonEncode of a list holding itself", "",
            "final l = [];\nl.add(l);\nreturn jsonEncode(l);", "Cyclic error in JSON stringify"});
        c.push_back({"jsonEncode of a list holding itself twice", "",
            "final l = [];\nl.add(l);\nl.add(l);\nreturn jsonEncode(l);",
            "Cyclic error in JSON stringify"});
        c.push_back({"printing a value 20,000 deep", "",
            "var l = [];\nfor (var i = 0; i < 20000; i++) { l = [l]; }\nreturn "
            "l.toString().length;",
            "Stack overflow", "40002", true});
        c.push_back({"interpolating a value 20,000 deep", "",
            "var m = {};\nfor (var i = 0; i < 20000; i++) { m = {'a': m}; }\nreturn '$m'.length;",
            "Stack overflow", "", true});
        c.push_back({"jsonEncode of a value 20,000 deep", "",
            "var l = [];\nfor (var i = 0; i < 20000; i++) { l = [l]; }\nreturn jsonEncode(l);",
            "Cyclic error in JSON stringify"});
        c.push_back({"releasing a list 300,000 deep", "",
            "var l = [];\nfor (var i = 0; i < 300000; i++) { l = [l]; }\nl = [];\nreturn 1;", "",
            "1", false, 20000});
        c.push_back({"releasing a chain of 1,000,000 instances",
            "class Chain {\n  final Chain? next;\n  Chain(this.next);\n}\n",
            "Chain? head;\nfor (var i = 0; i < 1000000; i++) { head = Chain(head); }\nhead = "
            "null;\n"
            "return 2;",
            "", "2", false, 20000});
        c.push_back({"throwing a value 300,000 deep", "",
            "var l = [];\nfor (var i = 0; i < 300000; i++) { l = [l]; }\nthrow l;", "[[[[[[[[", "",
            false, 20000});
        c.push_back({"throwing a list holding itself", "", "final l = [];\nl.add(l);\nthrow l;",
            "[[...]]"});

        // Expressions nested in a recursive function: the native stack ends before the call
        // depth does, on the thread as on an async body's stack.
        c.push_back({"nested list literals in recursion",
            recursive(repeated("[", 200) + "f(n - 1)" + repeated("]", 200)), "return f(510);",
            "Stack overflow"});
        c.push_back({"index chains in recursion",
            recursive(repeated("[", 120) + "f(n - 1)" + repeated("][0]", 120)), "return f(510);",
            "Stack overflow"});
        c.push_back({"nested interpolations in recursion",
            recursive(repeated("'${", 100) + "f(n - 1)" + repeated("}'", 100)), "return f(510);",
            "Stack overflow"});
        c.push_back({"! chains in recursion",
            "dynamic f(int n) {\n  if (n == 0) return true;\n  return " + repeated("!", 200)
                + "(f(n - 1) as bool);\n}\n",
            "return f(510);", "Stack overflow"});
        // Statements nested in a recursive function: blocks and loops go deeper on the native
        // stack at each level without an expression in between (an if's branch may not).
        // An optimised build may leave a block's frame before its statement runs: 510 x 200
        // blocks then fit, and the run gives its value.
        c.push_back({"nested blocks in recursion",
            "dynamic f(int n) {\n  if (n == 0) return 0;\n  " + repeated("{ ", 200)
                + "return f(n - 1);" + repeated(" }", 200) + "\n}\n",
            "return f(510);", "Stack overflow", "0", true});
        c.push_back({"nested loops in recursion",
            "dynamic f(int n) {\n  if (n == 0) return 0;\n  "
                + repeated("for (var i = 0; i < 1; i++) ", 120) + "return f(n - 1);\n}\n",
            "return f(510);", "Stack overflow"});
        c.push_back({"nested ifs in recursion",
            "dynamic f(int n) {\n  if (n == 0) return 0;\n  " + repeated("if (n > 0) ", 200)
                + "return f(n - 1);\n  return 0;\n}\n",
            "return f(510);", "Stack overflow", "", true});
        c.push_back({"toString calling itself",
            "class A {\n  @override\n  String toString() => 'A' + toString();\n}\n",
            "return A().toString();", "Stack overflow"});
        c.push_back({"interpolation calling toString calling itself",
            "class A {\n  @override\n  String toString() => '${this}';\n}\n", "return '${A()}';",
            "Stack overflow"});
        c.push_back({"a lazy chain 100,000 deep", "",
            "Iterable<dynamic> it = [1];\nfor (var i = 0; i < 100000; i++) { it = it.map((e) => "
            "e); }\n"
            "return it.toList();",
            "Stack overflow"});

        // Natives that iterate what a script's callback changes.
        c.push_back({"Set intersection while a lazy iterable grows the set", "",
            "final s = {1, 2, 3};\n"
            "final grow = [1, 2, 3].map((e) { for (var i = 0; i < 100; i++) { s.add(i + 10); } "
            "return e; });\n"
            "return s.intersection(grow.toSet()).length + s.difference({1}).length + "
            "s.union(<int>{}).length + s.intersection(grow as dynamic).length;",
            ""});
        c.push_back({"a map key whose toString changes the map while it prints",
            "class K {\n  final Map<dynamic, dynamic> m;\n  K(this.m);\n  @override\n"
            "  String toString() {\n    for (var i = 0; i < 1000; i++) { m[i] = i; }\n"
            "    return 'k';\n  }\n}\n",
            "final m = <dynamic, dynamic>{};\nm[K(m)] = 1;\nreturn m.toString().length > 0;", "",
            "true"});
        c.push_back({"a key whose == changes the map while it is looked up",
            "class K {\n  final Map<dynamic, dynamic> m;\n  K(this.m);\n"
            "  @override\n  int get hashCode => 1;\n  @override\n"
            "  bool operator ==(Object o) {\n    for (var i = 0; i < 100; i++) { m['x$i'] = i; }\n"
            "    return false;\n  }\n}\n",
            "final m = <dynamic, dynamic>{};\nm[K(m)] = 1;\nm[K(m)] = 2;\nreturn m.length > 0;", "",
            "true"});

        // Natives count what they make against the heap and the string cap before they make
        // it, and long ones look at the clock as they go.
        const std::string tooLong = "String too long";
        const std::string outOfMemory = "Out of memory";
        c.push_back({"padLeft to 2^40", "", "return 'a'.padLeft(1 << 40);", tooLong});
        c.push_back(
            {"padLeft to 2^40 with an empty pad", "", "return 'a'.padLeft(1 << 40, '');", "", "a"});
        c.push_back({"padRight to 2^40", "", "return 'a'.padRight(1 << 40, 'xy');", tooLong});
        c.push_back({"replaceAll of the empty pattern", "",
            "final s = 'x' * 10000;\nreturn s.replaceAll('', s);", tooLong, "", false, 5000});
        c.push_back({"join past the string cap", "",
            "return List.filled(1000, 'x' * 100000).join();", tooLong, "", false, 5000});
        c.push_back({"jsonEncode past the string cap", "",
            "return jsonEncode(List.filled(1000, 'x' * 100000));", tooLong, "", false, 5000});
        c.push_back({"interpolating a list past the string cap", "",
            "final l = List.filled(1000, 'x' * 100000);\nreturn '$l';", tooLong, "", false, 5000});
        c.push_back({"interpolating many long parts", "",
            "final s = 'x' * 20000000;\nreturn '$s$s$s$s';", tooLong, "", false, 5000});
        c.push_back({"a string times 2^62", "", "return 'abcd' * (1 << 62);", tooLong});
        c.push_back(
            {"the empty string times 2^62", "", "return ('' * (1 << 62)).length;", "", "0"});
        c.push_back({"indexOf of a megabyte pattern in 20 million units", "",
            "final t = 'a' * 20000000;\nfinal p = 'a' * 1000000 + 'b';\nreturn t.indexOf(p);", "",
            "-1", false, 5000});
        c.push_back({"contains and split on a long pattern", "",
            "final t = 'ab' * 5000000;\nfinal p = 'ab' * 100000 + 'c';\n"
            "return t.contains(p) || t.split(p).length != 1;",
            "", "false", false, 5000});
        c.push_back({"split into more pieces than the heap holds", "",
            "return ('a,' * 30000000).split(',').length;", outOfMemory, "", false, 5000});
        c.push_back({"toUpperCase past the heap", "",
            "final s = 'a' * 60000000;\nfinal u = s.toUpperCase();\n"
            "return u.toLowerCase().length;",
            outOfMemory, "", false, 5000});
        c.push_back(
            {"List.filled of 2^40", "", "return List.filled(1 << 40, 0).length;", outOfMemory});
        c.push_back({"List.generate of 2^40", "", "return List.generate(1 << 40, (i) => i).length;",
            outOfMemory});
        c.push_back(
            {"a collection for of 2^40", "", "return [for (var i = 0; i < 1 << 40; i++) i].length;",
                outOfMemory, "", false, 5000, 32});
        c.push_back({"expand past the heap", "",
            "final inner = List.filled(100000, 0);\n"
            "return List.filled(1000, 0).expand((e) => inner).toList().length;",
            outOfMemory, "", false, 5000});
        c.push_back({"a list's length set to 2^40", "",
            "final l = [];\nl.length = 1 << 40;\n"
            "return l.length;",
            outOfMemory});
        c.push_back({"sort by a comparator that answers at random", "",
            "var seed = 1;\nfinal l = List.generate(5000, (i) => i);\n"
            "l.sort((a, b) { seed = (seed * 1103515245 + 12345) % 2147483648; "
            "return seed % 3 - 1; });\nreturn l.length;",
            "", "5000"});

        // What is removed gives its bytes back, and what waits counts.
        c.push_back({"a map key added and removed a million times", "",
            "final m = {};\nfor (var i = 0; i < 1000000; i++) { m[i] = 1; m.remove(i); }\n"
            "return m.length;",
            "", "0", false, 10000, 16});
        c.push_back({"a set element added and removed a million times", "",
            "final s = <int>{};\nfor (var i = 0; i < 1000000; i++) { s.add(i); s.remove(i); }\n"
            "return s.length;",
            "", "0", false, 10000, 16});
        c.push_back({"a list item added and removed a million times", "",
            "final l = [];\nfor (var i = 0; i < 1000000; i++) { l.add(i); l.removeLast(); }\n"
            "return l.length;",
            "", "0", false, 10000, 16});
        c.push_back({"600,000 pending async calls",
            "Future<int> one() async {\n  await null;\n  return 1;\n}\n",
            "final all = <Future<int>>[];\nfor (var i = 0; i < 600000; i++) { all.add(one()); }\n"
            "return Future.wait(all).then((l) => l.length);",
            outOfMemory, "", false, 5000});

        c.push_back({"async bodies still waiting at the end hold lists being built",
            "Future<dynamic> never() => Completer<dynamic>().future;\n"
            "Future<dynamic> g(int n) async => [n, await never(), n];\n",
            "for (var i = 0; i < 100; i++) { g(i); }\nreturn 3;", "", "3"});

        // An async body's stack counts as deep as it went, not as deep as it waits: each body
        // goes 300 calls down (within a body's own stack also under the sanitizers' larger
        // frames), comes back and waits, its touched pages kept.
        c.push_back({"async bodies that went deep before their first await",
            recursive("[f(n - 1)][0]")
                + "Future<int> deep() async {\n  f(300);\n  await null;\n  return 1;\n}\n",
            "final waiting = [];\nwhile (true) { waiting.add(deep()); }\nreturn waiting.length;",
            outOfMemory});

        // Compiling is the run's: its memory counts against the heap cap (the runners' cap lets
        // it compile, and the run's copies end there) and its time against the deadline.
        {
            const std::string zeros = "[" + repeated("0, ", 300000) + "0]";
            c.push_back({"a program whose compile alone is over its heap cap", "",
                "final l = " + zeros
                    + ";\nfinal kept = [];\nwhile (true) { kept.add(List.of(l)); }\nreturn 0;",
                outOfMemory, "", false, 1000, 16});
        }
        // A runner that holds a deadline to a second lets it compile; the run then spins to it.
        c.push_back({"a program whose compile alone is past its deadline", "",
            "final l = [" + repeated("0,", 450000) + "0];\nwhile (l.isNotEmpty) {}\nreturn 0;",
            kTimedOut, "", false, 5});

        // Output outside the heap is capped in bytes.
        c.push_back({"a megabyte logged 500 times", "",
            "final line = 'x' * 1000000;\nfor (var i = 0; i < 500; i++) { logger.log(line); }\n"
            "return 1;",
            "", "1", false, 5000});
        c.push_back({"throwing a long list", "", "throw List.filled(3000000, 'abcdefgh');",
            "[abcdefgh, abcdefgh"});
        c.push_back({"throwing an exception with a long message", "",
            "throw Exception('x' * 10000000);", "Exception: xxxxxxxx"});
        c.push_back({"returning a long list that is small in the heap", "",
            "return List.filled(15000000, 'x');", outOfMemory, "", false, 5000});
        c.push_back({"returning a long map that is small in the heap", "",
            "final s = 'x' * 1000;\nfinal m = <int, String>{};\n"
            "for (var i = 0; i < 200000; i++) { m[i] = s; }\nreturn m;",
            outOfMemory, "", false, 5000});
        c.push_back({"returning a map with long keys that is small in the heap", "",
            "final s = 'k' * 200;\nfinal m = <String, dynamic>{};\n"
            "for (var i = 0; i < 200000; i++) { m['$s$i'] = [i, i]; }\nreturn [m, m, m, m];",
            outOfMemory, "", false, 5000});
        c.push_back({"a map value whose toString grows the map as it leaves",
            "class G {\n  final Map<dynamic, dynamic> m;\n  G(this.m);\n  @override\n"
            "  String toString() {\n    for (var i = 0; i < 1000; i++) { m['g$i'] = i; }\n"
            "    return 'g';\n  }\n}\n",
            "final m = <dynamic, dynamic>{};\nm['a'] = G(m);\nm['b'] = 1;\nreturn m;", ""});

        // Natives that take a typed value check it before they read it.
        for (const char *item : {"1", "'s'", "null"}) {
            c.push_back({std::string("addEntries of [") + item + "]", "",
                std::string("final m = {};\nm.addEntries([") + item + "]);\nreturn m;",
                "is not a subtype of type 'MapEntry<dynamic, dynamic>'"});
        }

        // Natives whose iteration calls the script's == (or another callback) that empties
        // what they iterate: each re-checks its place, on the thread and across an await.
        const std::string clearing
            = "class K {\n  final List<dynamic> l;\n  K(this.l);\n  @override\n"
              "  bool operator ==(Object o) {\n    l.clear();\n    return false;\n  }\n"
              "  @override\n  int get hashCode => 0;\n}\n";
        const std::string kept = "final l = <dynamic>[];\nfor (var i = 0; i < 100; i++) { "
                                 "l.add(K(l)); }\nreturn ";
        // As the language's own: a place past the end is the end, or the change is an error.
        const std::string changed = "Concurrent modification during iteration";
        for (const auto &[call, error, value] :
            std::vector<std::array<std::string, 3>> {{"l.lastIndexOf(1)", "", "-1"},
                {"l.indexOf(1)", "", "-1"}, {"l.contains(1)", changed, ""},
                {"l.remove(1)", "", "false"}, {"l.lastIndexOf(K(l))", "", "-1"},
                {"l.toSet().length", "", ""}, {"{...l}.contains(K(l))", changed, ""}}) {
            c.push_back({"a list emptied by its elements' == in " + call, clearing,
                kept + call + ";", error, value});
        }
        const std::string clearingText
            = "class T {\n  final List<dynamic> l;\n  T(this.l);\n  @override\n"
              "  String toString() {\n    l.clear();\n    return 't';\n  }\n}\n";
        for (const std::string call : {"l.join(',').length", "l.toString().length", "'$l'.length",
                 "l.map((e) => '$e').toList().length",
                 "l.where((e) { l.clear(); return true; }).length",
                 "l.fold<int>(0, (a, e) { l.clear(); return a + 1; })",
                 "(l..sort((a, b) { l.clear(); return 0; })).length",
                 "l.any((e) { l.clear(); return false; })"}) {
            c.push_back({"a list emptied while " + call + " walks it", clearingText,
                "final l = <dynamic>[];\nfor (var i = 0; i < 100; i++) { l.add(T(l)); }\n"
                "return "
                    + call + ";",
                "Concurrent modification", "", true});
        }

        // Class hierarchy cycles are compile errors, however long.
        const std::string cycle = "is a supertype of itself";
        c.push_back({"two classes extending each other",
            "class A extends B {}\nclass B extends A {}\n", "return A();", cycle});
        c.push_back({"three classes extending in a ring, with fields",
            "class A extends C {\n  int a = 1;\n}\nclass B extends A {\n  int b = 2;\n}\n"
            "class C extends B {\n  int c = 3;\n}\n",
            "return B().a;", cycle});
        c.push_back({"a missing static member through a cycle",
            "class A extends B {}\nclass B extends A {}\n", "dynamic t = A;\nreturn t.missing;",
            cycle});
        c.push_back({"two classes implementing each other",
            "class A implements B {}\nclass B implements A {}\n", "return A() is B;", cycle});
        c.push_back({"a cycle behind a long chain",
            "class A extends B {}\nclass B extends C {}\nclass C extends D {}\n"
            "class D extends B {}\n",
            "return A();", cycle});

        // `super` where there is no `this` is a compile error.
        const std::string superParent
            = "class P {\n  int get x => 1;\n  set x(int v) {}\n  int f() => 2;\n}\n";
        for (const auto &[name, member] :
            std::vector<std::pair<std::string, std::string>> {
                {"a super getter in a static method", "static int s() => super.x;"},
                {"a super setter in a static method", "static void s() { super.x = 2; }"},
                {"a super call in a static method", "static int s() => super.f();"},
                {"a super operator in a static method", "static bool s() => super == 1;"},
                {"a super getter in a static field", "static int s = super.x;"},
                {"a super tear-off in a static closure", "static dynamic s() => () => super.f;"}}) {
            const bool field = member.find("static int s =") == 0;
            c.push_back({name, superParent + "class Q extends P {\n  " + member + "\n}\n",
                field ? "return Q.s;" : "return Q.s();", "Invalid context for 'super' invocation"});
        }
        c.push_back({"super in a top-level function", "int s() => super.hashCode;\n", "return s();",
            "Invalid context for 'super' invocation"});

        // Chains deeper than the native stack, built without recursion in the script.
        c.push_back({"a call tear-off chain 200,000 deep", "",
            "dynamic f = () => 1;\nfor (var i = 0; i < 200000; i++) { f = f.call; }\n"
            "return f();",
            "Stack overflow", "1", true});
        c.push_back({"a bound method's call chain 200,000 deep hashed", "",
            "dynamic f = [].add;\nfor (var i = 0; i < 200000; i++) { f = f.call; }\n"
            "return {f, f}.length;",
            "Stack overflow", "1", true});
        c.push_back({"a bound method's call chain 200,000 deep compared", "",
            "dynamic f = [].add;\ndynamic g = [].add;\n"
            "for (var i = 0; i < 200000; i++) { f = f.call; g = g.call; }\nreturn f == g;",
            "Stack overflow", "false", true});
        c.push_back({"an instance whose call field holds itself", "class C {\n  dynamic call;\n}\n",
            "final dynamic c = C();\nc.call = c;\nreturn c();", "Stack overflow"});
        c.push_back({"an exception 200,000 deep printed", "",
            "dynamic e = 0;\nfor (var i = 0; i < 200000; i++) { e = Exception(e); }\n"
            "return '$e'.length;",
            "Stack overflow", "", true});
        c.push_back({"an exception 200,000 deep thrown", "",
            "dynamic e = 0;\nfor (var i = 0; i < 200000; i++) { e = Exception(e); }\nthrow e;",
            "Stack overflow"});
        {
            std::string chain;
            for (int k = 0; k < 30000; ++k)
                chain += "class C" + std::to_string(k) + " extends C" + std::to_string(k + 1)
                    + " {}\n";
            chain += "class C30000 {\n  int x = 7;\n}\n";
            c.push_back({"30,000 classes declared deepest-first", chain, "return 1;", "", "1",
                false, 5000});
            c.push_back({"30,000 classes declared deepest-first, constructed", chain,
                "return C0().x;", "Stack overflow", "7", true, 5000});
            // Each read walks the 30,000 classes: a few turns fit the budget.
            c.push_back(chargedLoop(
                "a member 30,000 classes up read", chain, "final o = C0();\n", "o.x", 4));
        }
        {
            // Every name in the deepest class's code means a member of the topmost one.
            std::string chain;
            for (int k = 0; k < 20000; ++k)
                chain += "class C" + std::to_string(k) + " extends C" + std::to_string(k + 1)
                    + " {}\n";
            chain += "class C20000 {\n  int x = 1;\n}\n";
            chain += "class D extends C0 {\n  int m() => [x" + repeated(", x", 40000)
                + "].length;\n}\n";
            c.push_back({"40,000 names resolved 20,000 classes up", chain, "return D() is C20000;",
                "", "true", false, 5000});
        }

        // Compiling shares what classes inherit.
        {
            std::string wide;
            for (int k = 0; k < 900; ++k) {
                wide += "class W" + std::to_string(k)
                    + (k ? " extends W" + std::to_string(k - 1) : std::string()) + " {\n  var ";
                for (int f = 0; f < 100; ++f)
                    wide += (f ? ", f" : "f") + std::to_string(k) + "_" + std::to_string(f);
                wide += ";\n}\n";
            }
            c.push_back({"900 classes of 100 fields each inheriting the last", wide,
                "return W899().f0_0 == W899().f899_99;", "", "true", false, 5000});
        }

        // Work the clock sees: each program would run far past its deadline unless every
        // native counts what it touches. They end by the deadline itself, and under a step
        // budget within a turn or two.
        const std::string longText = "final s = 'a' * 4000000;\nfinal t = 'a' * 4000000;\n";
        const std::string longList = "final l = List.filled(2000000, 1);\n";
        const std::string longMap
            = "final m = <int, int>{};\nfor (var i = 0; i < 300000; i++) { m[i] = i; }\n";
        const std::string blanks
            = "final s = ' ' * 4000000 + 'a';\nfinal e = 'a' + ' ' * 4000000;\n";
        const std::string longDate = "final d = '2024-01-01T00:00:00.' + '1' * 4000000;\n";
        // Half its room used: an insert moves a million items without growing the list.
        const std::string growable
            = "final l = List.filled(2000000, 1, growable: true);\nl.length = 1000000;\n";
        const std::string longSet = longMap + "final k = m.keys.toSet();\n";
        // Without type arguments of their own, as the JSON reader makes them, so that a check
        // against a generic type walks their entries: a literal, even `[]`, answers by its
        // type arguments at once. Each of the 48 levels of the types below walks all 4,000
        // entries once (a container met again with the same type answers at once): some
        // 192,000 charged steps a turn.
        const std::string selfList = "final l = jsonDecode('[]');\n"
                                     "for (var i = 0; i < 4000; i++) {\n  l.add(l);\n}\n";
        const std::string selfMap = "final m = jsonDecode('{}');\n"
                                    "for (var i = 0; i < 4000; i++) {\n  m['$i'] = m;\n}\n";
        std::string listType = "dynamic", mapType = "dynamic";
        for (int k = 0; k < 48; ++k) {
            listType = "List<" + listType + ">";
            mapType = "Map<dynamic, " + mapType + ">";
        }
        for (const auto &[name, setup, work] : std::vector<std::array<std::string, 3>> {
                 {"string ==", longText, "s == t"},
                 {"identical", longText, "identical(s, t)"},
                 {"compareTo", longText, "s.compareTo(t)"},
                 {"startsWith", longText, "s.startsWith(t)"},
                 {"indexOf of a missing text", longText, "s.indexOf('b')"},
                 {"contains of a missing long text", longText + "final p = 'a' * 100 + 'b';\n",
                     "s.contains(p)"},
                 {"substring", longText, "s.substring(1)"},
                 {"trim of leading blanks", blanks, "s.trim()"},
                 {"trim of trailing blanks", blanks, "e.trim()"},
                 {"trimLeft", blanks, "s.trimLeft()"},
                 {"trimRight", blanks, "e.trimRight()"},
                 {"toLowerCase", "final u = 'A' * 4000000;\n", "u.toLowerCase()"},
                 {"toUpperCase", longText, "s.toUpperCase()"},
                 {"DateTime.parse of a long fraction", longDate, "DateTime.parse(d)"},
                 {"DateTime.tryParse of a long fraction", longDate, "DateTime.tryParse(d)"},
                 {"hashCode of a new text", longText, "(s + 'b').hashCode"},
                 {"a long map key", longText + "final m = {s: 1};\n", "m[t]"},
                 {"fromCharCodes", longList, "String.fromCharCodes(l)"},
                 {"StringBuffer.toString", longText + "final b = StringBuffer(s);\n",
                     "b.toString()"},
                 {"codeUnits", longText, "s.codeUnits.length"},
                 {"print", longText, "print(s)"},
                 {"list contains", longList, "l.contains(2)"},
                 {"list lastIndexOf", longList, "l.lastIndexOf(2)"},
                 {"List.filled", "", "List.filled(4000000, 0)"},
                 {"list +", longList, "l + l"},
                 {"reversed", longList, "l.reversed.toList()"},
                 {"toList", longList, "l.toList()"},
                 {"sublist", longList, "l.sublist(1)"},
                 {"setRange", longList, "l.setRange(0, 1000000, l, 1000000)"},
                 {"fillRange", longList, "l.fillRange(0, 2000000, 2)"},
                 {"setAll", longList, "l.setAll(0, l)"},
                 {"removeRange(0, 1)", growable, "l.removeRange(0, 1)"},
                 {"runes.length", longText, "s.runes.length"},
                 {"removeAt(0)", growable, "l.removeAt(0)"},
                 {"remove", growable, "l.remove(1)"},
                 {"insert(0, 1)", growable, "l.insert(0, 1)"},
                 {"a list's length set down and up", growable, "(l..length = 0)..length = 1000000"},
                 {"toSet", longList, "l.toSet()"},
                 {"skip().length", longList, "l.skip(1).length"},
                 {"asMap", "final l = List.filled(500000, 1);\n", "l.asMap()"},
                 {"map keys.length", longMap, "m.keys.length"},
                 {"containsValue", longMap, "m.containsValue(-1)"},
                 {"Map.from", longMap, "Map.from(m)"},
                 {"containsAll", longSet, "k.containsAll(k)"},
                 {"set intersection", longSet, "k.intersection(<int>{})"},
                 {"set difference", longSet, "k.difference(k)"},
                 {"jsonDecode", "final j = '[' + '1,' * 2000000 + '1]';\n", "jsonDecode(j)"},
                 {"jsonDecode of a long text", "final j = '\"' + '\\\\n' * 2000000 + '\"';\n",
                     "jsonDecode(j)"},
                 {"int.parse of long digits", "final d = '1' * 4000000;\n", "int.tryParse(d)"},
                 {"double.parse of long digits", "final d = '1' * 4000000;\n", "double.parse(d)"},
                 {"is on a list holding itself", selfList, "l is " + listType},
                 {"a typed parameter on a list holding itself",
                     selfList + "bool g(" + listType + " x) => true;\n", "g(l as dynamic)"},
                 {"is on a map holding itself", selfMap, "m is " + mapType},
                 {"a big interpolation", "final s = 'a' * 4000000;\n", "'$s$s'"},
             }) {
            c.push_back(chargedLoop(name, "", setup, work));
        }

        // Hashes collide only by chance: a seeded hash per run.
        c.push_back({"ints whose mixed hash may collide", "",
            "final s = <int>{};\nfor (var i = 0; i < 200000; i++) { s.add(i << 32); }\n"
            "return s.length;",
            "", "200000", false, 5000});
        c.push_back({"many NaNs in a set", "",
            "final s = <double>{};\nfor (var i = 0; i < 20000; i++) { s.add(double.nan); }\n"
            "return s.length;",
            "", "20000", false, 5000});

        // Memory the natives hold while the script's code runs counts against the heap.
        c.push_back({"frames of 90,000 locals",
            "int f(int n) {\n" +
                [] {
                    std::string body = "  var v0";
                    for (int k = 1; k < 90000; ++k)
                        body += ", v" + std::to_string(k);
                    return body + ";\n";
                }()
                + "  return n == 0 ? 0 : f(n - 1);\n}\n",
            "return f(400);", "Out of memory", "0", true, 5000, 16});

        {
            // Stack traces of a deep stack of long names, kept.
            const std::string name = "f" + std::string(50000, 'a');
            c.push_back({"traces of long names kept",
                "dynamic " + name + "(int n) {\n  if (n == 0) throw 1;\n  return " + name
                    + "(n - 1);\n}\n",
                "final keep = [];\nfor (var i = 0; i < 1000; i++) {\n  try { " + name
                    + "(500); } catch (e, s) { keep.add(s); }\n}\nreturn keep.length;",
                "Out of memory", "", false, 5000});
        }

        // Arithmetic at the ends of the ranges: Dart's error or a clamped value, never
        // undefined behaviour.
        const std::string outOfRange = "DateTime is outside the valid range";
        for (const auto &[expression, error] : std::vector<std::pair<std::string, std::string>> {
                 {"[1, 2].skip(-9223372036854775807 - 1).length", "RangeError"},
                 {"[1, 2].take(-1).length", "RangeError"},
                 {"DateTime.utc(9223372036854775807, 13).year", outOfRange},
                 {"DateTime.utc(-9223372036854775807 - 1, -9223372036854775807 - 1).year",
                     outOfRange},
                 {"DateTime.utc(300000).year", outOfRange},
                 {"DateTime.parse('+299999-01-01T00:00:00Z').year", "Invalid date format"},
                 {"DateTime.utc(275760, 9, 13).difference(DateTime.utc(-271821, 4, 20))"
                  ".inDays < 0",
                     ""},
                 {"DateTime.now().add(Duration(microseconds: 9223372036854775807)).year",
                     outOfRange},
                 {"(Duration(microseconds: 9223372036854775807) + Duration(microseconds: 1))"
                  ".isNegative",
                     ""},
                 {"Duration(days: 9223372036854775807).inDays is int", ""},
                 {"int.parse('11', radix: 'x' as dynamic)", "is not a subtype of type 'int'"},
                 {"int.parse('11', radix: 37)", "RangeError"},
                 {"int.parse('11', radix: 1)", "RangeError"},
             }) {
            c.push_back({"at the end of the range: " + expression, "", "return " + expression + ";",
                error, error.empty() ? "true" : ""});
        }
        c.push_back({"a timer 200,000 days away", "",
            "return Future.delayed(Duration(days: 200000), () => 1);", kTimedOut, "", false, 300});
        return c;
    }();
    return cases;
}

} // namespace velmora::script::testing
