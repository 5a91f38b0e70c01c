/*
 * Keeps the exception table as Word/Alias pairs in one namespace-scope vector indexed from 1. A
 * load clears it, parses each "WORD=ALIAS|..." line and sorts by plain string order, which Find's
 * bisection relies on; LookupExceptionWord calls Find while peeling trailing S and M letters.
 */
#include "tts/uttsExcessoes.h"

#include <utility>
#include <vector>

#include "platform/text.h"
#include "tts/ttsdata.h"

namespace uttsExcessoes {

namespace {

struct palavra_alias {
  std::string Word;   // upper case
  std::string Alias;  // upper case
};

struct TState {
  std::vector<palavra_alias> table;  // entry n (1-based) is table[n - 1]
};
TState S;

palavra_alias& Entry(int n) { return S.table[std::size_t(n - 1)]; }

// The 1-based entry that holds the word, 0 when none does.
int Find(const std::string& word) {
  // Bisection over 1-based entries; with duplicate words any one of them may be returned.
  int low = 1, high = int(S.table.size());
  while (low <= high) {
    int middle = (low + high) / 2;
    int order = word.compare(Entry(middle).Word);
    if (order == 0) return middle;
    if (order > 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return 0;
}

}  // namespace

bool LoadExceptionWords(std::string_view fileName) {
  auto content = ttsdata::ReadDataFile(fileName);
  if (!content) {
    // A failed read empties the table too, so no earlier words survive.
    ClearExceptionWords();
    return false;
  }
  return LoadExceptionWordsText(*content, fileName);
}

bool LoadExceptionWordsText(std::string_view content, std::string_view fileName) {
  ClearExceptionWords();
  int number = 0;
  for (const std::string& raw : ttsdata::SplitDataLines(content)) {
    ++number;
    if (raw.empty()) continue;
    // Checked before parsing, so the limit is reported only when another non-empty line follows
    // once 15000 entries are held.
    if (int(S.table.size()) == kMaxExceptions) {
      ttsdata::ReportDataError(fileName, number, "more than 15000 exceptions; the rest is left out");
      break;
    }
    std::string line = text::UpperCp1252(std::string_view(raw).substr(0, kMaxLineLength));
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      ttsdata::ReportDataError(fileName, number, "no \"=\" between word and respelling");
      continue;
    }
    std::string alias = line.substr(eq + 1);
    // "CASA=KAZA|x" gives Word "CASA" and Alias "KAZA"; a line without "|" keeps its whole
    // respelling.
    alias = alias.substr(0, alias.find('|'));
    S.table.push_back({line.substr(0, eq), std::move(alias)});
  }
  SortAllExceptionWords();
  return true;
}

void ClearExceptionWords() { S.table.clear(); }

int ExceptionCount() { return int(S.table.size()); }

void SortExceptionWords(int first, int last) {
  // The pivot word is copied, since the swaps move entries.
  const std::string pivot = Entry((first + last) / 2).Word;
  int i = first, j = last;
  while (i <= j) {
    while (Entry(i).Word < pivot) ++i;
    while (pivot < Entry(j).Word) --j;
    if (i <= j) {
      std::swap(Entry(i), Entry(j));
      ++i;
      --j;
    }
  }
  if (first < j) SortExceptionWords(first, j);
  if (i < last) SortExceptionWords(i, last);
}

void SortAllExceptionWords() {
  if (S.table.size() > 1) SortExceptionWords(1, int(S.table.size()));
}

// "CASAS" not found becomes "CASA" with ending "S"; if "CASA" maps to "KAZA", the result is
// "KAZAS".
void LookupExceptionWord(std::string& word) {
  std::string ending;
  while (!word.empty()) {
    if (int n = Find(word)) {
      word = Entry(n).Alias + ending;
      return;
    }
    char last = word.back();
    if (last != 'S' && last != 'M') break;
    ending.insert(ending.begin(), last);
    word.pop_back();
  }
  // Unmatched words get their peeled letters back: "XYZS" peels S, stops at Z and ends as "XYZS".
  word += ending;
}

void ResetForTests() { S = TState{}; }

}  // namespace uttsExcessoes
