#pragma once

// A text form of a syntax tree, for comparing trees and for reading them while debugging.

#include <string>

namespace velmora::script {

class Program;

// One node per line, indented by depth; positions as @line:column when asked for.
std::string dumpTree(const Program &program, bool withPositions = false);

} // namespace velmora::script
