#pragma once
namespace zk { int RunProgram(int argc, char** argv); }
