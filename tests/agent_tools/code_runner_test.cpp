// The sandboxed code runner over the real tools: validation, the bridge, hostile programs under
// the run's limits and the structured error reports.
#include "planning_fixture.h"
#include "views/agent_tools/code_runner.h"
#include "views/agent_tools/tool_support.h"

#include <QRegularExpression>

#include <atomic>
#include <iostream>
#include <random>
#include <thread>

#include <sys/resource.h>

namespace velmora::test {
namespace {

// Adds to the planning tools two small test tools, the code runner and an approval gate that the
// tests can steer. The flags are atomic because the run reads or sets them on its own thread while
// the test's thread waits.
class CodeRunnerTest : public PlanningToolsTest
{
protected:
    void SetUp() override
    {
        PlanningToolsTest::SetUp();
        if (HasFatalFailure())
            return;
        // Sets its flag before sleeping, so a test can tell that a call has started without
        // waiting for its end. The tag comes back in the reply, which lets a program tell parallel
        // calls apart.
        m_mcp.registerTool("wait_ms", [this](const ValueMap &arguments) {
            m_reached = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(arguments.value(u"ms").toInt()));
            return Value(ValueMap {{"slept", arguments.value(u"tag")}});
        });
        // Fails by its reply map and not by throwing: "success" is false and the reason stands in
        // "error". The runner must turn that into an exception inside the program.
        m_mcp.registerTool("fails", [](const ValueMap &) {
            return Value(ValueMap {{"success", false}, {"error", "Template not found"}});
        });
        registerAssistantCodeRunner(m_mcp, m_registry);
        // The registry wants shared ownership, but the MCP object is a member of the fixture. The
        // empty deleter keeps the registry from destroying it a second time.
        m_registry.put(std::shared_ptr<MCP>(&m_mcp, [](MCP *) {}));
        m_gate = std::make_shared<ToolCallGate>();
        // Stands in for the user: says no to deletes and to scheduling, yes to all else, and notes
        // each tool it was asked about. Replacing this function changes the answer for the runs
        // that follow.
        m_gate->approve
            = [this](const QString &tool, const ValueMap &, const std::function<bool()> &) {
                  // Once a question has come on the interface thread this stays false, so one
                  // check at the end covers all the questions of a test.
                  m_askedOffInterface = m_askedOffInterface && !isInterfaceThread();
                  m_asked << tool;
                  return !tool.startsWith("delete_") && tool != "schedule_training_session";
              };
        m_gate->isCancelled = [this] { return m_cancelled.load(); };
    }

