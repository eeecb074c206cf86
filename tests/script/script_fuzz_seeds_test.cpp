// The run fuzzer's seeds stay programs: each compiles, so that the fuzzer starts from calls of
// the natives with extreme arguments rather than from a compile error.

#include "models/script/interpreter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace velmora::script;

TEST(FuzzSeeds, EverySeedCompiles)
{
    const std::filesystem::path folder = VELMORA_SCRIPT_SEEDS;
    int seen = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".dart")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const CompileResult compiled
            = compileScript({SourceSegment {text.str(), "main.dart", 1}}, {"host"});
        EXPECT_TRUE(compiled.script) << (compiled.error ? compiled.error->text() : "");
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

TEST(FuzzSeeds, TheRunDictionaryNamesEveryTopLevelNameOfTheLibrary)
{
    std::ifstream in(VELMORA_SCRIPT_RUN_DICT);
    std::stringstream text;
    text << in.rdbuf();
    const std::string dict = text.str();
    ASSERT_FALSE(dict.empty());
    for (const std::string &name : libraryNames())
        EXPECT_NE(dict.find("\"" + name + "\""), std::string::npos) << name;
}
