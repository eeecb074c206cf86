// Running scripts: language cases whose printed output is what the language documents for them,
// the errors a run reports with the user's positions, and the limits that stop a run.

#include "models/script/interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velmora::script;

namespace {

// Compiles short script texts, runs them in the test process and compares the status, the printed
// lines, the error text or the returned value with what is expected. Most tests go through
// runText, which compiles one text as main.dart, runs it and gathers its output; the two suites
// Language and Limits feed it rows of tables, one test for each row. Tests that look at the
// compile error itself, at several source segments or at repeated runs call compileScript and
// runScript directly. A script must be compiled without an error before it is run, and each test
// builds its own.
struct RunOutcome
{
    RunResult result;
    std::string printed; // print lines joined by \n
};

// The limits default to those of a fresh RunLimits, so a case that does not end by itself must
// pass its own.
RunOutcome runText(
    const std::string &text, const RunLimits &limits = {}, std::string entry = "main")
{
    RunOutcome out;
    CompileResult c = compileScript({SourceSegment {text, "main.dart", 1}});
    // A compile failure is folded into an Uncaught result, so a test that expects Ok fails with
    // the compile error in its message. The return also keeps the code below from dereferencing a
    // script that was not made.
    if (c.error) {
        out.result.status = RunStatus::Uncaught;
        out.result.error = c.error->text();
        return out;
    }
    RunOptions opt;
    opt.limits = limits;
    // The newline goes in front of a line once there is text, so printing a and then b gives
    // "a\nb" with no newline at the end. The callback holds a reference to the local out, which is
    // still alive as long as runScript is at work.
    opt.print
        = [&](const std::string &line) { out.printed += out.printed.empty() ? line : "\n" + line; };
    out.result = runScript(*c.script, entry, {}, opt);
    return out;
}

// One program and its full output. The name also becomes a part of the test's name, so it must
// stay unique after the generator below has replaced its punctuation.
struct LanguageCase
{
    const char *name;
    const char *program;
    // Compared as a whole, so order, spacing and number format all count.
    const char *printed;
};

// Some rows turn on a detail. In "precedence", 10 ~/ 3 % 2 is 3 % 2 = 1, so the sum is -6 + 1 =
// -5, and 5 & 3 | 8 ^ 1 is 1 | 9 = 9. In "int wraps at 2^63", -m - 2 is one below the smallest int
// and comes round to the largest. In the map row, a is removed and added again, so it moves to the
// end, while b only gets a new value and keeps its place. Future.wait gives results in argument
// order, though the second future ends first.
const LanguageCase kCases[] = {
    {"precedence",
        "void main() { print(2 + 3 * 4); print(-2 * 3 + 10 ~/ 3 % 2); print(1 + 2 == 3 && !false); "
        "print(1 << 2 + 1); print(5 & 3 | 8 ^ 1); }",
        "14\n-5\ntrue\n8\n9"},
    {"int and double equality",
        "void main() { print(1 == 1.0); print(identical(1, 1.0)); print(1.0); print(1e21); "
        "print(100.0 * 3); }",
        "true\nfalse\n1.0\n1e+21\n300.0"},
    {"division family",
        "void main() { print(5 ~/ 2); print(-7 % 3); print((-7).remainder(3)); print(7 / 2); "
        "print(-7 ~/ 2); print(7.5 % 2); print(6 / 3); }",
        "2\n2\n-1\n3.5\n-3\n1.5\n2.0"},
    {"doubles as the language prints them",
        "void main() { print(0.1 + 0.2); print((2.5).round()); print((-2.5).round()); "
        "print(0.000001); print(0.0000001); print(1 / 0); print(3.14159.toStringAsFixed(2)); }",
        "0.30000000000000004\n3\n-3\n0.000001\n1e-7\nInfinity\n3.14"},
    {"int wraps at 2^63",
        "void main() { var m = 9223372036854775807; print(m + 1); print(-m - 2); "
        "print(int.tryParse('9223372036854775808')); "
        "print(int.parse('9223372036854775807')); }",
        "-9223372036854775808\n9223372036854775807\nnull\n9223372036854775807"},
    {"int.parse of 2^63 fails",
        "void main() { try { int.parse('9223372036854775808'); } on FormatException { "
        "print('format'); } }",
        "format"},
    {"interpolation through toString",
        "class P { final int x; P(this.x); String toString() => 'P($x)'; }\n"
        "void main() { final p = P(3); print('at $p and ${p.x + 1}'); print([p, null, 1.5]); }",
        "at P(3) and 4\n[P(3), null, 1.5]"},
    {"emoji length counts code units",
        "void main() { print('\\u{1F6B4}'.length); print('h\\u00e9'.length); "
        "print('abc'.codeUnitAt(1)); }",
        "2\n2\n98"},
    {"map and set order after removals",
        "void main() { final m = {'a': 1, 'b': 2, 'c': 3}; m.remove('a'); m['a'] = 4; m['b'] = 5; "
        "print(m); "
        "final s = {3, 1, 2}; s.remove(3); s.add(3); s.add(1); print(s); print(m.keys.toList()); }",
        "{b: 5, c: 3, a: 4}\n{1, 2, 3}\n[b, c, a]"},
    {"closures made in loops",
        "void main() { final fs = <Function>[]; for (var i = 0; i < 3; i++) { fs.add(() => i); } "
        "print(fs.map((f) => f()).toList()); var n = 0; final inc = () { n++; return n; }; inc(); "
        "inc(); print(n); }",
        "[0, 1, 2]\n2"},
    {"constructor order and super",
        "class A { final String log; A(this.log) { print('A body $log'); } String who() => 'A'; }\n"
        "class B extends A { B() : super(pick()) { print('B body'); } static String pick() { "
        "print('init'); return 'x'; } "
        "@override String who() => 'B<' + super.who(); }\n"
        "void main() { print(B().who()); }",
        "init\nA body x\nB body\nB<A"},
    {"operators and equality as map keys",
        "class K { final int v; const K(this.v); bool operator ==(Object o) => o is K && o.v == v; "
        "int get hashCode => v.hashCode; K operator +(K o) => K(v + o.v); }\n"
        "void main() { final m = <K, String>{}; m[K(1)] = 'one'; m[K(1)] = 'uno'; print(m.length); "
        "print(m[K(1)]); "
        "print((K(1) + K(2)).v); print(K(2) == K(2)); }",
        "1\nuno\n3\ntrue"},
    {"enums",
        "enum Zone { easy, hard }\nvoid main() { print(Zone.hard); print(Zone.hard.index); "
        "print(Zone.easy.name); "
        "print(Zone.values.length); print(Zone.easy == Zone.values.first); }",
        "Zone.hard\n1\neasy\n2\ntrue"},
    {"catch by type",
        "void main() { try { throw StateError('s'); } on FormatException { print('no'); } on "
        "StateError catch (e) { print(e); } "
        "try { throw 42; } on String { print('no'); } catch (e) { print('got $e'); } }",
        "Bad state: s\ngot 42"},
    {"finally order and rethrow",
        "int f() { try { print('try'); throw Exception('x'); } catch (e) { print('catch'); "
        "rethrow; } finally { print('finally'); } }\n"
        "void main() { try { f(); } catch (e) { print('outer $e'); } "
        "for (var i = 0; i < 2; i++) { try { continue; } finally { print('f$i'); } } }",
        "try\ncatch\nfinally\nouter Exception: x\nf0\nf1"},
    {"type errors at run time",
        "void main() { dynamic x = 1.5; try { int y = x; print(y); } on TypeError catch (e) { "
        "print(e); } "
        "try { x as String; } catch (e) { print(e); } print(<String, dynamic>{'a': 1} is "
        "Map<String, dynamic>); "
        "print({1: 2} is Map<String, dynamic>); }",
        "type 'double' is not a subtype of type 'int'\ntype 'double' is not a subtype of type "
        "'String'\ntrue\nfalse"},
    {"typed fields, parameters and returns",
        "class C { int n = 0; } int half(int x) => x ~/ 2; int bad() { dynamic d = 'no'; return d; "
        "}\n"
        "void main() { dynamic v = 2.5; final c = C(); try { c.n = v; } on TypeError catch (e) { "
        "print(e); } "
        "try { half(v); } on TypeError catch (e) { print(e); } try { bad(); } on TypeError catch "
        "(e) { print(e); } "
        "print(c.n); }",
        "type 'double' is not a subtype of type 'int'\ntype 'double' is not a subtype of type "
        "'int'\n"
        "type 'String' is not a subtype of type 'int'\n0"},
    {"print order across awaits",
        "Future<void> a() async { print('a1'); await null; print('a2'); }\n"
        "Future<void> main() async { final f = a(); print('m1'); await f; print('m2'); }",
        "a1\nm1\na2\nm2"},
    {"Future.wait order and first error",
        "Future<int> v(int x, int ms) async { await Future.delayed(Duration(milliseconds: ms)); "
        "return x; }\n"
        "Future<int> bad(String m, int ms) async { await Future.delayed(Duration(milliseconds: "
        "ms)); throw m; }\n"
        "Future<void> main() async { print(await Future.wait([v(1, 30), v(2, 10), v(3, 20)])); "
        "try { await Future.wait([v(1, 5), bad('late', 20), bad('early', 10)]); } catch (e) { "
        "print(e); } }",
        "[1, 2, 3]\nearly"},
    {"delayed runs after microtasks",
        "Future<void> main() async { Future.delayed(Duration(milliseconds: 1), () => "
        "print('timer')); "
        "Future.microtask(() => print('micro')); print('sync'); await "
        "Future.delayed(Duration(milliseconds: 2)); print('end'); }",
        "sync\nmicro\ntimer\nend"},
    {"completer and then",
        "Future<void> main() async { final c = Completer<int>(); c.future.then((v) => print('then "
        "$v')); "
        "c.complete(7); print(await c.future); await Future.error('e').catchError((e) => "
        "print('caught $e')); }",
        "then 7\n7\ncaught e"},
    {"strings",
        "void main() { print('a,b,,c'.split(',')); print('  x '.trim() + '|'); "
        "print('abc'.padLeft(5, '*')); "
        "print('a-b-a'.replaceAll('a', 'x')); print('ab' * 3); print('Hello'.substring(1, "
        "3).toUpperCase()); print('b'.compareTo('a')); }",
        "[a, b, , c]\nx|\n**abc\nx-b-x\nababab\nEL\n1"},
    {"lists and lazy iterables",
        "void main() { final l = [3, 1, 2]; l.sort(); print(l); print(l.map((x) => x * "
        "2).where((x) => x > 2).toList()); "
        "print(l.fold(0, (a, b) => a + b)); print(List.generate(3, (i) => i * i)); print([1, [2, "
        "3]].expand((x) => x is List ? x : [x]).toList()); "
        "print(l.take(2).join('-')); print([...l, if (l.length > 2) 9, for (final x in l) x + "
        "10]); }",
        "[1, 2, 3]\n[4, 6]\n6\n[0, 1, 4]\n[1, 2, 3]\n1-2\n[1, 2, 3, 9, 11, 12, 13]"},
    {"stable sort",
        "void main() { final l = [[1, 'a'], [0, 'b'], [1, 'c'], [0, 'd']]; l.sort((x, y) => (x[0] "
        "as int).compareTo(y[0] as int)); "
        "print(l.map((e) => e[1]).join()); }",
        "bdac"},
    {"maps",
        "void main() { final m = <String, int>{}; m.putIfAbsent('a', () => 1); m.update('a', (v) "
        "=> v + 1); "
        "m.update('b', (v) => v, ifAbsent: () => 9); print(m); print(m.entries.map((e) => "
        "'${e.key}=${e.value}').join(',')); "
        "print(Map.fromEntries([MapEntry('k', 1)])); print({1, 2}.union({2, 3})); print({1, 2, "
        "3}.difference({2})); }",
        "{a: 2, b: 9}\na=2,b=9\n{k: 1}\n{1, 2, 3}\n{1, 3}"},
    {"labels, switch and cascades",
        "void main() { outer: for (var i = 0; i < 3; i++) { for (var j = 0; j < 3; j++) { if (j == "
        "1) continue outer; if (i == 2) break outer; print('$i$j'); } } "
        "switch (2) { case 1: print('one'); break; case 2: case 3: print('two-three'); break; "
        "default: print('d'); } "
        "final sb = StringBuffer()..write('a')..write(1)..writeln()..write('b'); "
        "print(sb.toString()); }",
        "00\n10\ntwo-three\na1\nb"},
    {"numbers' members",
        "void main() { print((-3).abs()); print(2.7.floor()); print(2.2.ceil()); print(5.clamp(1, "
        "3)); print(7.toDouble()); "
        "print(double.parse('1.5e2')); print(double.nan.isNaN); print(10.remainder(3)); "
        "print(3.7.toInt()); }",
        "3\n2\n3\n3\n7.0\n150.0\ntrue\n1\n3"},
};

// Empty, because the parameter is all a test needs; the class gives TEST_P and the instantiation
// below a common name.
class Language : public ::testing::TestWithParam<LanguageCase>
{
};

// Runs once for each row of kCases, with a compiled script of its own, so rows cannot affect each
// other.
TEST_P(Language, PrintsWhatTheLanguageDocuments)
{
    const LanguageCase &c = GetParam();
    const RunOutcome out = runText(c.program);
    // Both checks are EXPECT, not ASSERT, so a run that fails halfway also shows what it had
    // printed by then.
    EXPECT_EQ(out.result.status, RunStatus::Ok) << out.result.error << "\n"
                                                << out.result.stackTrace;
    EXPECT_EQ(out.printed, c.printed);
}

// GoogleTest accepts only letters, digits and underscores here and needs the names to differ. "int
// wraps at 2^63" becomes int_wraps_at_2_63, which can then be used in a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, Language, ::testing::ValuesIn(kCases), [](const auto &info) {
    std::string n;
    // The cast in the loop matters: std::isalnum is undefined for negative values, which a plain
    // char may hold for a byte outside ASCII.
    for (const char *p = info.param.name; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

// The four programs cover a plain function, a method, a factory constructor and a closure. The
// column is that of the keyword, not of the name the message quotes: in "f(this.x)" the word this
// starts at column 3.
TEST(ScriptRun, FieldAndSuperParametersOutsideAConstructorAreCompileErrors)
{
    // Each once ran and read the fields of an object that is not there.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"f(this.x) {}\nvoid main() { f(1); }",
            "CompileError: Field formal parameters can only be used in a constructor at \"x\" "
            "(file main.dart:1:3)"},
        {"class A { int x = 0; m(this.x) {} }\nvoid main() { A().m(1); }",
            "CompileError: Field formal parameters can only be used in a constructor at \"x\" "
            "(file main.dart:1:24)"},
        {"class A { int x = 0; A(); factory A.f(this.x) => A(); }\nvoid main() { A.f(1); }",
            "CompileError: Field formal parameters can only be used in a constructor at \"x\" "
            "(file main.dart:1:39)"},
        {"void main() { final g = (super.x) {}; g(1); }",
            "CompileError: Super parameters can only be used in a constructor at \"x\" "
            "(file main.dart:1:26)"},
    };
    for (const auto &[source, error] : cases) {
        CompileResult c = compileScript({SourceSegment {source, "main.dart", 1}});
        // Stops the test before the error is dereferenced; the source in the message tells which
        // program compiled after all.
        ASSERT_TRUE(c.error) << source;
        EXPECT_EQ(c.error->text(), error) << source;
    }
}