    /// A run as a turn makes it: off this thread, whose loop keeps running.
    CodeExecutionResult runCode(const QString &code, CodeRunLimits limits = {})
    {
        // The lambda borrows the code and the limits by reference. That holds because this
        // function does not return before get() has delivered the result, even when the wait below
        // runs out first.
        auto future = std::async(std::launch::async, [&] {
            SandboxedCodeExecutor executor(m_mcp, m_gate, std::nullopt, limits);
            return executor.execute(code);
        });
        // Asks for the state without blocking, so this thread's event loop keeps turning. A tool
        // that needs the interface thread could not finish if this thread simply blocked in get().
        waitUntil(
            [&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            120000);
        return future.get();
    }

    std::shared_ptr<ToolCallGate> m_gate;
    std::atomic<bool> m_cancelled {false};
    std::atomic<bool> m_reached {false};
    std::atomic<bool> m_askedOffInterface {true};
    QStringList m_asked;
};

// Checks the validation alone, without running anything. A case without a message must pass, and
// one with a message must give exactly that text.
TEST(CodeValidation, refuses_by_the_first_rule_broken)
{
    struct Case
    {
        const char *name;
        QString code;
        std::optional<QString> message;
    };
    // The checks compare plain text and do not parse the program, and the table pins what follows
    // from that: capitals do not matter, a type named in a comment is refused, "WebSocket." is
    // found through the "Socket." inside it, and an import with two blanks is not matched. "else
    // if (a == 1) {" has the shape of a declaration, a word followed by a name and parentheses,
    // and must still pass.
    const Case cases[] = {
        {"single quotes", "import 'dart:io';\nvoid main() {}",
            "Import \"dart:io\" is not allowed in sandboxed code execution"},
        {"capitals", "IMPORT 'DART:IO';\nvoid main() {}",
            "Import \"dart:io\" is not allowed in sandboxed code execution"},
        {"a package the language refuses", "import \"package:http/http.dart\";",
            "Import \"package:http\" is not allowed in sandboxed code execution"},
        {"two blanks pass the import check", "import  'dart:io';\nvoid main() {}", std::nullopt},
        {"a type in a comment", "// File( is mentioned\nvoid main() {}",
            "Type \"File(\" is not allowed in sandboxed code execution"},
        {"WebSocket. is reported as Socket.", "void main() { WebSocket.connect('x'); }",
            "Type \"Socket.\" is not allowed in sandboxed code execution"},
        {"a local function",
            "void main() {\n  int helper(int x) {\n    return x;\n  }\n  helper(1);\n}",
            "Local function \"helper\" is not supported. Move all helper functions to the top "
            "level (outside of main())."},
        {"the same function at the top level",
            "int helper(int x) {\n  return x;\n}\nvoid main() {\n  helper(1);\n}", std::nullopt},
        {"an else if line declares nothing",
            "void main() {\n  var a = 1;\n  if (a == 0) {\n  }\n  else if (a == 1) {\n  }\n}",
            std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = CodeValidation::validateCode(c.code);
        // Stops the test on a mismatch, since the message is read from both optionals afterwards.
        ASSERT_EQ(error.has_value(), c.message.has_value());
        if (error) {
            EXPECT_EQ(error->message, *c.message);
        }
    }
}

TEST_F(CodeRunnerTest, a_program_awaits_tools_together_logs_and_returns_a_nested_map)
{
    storeTemplate("tpl-1", "Tempo run");
    // Three calls start together. Future.wait returns their results in the order of the list, so
    // results[0] is the slow one although it ends last. The program also logs a number and null,
    // which must arrive as texts.
    const CodeExecutionResult r = runCode(R"(Future<dynamic> main() async {
  logger.log('start');
  final results = await Future.wait([
    _toolExecutor('wait_ms', {'ms': 400, 'tag': 'slow'}),
    _toolExecutor('wait_ms', {'ms': 1, 'tag': 'fast'}),
    list_training_templates({}),
  ]);
  logger.log(results.length);
  logger.log(null);
  return {'slow': results[0]['slept'], 'count': results[2]['count'],
      'nested': {'list': [1, 2.5, null, true], 3: 'three'}};
}
)");
    ASSERT_TRUE(r.errors.isEmpty()) << r.errors.join("\n").toStdString();
    EXPECT_EQ(r.logs, QStringList({"start", "3", "null"}));
    // The values keep their types on the way out: whole number, fraction, null and flag. The map
    // key 3 is a number in the program and becomes the text "3", as the keys of the result are
    // texts.
    EXPECT_EQ(r.returnValue,
        Value(ValueMap {{"slow", "slow"}, {"count", 1},
            {"nested",
                ValueMap {{"list", ValueList {Value(1), Value(2.5), Value(), Value(true)}},
                    {"3", "three"}}}}));
    ASSERT_EQ(r.toolCalls.size(), 3u);
    // The records stand in the order in which the calls ended, not in which they were made: the
    // slow call was made first and is last here, with at least its 400 ms.
    EXPECT_EQ(r.toolCalls.back().arguments.value(u"tag"), Value("slow"));
    EXPECT_GE(r.toolCalls.back().executionTime, std::chrono::milliseconds(400));
    EXPECT_EQ(r.toolCalls.back().toJson().keys(),
        QStringList({"tool_name", "arguments", "result", "error", "execution_time_ms"}));
}

TEST_F(CodeRunnerTest, tool_failures_and_the_generated_functions)
{
    // The program catches the failure and goes on to return a value. The failure is still
    // reported, so a caller must not take a filled error list to mean that there is no result.
    const CodeExecutionResult caught = runCode(R"(Future<dynamic> main() async {
  try {
    await _toolExecutor('fails', {'a': 1});
  } catch (e) {
    logger.log('caught: $e');
  }
  await get_users_tags();
  await get_planned_sessions(startDate: '2025-03-10');
  return 'kept';
}
)");
    EXPECT_EQ(caught.returnValue, Value("kept"));
    ASSERT_EQ(caught.errors.size(), 1);
    // The report names the tool, the reason and the arguments. The program sees the same text as
    // an exception, with "Exception: " in front.
    EXPECT_EQ(caught.errors[0], "Tool fails failed.\nError: Template not found\nArguments: {a: 1}");
    ASSERT_EQ(caught.logs.size(), 1);
    EXPECT_TRUE(caught.logs[0].startsWith("caught: Exception: Tool fails failed."))
        << caught.logs[0].toStdString();
    ASSERT_EQ(caught.structuredErrors.size(), 1u);
    EXPECT_EQ(caught.structuredErrors[0].toolName, QString("fails"));
    EXPECT_EQ(caught.structuredErrors[0].fixSuggestion,
        QString("Check that the resource exists and you have access to it."));
    ASSERT_EQ(caught.toolCalls.size(), 3u);
    EXPECT_EQ(caught.toolCalls[1].toolName, "get_users_tags");
    EXPECT_TRUE(caught.toolCalls[1].arguments.isEmpty());
    // The end date was left out in the program, so it is missing from the call altogether and is
    // not sent as null.
    EXPECT_EQ(caught.toolCalls[2].arguments, ValueMap({{"startDate", "2025-03-10"}}));

