// The user's guide documents the script language's commands: every keyword of the interpreter's
// command table has an entry in the guide's command reference, every entry names a keyword the
// interpreter knows, and each entry's example uses its own command.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/text.h"
#include "support/source_file.h"

namespace {

// Keywords in the program's code page, upper-cased as the interpreter compares them.
std::string Keyword(const std::string& utf8) { return text::UpperLatin1(text::Utf8ToCp1252(utf8)); }

std::set<std::string> InterpreterKeywords() {
  const std::string source = testsupport::ReadSourceFile("script/krscript.cpp");
  const std::size_t start = source.find("kCommands[] = {");
  const std::size_t end = source.find("};", start);
  const std::string table = source.substr(start, end - start);
  std::set<std::string> keywords;
  const std::regex entry("\\{\"([^\"]+)\"(_w)?, *Cmd");
  for (auto it = std::sregex_iterator(table.begin(), table.end(), entry); it != std::sregex_iterator(); ++it)
    keywords.insert(Keyword((*it)[1]));
  return keywords;
}

struct TEntry {
  std::vector<std::string> Keywords;
  std::string Example;  // the first command written between backquotes
};

// The entries of the guide's command reference: a heading "### KEYWORD[, KEYWORD]" each.
std::vector<TEntry> ManualEntries() {
  const std::string manual = testsupport::ReadSourceFile("docs/manual.md");
  const std::size_t start = manual.find("### Referência dos comandos");
  const std::size_t end = manual.find("### Um exemplo completo", start);
  EXPECT_NE(start, std::string::npos);
  EXPECT_NE(end, std::string::npos);
  std::vector<TEntry> entries;
  std::size_t at = manual.find('\n', start);
  while ((at = manual.find("\n### ", at)) != std::string::npos && at + 1 < end) {
    std::size_t lineEnd = manual.find('\n', at + 1);
    TEntry e;
    std::string heading = manual.substr(at + 5, lineEnd - at - 5);
    for (std::size_t comma; (comma = heading.find(", ")) != std::string::npos; heading.erase(0, comma + 2))
      e.Keywords.push_back(heading.substr(0, comma));
    e.Keywords.push_back(heading);
    std::size_t tick = manual.find('`', lineEnd);
    if (tick != std::string::npos && tick < manual.find("\n### ", lineEnd))
      e.Example = manual.substr(tick + 1, manual.find('`', tick + 1) - tick - 1);
    entries.push_back(e);
    at = lineEnd;
  }
  return entries;
}

TEST(UserGuide, DocumentsEveryScriptCommandWithAnExample) {
  const std::set<std::string> known = InterpreterKeywords();
  ASSERT_FALSE(known.empty());
  std::set<std::string> documented;
  for (const TEntry& e : ManualEntries()) {
    for (const std::string& k : e.Keywords) {
      EXPECT_TRUE(known.count(Keyword(k))) << "the guide documents an unknown command: " << k;
      documented.insert(Keyword(k));
    }
    const std::string used = Keyword(e.Example.substr(0, e.Example.find(' ')));
    bool own = false;
    for (const std::string& k : e.Keywords) own |= used == Keyword(k);
    EXPECT_TRUE(own) << "the example of " << e.Keywords.front() << " is " << e.Example;
  }
  for (const std::string& k : known) {
    EXPECT_TRUE(documented.count(k)) << "the guide lacks the command " << text::Cp1252ToUtf8(k);
  }
}

}  // namespace