// Covers two kinds of refused name: one that is declared nowhere, and one that gets a message of
// its own saying it is not supported.
TEST(ScriptRun, UnknownNameIsACompileError)
{
    CompileResult c
        = compileScript({SourceSegment {"void main() {\n  print(missing);\n}\n", "main.dart", 1}});
    ASSERT_TRUE(c.error);
    // Lines and columns count from 1: on the second line, two spaces, the word print and the
    // bracket take eight columns, so missing starts at column 9.
    EXPECT_EQ(c.error->text(),
        "CompileError: Could not find declaration \"missing\" at \"missing\" "
        "(file main.dart:2:9)");
    CompileResult r
        = compileScript({SourceSegment {"void main() { RegExp('a+'); }", "main.dart", 1}});
    ASSERT_TRUE(r.error);
    // Compares message, which is the bare sentence; text(), used above, also carries the kind of
    // error and the position.
    EXPECT_EQ(r.error->message, "RegExp is not supported");
}

// Positions must be those of the segment the code came from. The failing line is the second of
// user.dart but the fourth of both texts together, and the trace has to say 2.
TEST(ScriptRun, ErrorNamesTheUsersFileBehindAPrelude)
{
    const std::string prelude = "int helper(int x) => x;\nint twice(int x) => x * 2;\n";
    // The parameter is a plain Map, so the type of m['k'] is not known at compile time. The
    // missing member of the int 3 is therefore found only when the line runs.
    const std::string user
        = "int fail(Map m) {\n  return m['k'].length;\n}\nvoid main() {\n  fail({'k': 3});\n}\n";
    CompileResult c = compileScript(
        {SourceSegment {prelude, "prelude.dart", 1}, SourceSegment {user, "user.dart", 1}});
    // The segments must compile together before the run; the script is dereferenced two lines
    // further down.
    ASSERT_FALSE(c.error) << c.error->text();
    RunOptions opt;
    const RunResult r = runScript(*c.script, "main", {}, opt);
    ASSERT_EQ(r.status, RunStatus::Uncaught);
    EXPECT_EQ(r.error, "Class 'int' has no instance member 'length'.");
    // The innermost call comes first, and each line ends with a newline, the last one too. Column
    // 17 is where the word length starts, not where the statement does.
    EXPECT_EQ(r.stackTrace, "#0 fail (user.dart:2:17)\n#1 main (user.dart:5:3)\n");
}