    // Nothing catches this failure, so it is reported twice: once by the tool call and once as the
    // error that ended the program. The return value is then null.
    const CodeExecutionResult unknown
        = runCode("Future<dynamic> main() async {\n  return await _toolExecutor('nope', {});\n}\n");
    ASSERT_EQ(unknown.errors.size(), 2);
    EXPECT_TRUE(unknown.errors[0].contains("Error: Unknown tool: nope"));
    EXPECT_TRUE(unknown.errors[1].startsWith("Execution error:\n"));
    EXPECT_EQ(unknown.returnValue, Value());

    // Two forms of generated function: a tool without parameters passes an empty map, and optional
    // parameters become named ones that are added only when they are set.
    const QString wrappers = generateToolWrappers();
    EXPECT_TRUE(wrappers.contains("Future<dynamic> get_users_tags() async {\n  return await "
                                  "_toolExecutor('get_users_tags', <String, dynamic>{});\n}\n"));
    EXPECT_TRUE(
        wrappers.contains("Future<dynamic> get_planned_sessions({\n  String? startDate,\n  "
                          "String? endDate,\n}) async {\n  final Map<String, dynamic> args "
                          "= {};\n  if (startDate != null) args['startDate'] = startDate;\n"));
}

// The local-function rule as first written, with backtracking patterns: the reference the
// one-pass check must agree with on every text.
std::optional<QString> localFunctionByPatterns(const QString &code)
{
    // Finds the opening of main, with or without a return type and async. The parameters may not
    // contain a closing parenthesis, so the first one ends them.
    static const QRegularExpression mainPattern(
        QStringLiteral("(Future<\\w+>\\s+)?main\\s*\\([^)]*\\)\\s*(async\\s*)?\\{"),
        QRegularExpression::MultilineOption);
    const auto mainMatch = mainPattern.match(code);
    if (!mainMatch.hasMatch())
        return std::nullopt;
    // Starts at one because the pattern has already taken main's opening brace. Braces are counted
    // wherever they stand, in texts and comments too, and the one-pass check has to count them in
    // the same way.
    qsizetype depth = 1;
    qsizetype at = mainMatch.capturedEnd();
    for (; at < code.size() && depth > 0; ++at) {
        if (code[at] == QLatin1Char('{'))
            ++depth;
        else if (code[at] == QLatin1Char('}'))
            --depth;
    }
    // Main is never closed, so there is no body to search and the rule reports nothing.
    if (depth > 0)
        return std::nullopt;
    // Leaves out main's closing brace, as the loop has stepped one past it. In "main() {ab}" the
    // match ends at 8 and the loop at 11, so the length is 11 - 1 - 8 = 2 and the body is "ab".
    const QString body = code.mid(mainMatch.capturedEnd(), at - 1 - mainMatch.capturedEnd());
    // A type, a name, parameters and an opening brace, starting on a line of the body. The last
    // alternative takes any word as type, which is why "else if (x) {" matches with "if" as its
    // name.
    static const QRegularExpression localPattern(
        QStringLiteral(
            "^\\s*(void|int|double|num|String|bool|dynamic|List<[^>]+>|Map<[^>]+>|"
            "Future<[^>]+>|Set<[^>]+>|\\w+)\\s+(\\w+)\\s*\\([^)]*\\)\\s*(async\\s*)?\\{"),
        QRegularExpression::MultilineOption);
    // Names that are really control words are passed over and the search goes on, so a declaration
    // after an "else if" is still found.
    const QStringList control {"if", "for", "while", "switch", "catch"};
    auto matches = localPattern.globalMatch(body);
    while (matches.hasNext()) {
        const QString name = matches.next().captured(2);
        if (!control.contains(name))
            return name;
    }
    return std::nullopt;
}

// Compares the two forms of the rule on 20000 random programs. The seed is fixed, so a failure can
// be repeated, and the program that caused it is printed.
TEST(CodeValidation, the_local_function_rule_reads_texts_as_its_patterns_did)
{
    // Programs made of the pieces the rule looks at, a piece now and then dropped or another put
    // in: declarations and control lines in main, generic types, parameter lists across lines,
    // blanks of every kind, more than one main.
    const QStringList noise {"main", "main(", "(", ")", "{", "}", " ", "\n", "\r\n", "\t", "\v",
        "List<", "Map<String, ", ">", "async", "x", "// ", "é", ") {", "if ", "else "};
    const QStringList types {"int ", "void ", "Future<int> ", "List<int> ", "Map<String, int> ",
        "Set<", "else ", "} else ", "dynamic", "String\t", "g2 ", "  \n  int "};
    const QStringList names {"f", "helper", "if", "while", "catch", "_x", "", "for "};
    const QStringList parameters {"()", "(int a)", "(a,\n b)", "(", "(x) async ", ")", "(\n)"};
    const QStringList braces {" {", "{", " async {", "\n{", "", " => 1;", "async{"};
    std::mt19937 random(143);
    const auto pick = [&random](const QStringList &from) {
        return from[qsizetype(random() % uint32_t(from.size()))];
    };
    // Adds a stray piece about one time in four, enough to break many programs in odd places while
    // leaving others whole.
    const auto maybeNoise = [&] { return random() % 4 == 0 ? pick(noise) : QString(); };
    int declared = 0;
    int passedOver = 0;
    for (int n = 0; n < 20000; ++n) {
        QString code = maybeNoise() + (random() % 2 ? "Future<void> " : "") + "main" + maybeNoise()
            + pick(parameters) + maybeNoise() + pick(braces) + "\n";
        const int lines = int(random() % 5);
        // Each line takes a type, a name, parameters and a brace by chance, and half of the lines
        // get a closing brace after them. Many programs are therefore unbalanced, which also
        // exercises the case of a main that is not closed.
        for (int k = 0; k < lines; ++k)
            code += (random() % 2 ? "  " : "") + pick(types) + maybeNoise() + pick(names)
                + maybeNoise() + pick(parameters) + pick(braces) + maybeNoise() + "\n"
                + (random() % 2 ? "  }\n" : "");
        code += maybeNoise() + "}\n" + maybeNoise();
        const std::optional<QString> expected = localFunctionByPatterns(code);
        const auto got = CodeValidation::validateCode(code);
        ASSERT_EQ(got.has_value(), expected.has_value()) << code.toStdString();
        // Both must agree on the name as well, not just on whether there is one: the message is
        // built from the name the patterns found first.
        if (expected) {
            ++declared;
            EXPECT_EQ(got->message, ValidationError::localFunctionNotSupported(*expected).message)
                << code.toStdString();
        } else if (code.contains("if (") || code.contains("while")) {
            ++passedOver;
        }
    }
    // The programs reached the rule's every way out.
    EXPECT_GT(declared, 300);
    EXPECT_GT(passedOver, 1000);
}

TEST(CodeValidation, long_texts_are_read_in_one_pass)
{
    // Shapes that once backtracked for seconds to minutes; each gives what the rule gives. The
    // bound is on the work: the checks run in a child that the kernel ends after 10 s of
    // processor time. One pass over the three texts (0.9-1.2 MB) takes tens of milliseconds of
    // it (ten times slower, well under a second), a read that goes back over the text minutes;
    // time spent waiting for a processor on a loaded machine does not count.
    const QString open = QStringLiteral("Future<dynamic> main() async {\n")
        + QStringLiteral("  int f(\n").repeated(100000) + QStringLiteral("}\n");
    // Each "main(" reaches the same closing parenthesis, and the "x" after it rules them all out.
    // The real main follows at the end with the local function "g", which must still be found.
    const QString mains = QStringLiteral("// ") + QStringLiteral("main(").repeated(200000)
        + QStringLiteral(")x\nint main() {\n  int g() {\n  }\n}\n");
    // Long runs of blank lines, then generic types that share one closing bracket. Both invite a
    // search to start again at each line, and neither holds a declaration.
    const QString blanks = QStringLiteral("void main() {\n")
        + QStringLiteral(" \n").repeated(200000) + QStringLiteral("  List<\n").repeated(50000)
        + QStringLiteral(">\n}\n");
    // Runs in the child process and reports through its exit code, as the parent cannot see failed
    // checks made there: 2, 3 and 4 name the text that gave the wrong answer, and 0 means that all
    // three were right.
    const auto readAll = [&] {
        const rlimit processorSeconds {10, 10};
        // The limit belongs to the process and cannot be taken back by an ordinary one once its
        // hard value is lowered, so it must be set here in the child and not in the test itself.
        setrlimit(RLIMIT_CPU, &processorSeconds);
        const auto started = std::chrono::steady_clock::now();
        if (CodeValidation::validateCode(open).has_value())
            std::_Exit(2);
        const auto local = CodeValidation::validateCode(mains);
        if (!local || local->kind != "local_function" || !local->message.contains("\"g\""))
            std::_Exit(3);
        if (CodeValidation::validateCode(blanks).has_value())
            std::_Exit(4);
        // The line is flushed explicitly, because _Exit ends the process without writing out
        // buffered output.
        std::cout << "three texts of 0.9-1.2 MB checked in "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - started)
                         .count()
                  << " ms" << std::endl;
        std::_Exit(0);
    };
    EXPECT_EXIT(readAll(), ::testing::ExitedWithCode(0), "");
}

