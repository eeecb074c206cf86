#pragma once

// Compiling and running a script text in tests: the printed lines and the run's result.

#include "models/script/interpreter.h"

#include <string>

namespace velmora::script::testing {

struct Printed
{
    RunResult result;
    std::string printed; // print lines joined by \n
    bool compiled = true;
};

inline Printed runPrinting(
    const std::string &text, RunOptions options = {}, const std::string &entry = "main")
{
    Printed out;
    CompileResult c = compileScript({SourceSegment {text, "main.dart", 1}});
    if (c.error) {
        out.compiled = false;
        out.result.status = RunStatus::Uncaught;
        out.result.error = c.error->text();
        return out;
    }
    options.print
        = [&](const std::string &line) { out.printed += out.printed.empty() ? line : "\n" + line; };
    out.result = runScript(*c.script, entry, {}, options);
    return out;
}

} // namespace velmora::script::testing