// The script splits its own trace at newlines and prints the first piece, so this checks the text
// a script sees, not the stackTrace of the result. The first frame must be the function that
// threw, at its throw statement.
TEST(ScriptRun, StackTraceInCatchHasOneLinePerFrame)
{
    const RunOutcome out = runText(
        "void inner() {\n  throw ArgumentError('bad');\n}\nvoid main() {\n  try {\n    inner();\n  "
        "} catch (e, s) {\n    print(e);\n    print(s.toString().split('\\n').first);\n  }\n}\n");
    EXPECT_EQ(out.result.status, RunStatus::Ok) << out.result.error;
    EXPECT_EQ(out.printed, "Invalid argument(s): bad\n#0 inner (main.dart:2:3)");
}

// One endless program, the limits it runs under and the status that names the limit expected to
// stop it.
struct LimitCase
{
    const char *name;
    // The script's catch and finally blocks must print the words "caught" and "finally", as the
    // test looks for just these to learn whether a block ran.
    const char *program;
    RunLimits limits;
    RunStatus status;
};

// Builds a full set in one call, so that a table row shows each value. The order is steps,
// milliseconds, call depth, heap bytes, string length; the neighbours are all integers, so swapped
// arguments would still compile. A negative time means no deadline, and the limit on host calls
// keeps its default.
RunLimits limits(uint64_t steps, int64_t ms, int depth, size_t heap, size_t text)
{
    RunLimits l;
    l.maxSteps = steps;
    l.timeoutMs = ms;
    l.maxCallDepth = depth;
    l.maxHeapBytes = heap;
    l.maxStringLength = text;
    return l;
}