TEST_F(CodeRunnerTest, hostile_programs_stop_with_their_reason)
{
    // One planned session and one template, so that the delete and the schedule below have real
    // targets. If either got through, the store would differ at the end.
    plan("p1", DateTime::local(2030, 1, 1, 8, 0));
    storeTemplate("tpl-1", "Tempo run");
    struct Case
    {
        const char *name;
        QString code;
        QString error; // the first error's beginning
        std::size_t records;
        // The time limit is generous unless the case is about time. The endless loop sets one
        // second, as it runs until its limit is reached.
        int deadlineMs = 20000;
    };
    // The count says how many calls must be on record when the program stops. With a limit of 100
    // the next call ends the run and is not recorded itself, so ten thousand attempts leave 100. A
    // refused call is recorded, which gives 1. For the huge string just the start of the message
    // is compared, so the exact reason is left open.
    const Case cases[] = {
        {"an endless loop", "void main() {\n  while (true) {}\n}\n",
            "Execution stopped: Script execution timed out", 0, 1000},
        {"deep recursion", "int f(int n) => f(n + 1) + 1;\nint main() => f(0);\n",
            "Execution stopped: Stack overflow", 0},
        {"a string of a gigabyte",
            "int main() {\n  var s = 'x';\n  while (s.length < 1 << 30) {\n    s = s + s;\n  }\n  "
            "return s.length;\n}\n",
            "Execution stopped: ", 0},
        {"ten thousand tool calls",
            "Future<dynamic> main() async {\n  for (var i = 0; i < 10000; i++) {\n    await "
            "get_users_tags();\n  }\n}\n",
            "Execution stopped: Too many tool calls: over 100", 100},
        {"a rejected delete",
            "Future<dynamic> main() async => await _toolExecutor('delete_planned_session', "
            "{'sessionId': 'p1'});\n",
            "Tool delete_planned_session failed.\nError: The user rejected the call", 1},
        {"a rejected schedule",
            "Future<dynamic> main() async => await schedule_training_session({'templateId': "
            "'tpl-1', 'scheduledDate': '2030-02-01'});\n",
            "Tool schedule_training_session failed.\nError: The user rejected the call", 1},
        {"run_code from code",
            "Future<dynamic> main() async => await _toolExecutor('run_code', {'code': 'void "
            "main() {}'});\n",
            "Tool run_code failed.\nError: run_code cannot be called from code", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CodeExecutionResult r
            = runCode(c.code, {std::chrono::milliseconds(c.deadlineMs), 100});
        ASSERT_FALSE(r.errors.isEmpty());
        EXPECT_TRUE(r.errors[0].startsWith(c.error)) << r.errors[0].toStdString();
        EXPECT_EQ(r.toolCalls.size(), c.records);
        // Each error text has its structured counterpart, so the two lists can be read side by
        // side.
        EXPECT_EQ(r.errors.size(), qsizetype(r.structuredErrors.size()));
    }
    EXPECT_TRUE(stored("p1").has_value());
    EXPECT_EQ(m_planned->getPlannedSessions().size(), 1u);
    // The delete went to the user and was declined, while run_code was turned away before anyone
    // was asked. A program therefore cannot bring up a question about starting another program.
    EXPECT_TRUE(m_asked.contains("delete_planned_session"));
    EXPECT_FALSE(m_asked.contains("run_code"));
    EXPECT_TRUE(m_askedOffInterface);
}

TEST_F(CodeRunnerTest, a_cancelled_turn_stops_the_run_with_what_it_did)
{
    // Runs directly and not through runCode, because the test has to act while the program is
    // still running.
    auto future = std::async(std::launch::async, [&] {
        SandboxedCodeExecutor executor(m_mcp, m_gate);
        return executor.execute("Future<dynamic> main() async {\n  logger.log('before');\n  await "
                                "_toolExecutor('wait_ms', {'ms': 1});\n  while (true) {}\n}\n");
    });
    // Cancels only after the tool has been reached. The log line and the call are then certain to
    // have happened, and the endless loop leaves cancelling as the way out.
    waitUntil([&] { return m_reached.load(); });
    m_cancelled = true;
    waitUntil([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        20000);
    const CodeExecutionResult r = future.get();
    // One error, and the log and the finished call are kept, so the turn can still tell what was
    // done before it was stopped.
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_EQ(r.errors[0], "Execution stopped: the turn was cancelled");
    EXPECT_EQ(r.logs, QStringList {"before"});
    EXPECT_EQ(r.toolCalls.size(), 1u);
}

TEST_F(CodeRunnerTest, a_call_still_waiting_when_the_program_stops_is_withdrawn_and_never_runs)
{
    // The user answers only after the program hit its deadline, and says yes.
    std::atomic<bool> withdrawnSeen {false};
    // Waits for the question to be withdrawn, for 500 steps of 20 ms or ten seconds at most, and
    // then says yes regardless. The late yes is the point: it must not start the tool any more.
    m_gate->approve
        = [&](const QString &, const ValueMap &, const std::function<bool()> &withdrawn) {
              for (int i = 0; i < 500 && !(withdrawn && withdrawn()); ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              withdrawnSeen = withdrawn && withdrawn();
              return true;
          };
    CodeRunLimits limits;
    // Far shorter than the ten seconds of the question, so the program reaches its limit while the
    // answer is still open. The call is not awaited, so the program goes straight into its loop.
    limits.deadline = std::chrono::milliseconds(300);
    const CodeExecutionResult r = runCode(
        "void main() {\n  _toolExecutor('wait_ms', {'ms': 1});\n  while (true) {}\n}\n", limits);
    EXPECT_TRUE(withdrawnSeen);
    // The tool sets this flag as its first step, so false means that it was not even started. The
    // call still has a record, with an error that says why it did not run.
    EXPECT_FALSE(m_reached);
    ASSERT_EQ(r.toolCalls.size(), 1u);
    EXPECT_TRUE(r.toolCalls[0].error.value_or("").contains("The program stopped before the call"))
        << r.toolCalls[0].error.value_or("").toStdString();
    EXPECT_TRUE(r.errors.join('\n').contains("timed out")) << r.errors.join('\n').toStdString();
}

TEST_F(CodeRunnerTest, the_tool_reply)
{
    // Code made of blanks counts as missing. The reason is given twice, as a single text and as a
    // list, so a reader of either field finds it.
    const ValueMap missing = runCodeTool(m_registry, {{"code", "  "}}).toMap();
    EXPECT_EQ(missing.value(u"success"), Value(false));
    EXPECT_EQ(missing.value(u"error"), Value("Invalid argument(s): code parameter is required"));
    EXPECT_EQ(missing.value(u"errors"),
        Value(ValueList {"Invalid argument(s): code parameter is required"}));

    // A completed run has these keys in this order, with the lists present even when they are
    // empty. There is no single "error" key as in the reply above.
    const ValueMap done = runCodeTool(m_registry, {{"code", "int main() => 6 * 7;"}}).toMap();
    EXPECT_EQ(done.keys(),
        QStringList({"success", "result", "logs", "tool_calls", "errors", "structured_errors"}));
    EXPECT_EQ(done.value(u"result"), Value(42));

    // Validation refuses this program before it runs. The reply still has a result key, which is
    // null, and the structured error carries the kind of refusal as a text.
    const ValueMap refused
        = runCodeTool(m_registry, {{"code", "import 'dart:io';\nvoid main() {}"}}).toMap();
    EXPECT_EQ(refused.value(u"success"), Value(false));
    EXPECT_EQ(refused.value(u"structured_errors").at(0)["type"], Value("securityError"));
    EXPECT_EQ(refused.value(u"result"), Value());

    // Through the registry, as a turn calls it.
    const ToolExecutionResult viaRegistry = run("run_code", {{"code", "int main() => 1;"}});
    EXPECT_TRUE(viaRegistry.isSuccess()) << viaRegistry.error.value_or("").toStdString();
}

TEST(ErrorParser, reports_place_errors_in_the_users_source)
{
    const QString source = "line1\nline2\nline3\nline4\nline5\nline6\nline7\nline8";
    // The last argument is the number of lines placed before the user's code: 35 - 30 = 5, and the
    // column stays 7. The kind in front and the place at the end are cut from the message, as both
    // have fields of their own.
    const StructuredError at35 = ErrorParser::parseException(
        "CompileError: Could not find declaration \"x\" at \"x\" (file main.dart:35:7)", "", source,
        30);
    EXPECT_EQ(at35.type, ExecutionErrorType::compileError);
    EXPECT_EQ(at35.message, "Could not find declaration \"x\"");
    EXPECT_EQ(at35.line, 5);
    EXPECT_EQ(at35.column, 7);
    // The snippet reaches two lines to either side and marks the line in question.
    EXPECT_EQ(at35.codeSnippet,
        QString("    3: line3\n    4: line4\n>>> 5: line5\n    6: line6\n    7: line7"));
    EXPECT_EQ(at35.fixSuggestion,
        QString(
            "Check that the variable or function is defined before use. Ensure correct spelling."));

    const StructuredError at12 = ErrorParser::parseException(
        "CompileError: Unknown statement type at \"y\" (file main.dart:12:1)", "", source, 30);
    EXPECT_EQ(at12.line, 1);
    EXPECT_EQ(at12.codeSnippet, QString(">>> 1: line1\n    2: line2\n    3: line3"));
    EXPECT_EQ(at12.fixSuggestion,
        QString("Velmora Script has limited Dart syntax support. Try a simpler approach."));

    EXPECT_EQ(
        ErrorParser::extractSnippet("a\nb\nc\nd", 4), QString("    2: b\n    3: c\n>>> 4: d"));

    // Neither the message nor the stack names a position, so line and snippet stay empty and are
    // left out of the JSON. The stack trace is kept in the metadata.
    const StructuredError runtime
        = ErrorParser::parseException("Bad state: no tags", "#0 main (no position)", source, 30);
    EXPECT_EQ(runtime.type, ExecutionErrorType::runtimeError);
    EXPECT_FALSE(runtime.line);
    EXPECT_FALSE(runtime.codeSnippet);
    EXPECT_EQ(runtime.metadata, ValueMap({{"stack_trace", "#0 main (no position)"}}));
    EXPECT_EQ(Value(runtime.toJson()).toMap().keys(), QStringList({"type", "message", "metadata"}));

    // Both prefixes are removed, one after the other, and then the blanks around the rest.
    EXPECT_EQ(
        ErrorParser::parseException("Exception: CompileError:  boom  ", "", source, 30).message,
        "boom");

    struct Case
    {
        QString message;
        ExecutionErrorType type;
        QString suggestion;
    };
    const Case validations[] = {
        {"Type \"File(\" is not allowed in sandboxed code execution",
            ExecutionErrorType::securityError,
            "This type/class is blocked for security. Use allowed alternatives."},
        {"Local function \"f\" is not supported. Move all helper functions to the top level "
         "(outside of main()).",
            ExecutionErrorType::validationError,
            "Move the function to the top level, outside of main()."},
        {"Import \"dart:io\" is not allowed in sandboxed code execution",
            ExecutionErrorType::securityError,
            "Remove the blocked import and use allowed alternatives."},
    };
    // The type and the suggestion are derived from the wording of the message alone, so a change
    // to the validation texts has to be matched in the parser.
    for (const Case &c : validations) {
        const StructuredError e = ErrorParser::parseValidationError(c.message);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.fixSuggestion, c.suggestion);
        EXPECT_FALSE(e.line);
    }
    // The same rule applies to tool errors: "not found" in the reason leads to advice about the
    // resource, while other reasons such as an invalid status get the general advice.
    EXPECT_EQ(ErrorParser::parseToolError("t", "Template not found", std::nullopt).fixSuggestion,
        QString("Check that the resource exists and you have access to it."));
    EXPECT_EQ(ErrorParser::parseToolError("t", "Invalid status", std::nullopt).fixSuggestion,
        QString("Review the tool documentation and parameters."));
    EXPECT_EQ(at35.toString(),
        at35.message + "\nLine 5, column 7\n```\n" + *at35.codeSnippet
            + "\n```\nSuggestion: " + *at35.fixSuggestion);
}

TEST_F(CodeRunnerTest, line_numbers_follow_the_prelude_whatever_its_length)
{
    // Directives move to the top and lengthen what precedes the user's lines.
    const QString bodies[] = {
        "void main() {\n  var a = 1;\n  print(undefinedName);\n}\n",
        "import 'dart:math';\nimport 'dart:convert';\n\nvoid main() {\n  "
        "print(undefinedName);\n}\n",
    };
    const int expectedLines[] = {3, 5};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const WrappedProgram wrapped = wrapCodeWithBridges(bodies[k]);
        const qsizetype userCode = wrapped.text.indexOf("// User code\n");
        // The offset is what must be subtracted from a line of the whole program. In the first
        // case it includes the marker line, so the line after the marker becomes 1. In the second,
        // three lines were taken out of the user's code, so the offset is smaller by 3 and the
        // line after the marker becomes 4.
        EXPECT_EQ(
            wrapped.userLineOffset, wrapped.text.left(userCode).count('\n') + 1 - (k == 0 ? 0 : 3));
        const CodeExecutionResult r = runCode(bodies[k]);
        // Must stop the test here, because the checks below read the first error.
        ASSERT_EQ(r.structuredErrors.size(), 1u) << r.errors.join("\n").toStdString();
        EXPECT_EQ(r.structuredErrors[0].type, ExecutionErrorType::compileError);
        EXPECT_EQ(r.structuredErrors[0].line, expectedLines[k]);
        EXPECT_TRUE(r.structuredErrors[0].codeSnippet->contains(
            ">>> " + QString::number(expectedLines[k]) + ":   print(undefinedName);"));
    }
}

} // namespace
} // namespace velmora::test
