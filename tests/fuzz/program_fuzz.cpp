// Program files (.pro): the whole file loaded, then every line read as the interpreter reads
// operands, variables, channels and expressions.
#include "fuzz_support.h"
#include "script/krscript.h"
#include "script/krscriptInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace krscript;
  using namespace krscript::detail;
  fuzzsupport::WriteInput("t.pro", data, size);
  ResetForTests();
  if (LoadScript("c:\\t.pro")) {
    for (int n = 1; n <= ScriptLineCount(); ++n) {
      const std::string& line = ScriptLine(n);
      std::string value;
      uint8_t slot;
      char channel;
      int32_t number;
      std::string_view rest = line;
      ParseOperand(rest, value);
      rest = line;
      ParseVariableRef(rest, slot);
      rest = line;
      ParseChannelRef(rest, channel);
      rest = line;
      EvaluateIntExpr(rest, number);
      rest = line;
      TakeTrailingAmpersand(rest);
    }
    FindScriptLabel("inicio");
  }
  ResetForTests();
  return 0;
}