class Limits : public ::testing::TestWithParam<LimitCase>
{
};

// A stopped run ends without running the script's catch or finally blocks.
TEST_P(Limits, StopTheRunPastCatchAndFinally)
{
    const LimitCase &c = GetParam();
    // Each program would go on for ever, so a limit that does not work shows up as a hanging test
    // and not as a failed check.
    const RunOutcome out = runText(c.program, c.limits);
    EXPECT_EQ(out.result.status, c.status) << out.result.error;
    // Searches for the word instead of asking for empty output, so a program may print other
    // things before it is stopped.
    EXPECT_EQ(out.printed.find("caught"), std::string::npos) << out.printed;
    EXPECT_EQ(out.printed.find("finally"), std::string::npos) << out.printed;
}

// In each row one limit is tight and the others are wide, so the status can come from that one
// only. For string length, 'x' doubles to 65536 characters, the limit, in 16 steps, far below the
// heap limit of 256 MiB. The row "async steps" needs the step count to carry on across awaits: it
// has no deadline, and a count begun anew after each await would never reach 10000.
INSTANTIATE_TEST_SUITE_P(Cases, Limits,
    ::testing::Values(LimitCase {"steps",
                          "void main() { try { while (true) {} } catch (e) { print('caught'); } "
                          "finally { print('finally'); } }",
                          limits(100000, -1, 200, 1 << 26, 1 << 20), RunStatus::StepLimit},
        LimitCase {"clock", "void main() { try { for (;;) {} } finally { print('finally'); } }",
            limits(UINT64_MAX, 20, 200, 1 << 26, 1 << 20), RunStatus::Timeout},
        LimitCase {"depth",
            "int f(int n) => f(n + 1);\nvoid main() { try { f(0); } catch (e) { print('caught'); } "
            "}",
            limits(UINT64_MAX, -1, 100, 1 << 26, 1 << 20), RunStatus::CallDepth},
        LimitCase {"heap",
            "void main() { final l = []; try { while (true) { l.add([1, 2, 3]); } } catch (e) { "
            "print('caught'); } }",
            limits(UINT64_MAX, -1, 200, 1 << 20, 1 << 20), RunStatus::HeapLimit},
        LimitCase {"string length",
            "void main() { var s = 'x'; try { while (true) { s = s + s; } } finally { "
            "print('finally'); } }",
            limits(UINT64_MAX, -1, 200, 1 << 28, 1 << 16), RunStatus::StringLimit},
        LimitCase {"async steps",
            "Future<void> main() async { try { while (true) { await null; } } finally { "
            "print('finally'); } }",
            limits(10000, -1, 200, 1 << 26, 1 << 20), RunStatus::StepLimit}),
    [](const auto &info) {
        // Only spaces are replaced here, so "string length" becomes string_length; a case name
        // with other punctuation would not be a valid test name.
        std::string n;
        for (const char *p = info.param.name; *p; ++p)
            n += *p == ' ' ? '_' : *p;
        return n;
    });

