// The interpreter's speed: a million simple commands through the run loop and the command
// table, a loop of a million assignments and additions, and the operand and expression
// readers on their own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "script/krscript.h"
#include "script/krscriptInternal.h"

namespace {

constexpr int kLinesPerScript = 5000;  // the largest script the table holds
constexpr int kRunsPerMillion = 1000000 / kLinesPerScript;

// One full script of simple commands, in the mixed letter case scripts are written in.
std::string WriteScript() {
  std::string path = files::MakeTempFile("script_bench");
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < kLinesPerScript; ++i) out << (i % 2 ? "randomiza\r\n" : "  RANDOMIZA\r\n");
  return path;
}

void BM_MillionCommands(benchmark::State& state) {
  const std::string path = WriteScript();
  const std::string script = files::WindowsPath(path);
  for (auto _ : state) {
    for (int run = 0; run < kRunsPerMillion; ++run) {
      int last = 0;
      if (krscript::RunScript(script, "", last) != krscript::ScriptRunOk) {
        state.SkipWithError("the script did not run to its end");
        break;
      }
      benchmark::DoNotOptimize(last);
    }
  }
  state.SetItemsProcessed(state.iterations() * kRunsPerMillion * kLinesPerScript);
  std::remove(path.c_str());
}
BENCHMARK(BM_MillionCommands)->Unit(benchmark::kMillisecond);

// A real loop: half a million passes of REPETE over one SEJA and one SOMA.
void BM_MillionLetAndAddInALoop(benchmark::State& state) {
  const std::string path = files::MakeTempFile("script_bench_loop");
  std::ofstream(path, std::ios::binary)
      << "REPETE I 500000\r\n  SEJA A = I\r\n  SOMA S 1\r\nFIM REPETE\r\n";
  const std::string script = files::WindowsPath(path);
  for (auto _ : state) {
    krscript::ResetScriptInterpreter();
    int last = 0;
    if (krscript::RunScript(script, "", last) != krscript::ScriptRunOk ||
        krscript::detail::ScriptVariable('S') != "500000") {
      state.SkipWithError("the loop did not run to its end");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
  std::remove(path.c_str());
}
BENCHMARK(BM_MillionLetAndAddInALoop)->Unit(benchmark::kMillisecond);

void BM_OperandList(benchmark::State& state) {
  krscript::SetScriptVariable("NOME", "Ana");
  krscript::SetScriptVariable("X", "7");
  const std::string args = "(2 * (3 + $X) - 4 / 2) \"texto \"\"citado\"\"\" $nome A 12b";
  std::string value;
  for (auto _ : state) {
    std::string_view rest = args;
    while (krscript::detail::ParseOperand(rest, value)) benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_OperandList);

}  // namespace
