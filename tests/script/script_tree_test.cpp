// The shapes the parser builds where the grammar is easy to get wrong: precedence, the ? of
// nullable types against the conditional, generics against comparisons, strings, literals.

#include "models/script/parser.h"
#include "models/script/tree_dump.h"

#include <gtest/gtest.h>

using namespace velmora::script;

namespace {

std::string tree(const std::string &text, bool positions = false)
{
    const ParseResult r = parseProgram(text);
    if (r.error)
        return r.error->text();
    return dumpTree(*r.program, positions);
}

struct Shape
{
    const char *name;
    std::string text;
    std::string dump;
};

class Shapes : public ::testing::TestWithParam<Shape>
{
};

TEST_P(Shapes, ParseAsDart3Reads)
{
    EXPECT_EQ(tree(GetParam().text), GetParam().dump);
}

INSTANTIATE_TEST_SUITE_P(Table, Shapes,
    ::testing::Values(Shape {"Precedence", "var x = a ?? b || c && d == e + f * -g.h!;", R"(
VarDecl
  VarDeclarator x
    Binary ??
      Identifier a
      Binary ||
        Identifier b
        Binary &&
          Identifier c
          Binary ==
            Identifier d
            Binary +
              Identifier e
              Binary *
                Identifier f
                Unary -
                  Postfix !
                    PropertyAccess h
                      Identifier g)"},
        Shape {"ShiftBitsAndIntegerDivision", "var x = a | b ^ c & d << 2 ~/ 3;", R"(
VarDecl
  VarDeclarator x
    Binary |
      Identifier a
      Binary ^
        Identifier b
        Binary &
          Identifier c
          Binary <<
            Identifier d
            Binary ~/
              IntLiteral 2
              IntLiteral 3)"},
        Shape {"AssignmentIsRightAssociative", "void f() { a = b ?\?= c += 1; }", R"(
FunctionDecl f
  returns: NamedType void
  body: Block
    ExprStmt
      Assignment =
        Identifier a
        Assignment ??=
          Identifier b
          Assignment +=
            Identifier c
            IntLiteral 1)"},
        Shape {"NullableTypeBeforeConditional", "var z = x is! int? ? 1 : 2;", R"(
VarDecl
  VarDeclarator z
    Conditional
      if: IsTest not
        Identifier x
        type: NamedType int ?
      then: IntLiteral 1
      else: IntLiteral 2)"},
        Shape {"CastThenIfNull", "var v = x as num? ?? 0;", R"(
VarDecl
  VarDeclarator v
    Binary ??
      AsCast
        Identifier x
        type: NamedType num ?
      IntLiteral 0)"},
        Shape {"GenericsAgainstComparisons",
            "var l = List<int>.filled(2, 0) + f<String>(a < b, c > d);", R"(
VarDecl
  VarDeclarator l
    Binary +
      Call
        callee: PropertyAccess filled
          GenericName
            Identifier List
            typeArg: NamedType int
        IntLiteral 2
        IntLiteral 0
      Call
        callee: Identifier f
        typeArg: NamedType String
        Binary <
          Identifier a
          Identifier b
        Binary >
          Identifier c
          Identifier d)"},
        Shape {"ClosingAnglesSplit", "Map<String, List<int>>? m;", R"(
VarDecl
  type: NamedType Map ?
    NamedType String
    NamedType List
      NamedType int
  VarDeclarator m)"},
        Shape {"FunctionTypes", "void Function(String)? cb; int Function(int, {bool x}) g;", R"(
VarDecl
  type: FunctionType ?
    returns: NamedType void
    Parameter
      type: NamedType String
  VarDeclarator cb
VarDecl
  type: FunctionType
    returns: NamedType int
    Parameter
      type: NamedType int
    Parameter named x
      type: NamedType bool
  VarDeclarator g)"},
        Shape {"BareFunctionType", "Function? f; bool g(Object o) => o is Function;", R"(
VarDecl
  type: NamedType Function ?
  VarDeclarator f
FunctionDecl g =>
  returns: NamedType bool
  Parameter o
    type: NamedType Object
  body: IsTest
    Identifier o
    type: NamedType Function)"},
        Shape {
            "StringsJoinAndDecode", "var s = 'a\\n$b${c + 1}' \"d\\u{1F6B4}\\x41\" r'\\n$x';", R"(
VarDecl
  VarDeclarator s
    StringLiteral
      StringText "a\n"
      Identifier b
      Binary +
        Identifier c
        IntLiteral 1
      StringText "d🚴A"
      StringText "\\n$x")"},
        Shape {"TripleStringDropsItsFirstEmptyLine", "var t = '''  \n  x$y\n''';", R"(
VarDecl
  VarDeclarator t
    StringLiteral
      StringText "  x"
      Identifier y
      StringText "\n")"},
        Shape {"Numbers", "var n = [0x1F, 1e3, 2.5E-1, 7, .5];", R"(
VarDecl
  VarDeclarator n
    ListLiteral
      IntLiteral 31
      DoubleLiteral 1000
      DoubleLiteral 0.25
      IntLiteral 7
      DoubleLiteral 0.5)"},
        Shape {"MapElements", "var m = {...m, if (a) 'k': 1 else 'j': 2, for (final e in l) e: 2};",
            R"(
VarDecl
  VarDeclarator m
    SetOrMapLiteral map
      Spread
        Identifier m
      IfElement
        if: Identifier a
        then: MapEntry
          key: StringLiteral
            StringText "k"
          value: IntLiteral 1
        else: MapEntry
          key: StringLiteral
            StringText "j"
          value: IntLiteral 2
      ForElement in
        declare: VarDecl final
          VarDeclarator e
        iterable: Identifier l
        body: MapEntry
          key: Identifier e
          value: IntLiteral 2)"},
        Shape {"SetsAndMaps",
            "var s = {1, 2}; var t = <int>{}; var u = {}; var v = const <String, int>{};",
            R"(
VarDecl
  VarDeclarator s
    SetOrMapLiteral set
      IntLiteral 1
      IntLiteral 2
VarDecl
  VarDeclarator t
    SetOrMapLiteral set
      typeArg: NamedType int
VarDecl
  VarDeclarator u
    SetOrMapLiteral map
VarDecl
  VarDeclarator v
    SetOrMapLiteral const map
      typeArg: NamedType String
      typeArg: NamedType int)"},
        Shape {"NullAwareIndexAgainstConditional", "var i = a?[0] ?? (c ?[1] : [2]);", R"(
VarDecl
  VarDeclarator i
    Binary ??
      Index ?
        Identifier a
        index: IntLiteral 0
      Conditional
        if: Identifier c
        then: ListLiteral
          IntLiteral 1
        else: ListLiteral
          IntLiteral 2)"},
        Shape {"Cascade", "var y = o..a = 1..b()?.c;", R"(
VarDecl
  VarDeclarator y
    Cascade
      target: Identifier o
      Assignment =
        PropertyAccess a
          CascadeReceiver
        IntLiteral 1
      PropertyAccess ?. c
        Call
          callee: PropertyAccess b
            CascadeReceiver)"},
        Shape {"LocalFunctionAndLabels",
            "void f() { int g(int x) => x; outer: for (var i = 0; i < 3; i++) { continue outer; } "
            "}",
            R"(
FunctionDecl f
  returns: NamedType void
  body: Block
    LocalFunction
      FunctionDecl g =>
        returns: NamedType int
        Parameter x
          type: NamedType int
        body: Identifier x
    Labeled outer
      For
        declare: VarDecl
          VarDeclarator i
            IntLiteral 0
        if: Binary <
          Identifier i
          IntLiteral 3
        update: Postfix ++
          Identifier i
        body: Block
          Continue outer)"},
        Shape {"Constructors",
            "class P extends Q { final int x; P(this.x, {required int y}) : assert(y > 0), "
            "super.named(y); P.zero() : this(0, y: 1); factory P.of(int v) => P(v, y: v); "
            "const P.c(this.x); }",
            R"(
Class P
  extends: NamedType Q
  VarDecl final
    type: NamedType int
    VarDeclarator x
  Constructor P
    init: Assert
      Binary >
        Identifier y
        IntLiteral 0
    init: SuperInitializer named
      Identifier y
    Parameter this x
    Parameter named required y
      type: NamedType int
  Constructor P zero
    init: RedirectInitializer
      IntLiteral 0
      NamedArgument y
        IntLiteral 1
  Constructor factory P of =>
    Parameter v
      type: NamedType int
    body: Call
      callee: Identifier P
      Identifier v
      NamedArgument y
        Identifier v
  Constructor const P c
    Parameter this x)"},
        Shape {"Members",
            "abstract class A implements B, C { static int n = 0; int get v => 1; set v(int x) {} "
            "bool operator ==(Object o) => true; int operator [](int i) => i; void m([int a = 1]); "
            "}",
            R"(
Class abstract A
  implements: NamedType B
  implements: NamedType C
  VarDecl static
    type: NamedType int
    VarDeclarator n
      IntLiteral 0
  FunctionDecl get v =>
    returns: NamedType int
    body: IntLiteral 1
  FunctionDecl set v
    Parameter x
      type: NamedType int
    body: Block
  FunctionDecl operator == =>
    returns: NamedType bool
    Parameter o
      type: NamedType Object
    body: BoolLiteral true
  FunctionDecl operator [] =>
    returns: NamedType int
    Parameter i
      type: NamedType int
    body: Identifier i
  FunctionDecl m
    returns: NamedType void
    Parameter optional a
      type: NamedType int
      default: IntLiteral 1)"},
        Shape {"ImportsAndEnum", "import 'dart:math' as m show max, min hide pi;\nenum E { a, b, }",
            R"(
Import "dart:math" m
  show: Identifier max
  show: Identifier min
  hide: Identifier pi
Enum E
  Identifier a
  Identifier b)"},
        Shape {"TryCatch",
            "void f() { try { g(); } on E catch (e, s) { rethrow; } finally { h(); } }",
            R"(
FunctionDecl f
  returns: NamedType void
  body: Block
    Try
      body: Block
        ExprStmt
          Call
            callee: Identifier g
      CatchClause e s
        on: NamedType E
        body: Block
          Rethrow
      finally: Block
        ExprStmt
          Call
            callee: Identifier h)"},
        Shape {"AsyncClosure", "var f = (x) async => await g(x); var h = () {};", R"(
VarDecl
  VarDeclarator f
    FunctionExpression async =>
      Parameter x
      body: Await
        Call
          callee: Identifier g
          Identifier x
VarDecl
  VarDeclarator h
    FunctionExpression
      body: Block)"},
        Shape {"SwitchCases",
            "void f(x) { switch (x) { case 1: case 2: g(); break; default: h(); } }",
            R"(
FunctionDecl f
  returns: NamedType void
  Parameter x
  body: Block
    Switch
      Identifier x
      SwitchCase
        case: IntLiteral 1
      SwitchCase
        case: IntLiteral 2
        ExprStmt
          Call
            callee: Identifier g
        Break
      SwitchCase default
        ExprStmt
          Call
            callee: Identifier h)"},
        Shape {"ContextualWordsAsNames",
            "var on = 1; var show = on + 1; int get(int async) => async;",
            R"(
VarDecl
  VarDeclarator on
    IntLiteral 1
VarDecl
  VarDeclarator show
    Binary +
      Identifier on
      IntLiteral 1
FunctionDecl get =>
  returns: NamedType int
  Parameter async
    type: NamedType int
  body: Identifier async)"}),
    [](const ::testing::TestParamInfo<Shape> &info) { return std::string(info.param.name); });

TEST(ScriptTree, EveryNodeHasItsPositionAndADenseId)
{
    const ParseResult r = parseProgram("void main() {\n  final x = a +\n      b;\n}\n");
    ASSERT_FALSE(r.error);
    EXPECT_EQ(dumpTree(*r.program, true), R"(
FunctionDecl @1:1 main
  returns: NamedType @1:1 void
  body: Block @1:13
    VarDecl @2:3 final
      VarDeclarator @2:9 x
        Binary @2:13 +
          Identifier @2:13 a
          Identifier @3:7 b)");
    EXPECT_EQ(r.program->nodeCount(), 8u);
}

} // namespace