// The compiled script holds code and no state of a run. Each run starts with counter at 0 and
// returns 1; if the variable lived on in the script, the results would be 1, 2 and 3.
TEST(ScriptRun, CompiledScriptIsSharedByRunsWithTheirOwnState)
{
    CompileResult c = compileScript({SourceSegment {
        "int counter = 0;\nint main() { counter++; return counter; }\n", "main.dart", 1}});
    ASSERT_FALSE(c.error);
    RunOptions opt;
    for (int k = 0; k < 3; ++k) {
        const RunResult r = runScript(*c.script, "main", {}, opt);
        // Must hold before the value is read, since std::get throws when the variant holds
        // something other than an int64_t.
        ASSERT_EQ(r.status, RunStatus::Ok) << r.error;
        EXPECT_EQ(std::get<int64_t>(r.value.v), 1);
    }
}

// Here main does not await the future, so it returns normally and no script code ever sees the
// error. The run must still report it and not end as Ok.
TEST(ScriptRun, UncaughtAsyncErrorFailsTheRun)
{
    const RunOutcome out = runText(
        "Future<void> boom() async { throw StateError('lost'); }\nvoid main() { boom(); }\n");
    EXPECT_EQ(out.result.status, RunStatus::Uncaught);
    EXPECT_EQ(out.result.error, "Bad state: lost");
}

} // namespace

namespace {

// Objects no longer reachable give their bytes back, so a long loop of short-lived values runs
// under a heap limit far below what it makes in total; cycles go with the run's heap at its end.
TEST(ScriptRun, GarbageGivesItsBytesBack)
{
    // The limit of 1 MiB leaves about 5 bytes for each of the 200000 rounds, while a round makes a
    // string, a list, a map and a Node. The run can end only if memory is given back as it goes.
    // The nodes a and b point at each other, so they also put a cycle on the heap.
    const RunOutcome out = runText(
        "class Node { Node? next; }\n"
        "int main() { final a = Node(); final b = Node(); a.next = b; b.next = a; var n = 0; "
        "for (var i = 0; i < 200000; i++) { final s = 'item $i'; final l = [s, {s: Node()}]; n += "
        "l.length; } "
        "return n; }\n",
        limits(UINT64_MAX, -1, 200, 1 << 20, 1 << 20));
    // Only the status is checked; the returned sum, 2 for each round, merely keeps the lists in
    // use.
    EXPECT_EQ(out.result.status, RunStatus::Ok) << out.result.error;
}

} // namespace
