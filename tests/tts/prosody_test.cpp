/*
 * Tests the prosody stage. It covers loading the prosody file with its [PROSÓDIA], [CHAVES] and
 * [DURAÇÃO] sections, splitting text into keyed words, assigning pitch patterns, and turning phone
 * lines into MBROLA lines with durations and pitch points. It then runs the whole chain on the
 * real voice files, checking phrase cutting and the spread of the pitch. The chain runs
 * PreprocessText, then SplitIntoKeyedWords, then AssignPitchPatterns, then
 * uttsPortug::WordsToPhones, then MakeMbrolaLines, as RealProsody::Lines shows. Load errors appear
 * as message boxes, which MessagesOf captures through the test trace. The tables are global, so
 * fixtures reset them.
 */
#include "tts/uttsProsodia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/backends.h"
#include "platform/text.h"
#include "support/reset_tts.h"
#include "support/temp_root.h"
#include "tts/uttsExcessoes.h"
#include "tts/uttsInic.h"
#include "tts/uttsPortug.h"
#include "tts/uttsPreproc.h"
#include "voice_data.h"

namespace {

using uttsProsodia::AssignPitchPatterns;
using uttsProsodia::MakeMbrolaLines;
using uttsProsodia::SplitIntoKeyedWords;

// Every line is followed by the separator, so a non-empty result always ends with one and an empty
// list gives "".
std::string Join(const std::vector<std::string>& lines, const char* sep = "/") {
  std::string out;
  for (const auto& l : lines) out += l + sep;
  return out;
}

// The message boxes shown while `run` runs, from the test trace.
template <typename F>
std::string MessagesOf(F run) {
  // The trace variable must be set before backends::Choose so that the message boxes write into
  // the file. Unsetting it and choosing again afterwards restores the normal backends for later
  // tests. Only lines starting with "msgbox " are kept, without that 7-character prefix.
  testsupport::TempRoot root;
  std::string trace = root.path() + "/trace.txt";
  setenv("BRELVIN_TEST_TRACE", trace.c_str(), 1);
  backends::Choose();
  run();
  unsetenv("BRELVIN_TEST_TRACE");
  backends::Choose();
  std::ifstream in(trace);
  std::string line, out;
  while (std::getline(in, line))
    if (line.starts_with("msgbox ")) out += line.substr(7) + "\n";
  return out;
}

const std::string kProsody = text::Utf8ToCp1252(
    "[PROSÓDIA]\r\n"
    "HERTZ=200\r\n"
    "TABHERTZ=10,20,30,40,50,100,60,70,80,0\r\n"
    "* a comment\r\n"
    "|XX|?\?=?98\r\n"
    "|xx|=468\r\n"
    "|KW|=?73\r\n"
    "\r\n"
    "[CHAVES]\r\n"
    "olá = kw\r\n"
    "ÁRVORE=AR\r\n"
    "[DURAÇÃO]\r\n"
    "a=100\r\n"
    "b = 60\r\n"
    "long=80\r\n"
    "__=200\r\n");

class Prosody : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetTts();
    // A valid file must load without any message box.
    std::string shown = MessagesOf([] { ASSERT_TRUE(uttsProsodia::LoadProsodyText(kProsody)); });
    EXPECT_EQ(shown, "");
  }
  void TearDown() override { testsupport::ResetTts(); }
};

TEST_F(Prosody, SectionsInAnyOrder) {
  EXPECT_EQ(uttsProsodia::ProsodyBaseHertz(), 200);
  EXPECT_EQ(uttsProsodia::PhoneDuration("a"), 100);
  EXPECT_EQ(uttsProsodia::PhoneDuration("b"), 60);
  // Only the first two characters of a name count, so the "long" entry is filed as "lo". A phone
  // without an entry, like "x", reads 100.
  EXPECT_EQ(uttsProsodia::PhoneDuration("lo"), 80);  // names are cut to two characters
  EXPECT_EQ(uttsProsodia::PhoneDuration("x"), 100);
  // Keywords match without regard to case, accented capitals included, and come back upper case
  // even when written in lower case like "kw".
  EXPECT_EQ(uttsProsodia::LookupProsodyKeyword("Olá"_w), "KW");
  EXPECT_EQ(uttsProsodia::LookupProsodyKeyword("árvore"_w), "AR");
  EXPECT_EQ(uttsProsodia::LookupProsodyKeyword("casa"), "");
}

TEST_F(Prosody, KeyedWords) {
  struct {
    const char* text;
    const char* items;
  } cases[] = {
      {"Olá, tudo bem?", "[--]/[KW]Olá/[,,],/[XX]tudo/[XX]bem/[??]?/[--]/"},
      {"Fim.", "[--]/[XX]Fim/[..]./[--]/"},
      {"   ", "[--]/"},
      {"", "[--]/"},
      {"sim... não!", "[--]/[XX]sim/[.-]./[--]/[XX]não/[!!]!/[--]/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text::Cp1252ToUtf8(Join(SplitIntoKeyedWords(text::Utf8ToCp1252(c.text)))), c.items)
        << c.text;
}

TEST_F(Prosody, PatternsFromTheFirstFittingRule) {
  EXPECT_EQ(Join(AssignPitchPatterns({"[--]", "[XX]casa", "[KW]ola", "[XX]bem", "[??]?", "[--]"}, true)),
            "555|/468|casa/873|ola/398|bem/555|?/555|/");
  EXPECT_EQ(Join(AssignPitchPatterns({"[KW]ola"}, true)), "573|ola/");
  EXPECT_EQ(Join(AssignPitchPatterns({"[XX]casa"}, false)), "555|casa/");
}

TEST(ProsodyFile, ErrorsAreShownAndRefused) {
  struct {
    const char* file;
    const char* message;
    bool loads;
  } cases[] = {
      {"[CHAVES]\r\n[PROSÓDIA]\r\n", "Duração dos difones errada ou ausente", false},
      {"[DURAÇÃO]\r\n[PROSÓDIA]\r\n", "Prosódia: palavras chaves ausentes", false},
      {"[DURAÇÃO]\r\n[CHAVES]\r\n", "Prosódia: especificações ausentes", false},
      {"[DURAÇÃO]\r\na = x\r\n[CHAVES]\r\n[PROSÓDIA]\r\n",
       "Configuração da prosódia: fonema errado: a = x", true},
      {"[DURAÇÃO]\r\na 90\r\n[CHAVES]\r\n[PROSÓDIA]\r\n",
       "Configuração da prosódia: fonema errado: a 90", false},
      {"[DURAÇÃO]\r\n[CHAVES]\r\ncasa\r\n[PROSÓDIA]\r\n",
       "Configuração da prosódia: chave errada: casa", false},
      {"[DURAÇÃO]\r\n[CHAVES]\r\ncasa=ABC\r\n[PROSÓDIA]\r\n",
       "Configuração da prosódia: chave errada: casa=ABC", false},
      {"[DURAÇÃO]\r\n[CHAVES]\r\n[PROSÓDIA]\r\n|XX|\r\n",
       "Configuração da prosódia: chave errada: |XX|", false},
      {"[DURAÇÃO]\r\n[CHAVES]\r\n[PROSÓDIA]\r\n|XX|=45\r\n",
       "Configuração da prosódia: chave errada: |XX|=45", false},
      {"[DURAÇÃO]\r\n[CHAVES]\r\n[PROSÓDIA]\r\n", "", true},
  };
  // Only the case with a bad duration value is both reported and loaded, while the other malformed
  // lines refuse the whole file. A missing section is named by its own message.
  for (const auto& c : cases) {
    bool loaded = false;
    std::string shown = MessagesOf([&] { loaded = uttsProsodia::LoadProsodyText(text::Utf8ToCp1252(c.file)); });
    EXPECT_EQ(shown, c.message[0] ? std::string(c.message) + "\n" : "") << c.file;
    EXPECT_EQ(loaded, c.loads) << c.file;
  }
  // The last file loaded has no durations, so "a" is unknown here and reads 100, like the unknown
  // phone in the fixture.
  EXPECT_EQ(uttsProsodia::PhoneDuration("a"), 100);
  std::string shown = MessagesOf([] { EXPECT_FALSE(uttsProsodia::LoadProsody("c:\\no\\such.pro")); });
  EXPECT_EQ(shown, "Configuração da prosódia não foi achada\n");
  testsupport::ResetTts();
}

// Durations, the base pitch and its levels beyond any voice are taken as the nearest a voice
// can have (10 s, 40..800 Hz, 0..1000 percent), as are pauses the rules give.
TEST(ProsodyFile, NumbersBeyondAnyVoiceAreTheNearestItCanHave) {
  ASSERT_TRUE(uttsProsodia::LoadProsodyText(text::Utf8ToCp1252(
      "[DURAÇÃO]\r\na=2147483647\r\nb=-5\r\n[CHAVES]\r\n[PROSÓDIA]\r\n"
      "HERTZ=2147483647\r\nTABHERTZ=-2147483648,2147483647,100\r\n")));
  EXPECT_EQ(uttsProsodia::PhoneDuration("a"), 10000);
  EXPECT_EQ(uttsProsodia::PhoneDuration("b"), 0);
  EXPECT_EQ(uttsProsodia::ProsodyBaseHertz(), 800);
  ASSERT_TRUE(uttsProsodia::LoadDiphoneListText("_ a\r\na a\r\na _\r\n"));
  // Level 0 gives no point, level 1 ten times the base, level 2 the base.
  EXPECT_EQ(Join(MakeMbrolaLines({";012|aa", "a", ">a", "_ 2147483647", ""}, 2.0, 2.0)),
            ";aa/a 20000/a 29000 80 16000/_ 29000 50 1600//");
  ASSERT_TRUE(uttsProsodia::LoadProsodyText(
      text::Utf8ToCp1252("[DURAÇÃO]\r\n[CHAVES]\r\n[PROSÓDIA]\r\nHERTZ=-2147483648\r\n")));
  // A base as low as an int can go is raised to the 40 Hz floor.
  EXPECT_EQ(uttsProsodia::ProsodyBaseHertz(), 40);
  uttsProsodia::ResetForTests();
}

class Lines : public Prosody {
 protected:
  void SetUp() override {
    Prosody::SetUp();
    // Gives MakeMbrolaLines a list of allowed phone pairs, so that the pause tests can show what
    // is inserted where a pair is missing.
    ASSERT_TRUE(uttsProsodia::LoadDiphoneListText("; a list\r\n_ _\r\n_ a\r\na a\r\na b\r\nB-a\r\nb y\r\na r2\r\nr2 _\r\nr2 y\r\n! x\r\n"));
  }
};

TEST_F(Lines, DurationsStressAndPitch) {
  // Pattern 468: levels 50, 60 and 70 percent of 200 Hz.
  EXPECT_EQ(Join(MakeMbrolaLines({";468|aba", "a", "b", ">a", "b", "a", ""}, 1.0, 1.0)),
            ";aba/a 100 50 100/b 60/a 145 80 120/b 87/a 145 50 160//");
  // The stressed b is 60 × 1.45 × 0.8 = 69.6 ms, written as 69: the fraction is dropped.
  EXPECT_EQ(Join(MakeMbrolaLines({";468|ab", "a", ">b", ""}, 0.8, 1.0)),
            ";ab/a 80 50 100/b 69 80 120//");
  // The pitch factor 2.0 doubles the points, 120 to 240 and 160 to 320, and leaves the durations
  // as they are.
  EXPECT_EQ(Join(MakeMbrolaLines({";468|ab", ">a", "b", ""}, 1.0, 2.0)),
            ";ab/a 145 80 240/b 87 50 320//");
  // Level 9 is 0 percent: no point.
  EXPECT_EQ(Join(MakeMbrolaLines({";955|a", "a", ""}, 1.0, 1.0)), ";a/a 100//");
  // Long words are quicker before their stress.
  EXPECT_EQ(Join(MakeMbrolaLines({";999|ababababababa", "a", ">a", ""}, 1.0, 1.0)),
            ";ababababababa/a 80/a 145//");
  EXPECT_EQ(Join(MakeMbrolaLines({";999|ababababa", "a", ">a", ""}, 1.0, 1.0)),
            ";ababababa/a 90/a 145//");
  EXPECT_EQ(Join(MakeMbrolaLines({";999|abababab", "a", ">a", ""}, 1.0, 1.0)),
            ";abababab/a 100/a 145//");
}

TEST_F(Lines, PausesAndJunctions) {
  // Pause names take their base durations from the table, then the 0.5 factor: "__" is 200 and so
  // 100, "_," and "_" give 50, and "_ 300" keeps its own 300, halved to 150. The ";" lines drop
  // the pattern before "|", and empty lines pass through.
  EXPECT_EQ(Join(MakeMbrolaLines({";999|,", "_,", ";999|", "__", "", "_ 300", "_", "__"}, 0.5, 1.0)),
            ";,/_ 50/;/_ 100//_ 150/_ 50/_ 100/");
  // Missing diphones: a "y" after a phone that has one (not after "r2"), else a pause; the
  // list ignores case.
  EXPECT_EQ(Join(MakeMbrolaLines({";999|bx", "a", "b", "a", "b", "x", "a", "r2", "x", ""}, 1.0, 1.0)),
            ";bx/a 100/b 60/a 100/b 60/y 50/x 100/_ 50/a 100/r2 100/_ 50/x 100//");
}

TEST(ProsodyChain, ExactLinesOfSmallTexts) {
  ASSERT_TRUE(uttsInic::LoadPhoneticData(voicedata::File("portug.nrl"), voicedata::File("portug.exc")));
  ASSERT_TRUE(uttsProsodia::LoadProsody(voicedata::File("portug.pro")));
  ASSERT_TRUE(uttsProsodia::LoadDiphoneList(voicedata::File("portug.dfn")));
  ASSERT_TRUE(uttsPreproc::LoadAbbreviations(voicedata::File("portug.abr")));
  // Runs the full chain on the real files and joins with newlines, so a failing case prints as
  // readable MBROLA lines.
  auto lines = [](const char* utf8) {
    std::string text = uttsPreproc::PreprocessText(text::Utf8ToCp1252(utf8));
    auto patterned = AssignPitchPatterns(SplitIntoKeyedWords(text), true);
    return text::Cp1252ToUtf8(Join(MakeMbrolaLines(uttsPortug::WordsToPhones(patterned), 1.0, 1.0), "\n"));
  };
  // A statement falls at its end, a question rises unless a question word opens it, a comma
  // keeps the voice up.
  EXPECT_EQ(lines("Sol."),
            ";\n_ 120 50 120\n\n;Sol\ns 90 50 120\noh 137 80 112\nw 79 50 91\n\n;.\n_ 420 50 91\n"
            ";\n_ 120 50 120\n\n_ 120\n");
  EXPECT_EQ(lines("Sol?"),
            ";\n_ 120 50 120\n\n;Sol\ns 90 50 120\noh 137 80 112\nw 79 50 160\n\n;?\n_ 420 50 160\n"
            ";\n_ 120 50 120\n\n_ 120\n");
  EXPECT_EQ(lines("Quem?"),
            ";\n_ 120 50 120\n\n;Quem\nk 75 50 120\nen 145 80 112\ny 79 50 91\n\n;?\n_ 420 50 91\n"
            ";\n_ 120 50 120\n\n_ 120\n");
  // The ";dois" and ";três" lines show that numbers arrive as words from the preprocessing, and
  // the comma pause keeps the pitch of the word before it, 135.
  EXPECT_EQ(lines("2, 3"),
            ";\n_ 120 50 120\n\n;dois\nd 60 50 120\no 130 80 120\ny 79\ns2 137 50 135\n\n;,\n"
            "_ 220 50 135\n;três\nt 70 50 120\nr 40\ne 130 80 128\ns2 137 50 120\n\n_ 120 50 120\n");
  testsupport::ResetTts();
}

// The real prosody: the MBROLA lines of a text.
class RealProsody : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetTts();
    ASSERT_TRUE(uttsInic::LoadPhoneticData(voicedata::File("portug.nrl"), voicedata::File("portug.exc")));
    ASSERT_TRUE(uttsProsodia::LoadProsody(voicedata::File("portug.pro")));
    ASSERT_TRUE(uttsProsodia::LoadDiphoneList(voicedata::File("portug.dfn")));
    ASSERT_TRUE(uttsPreproc::LoadAbbreviations(voicedata::File("portug.abr")));
  }
  void TearDown() override { testsupport::ResetTts(); }

  static std::vector<std::string> Lines(const char* utf8) {
    std::string text = uttsPreproc::PreprocessText(text::Utf8ToCp1252(utf8));
    auto patterned = AssignPitchPatterns(SplitIntoKeyedWords(text), true);
    return MakeMbrolaLines(uttsPortug::WordsToPhones(patterned), 1.0, 1.0);
  }
  struct Point {
    double ms, hz;
  };
  // The phones of a line and its pitch points at their times; false for a comment or an
  // empty line.
  static bool Phone(const std::string& line, double start, double& ms, std::string& name,
                    std::vector<Point>& points) {
    std::istringstream in(line);
    double position, hz;
    if (line.empty() || line[0] == ';' || !(in >> name >> ms)) return false;
    while (in >> position >> hz) points.push_back({start + ms * position / 100, hz});
    return true;
  }
  // The pitch the synthesizer follows (linear between the points), every 10 ms of the
  // phones that are not pauses.
  static std::vector<double> Contour(const char* utf8) {
    std::vector<Point> points;
    std::vector<std::pair<double, double>> voiced;
    double t = 0, ms;
    std::string name;
    for (const auto& line : Lines(utf8)) {
      if (!Phone(line, t, ms, name, points)) continue;
      if (name != "_") voiced.emplace_back(t, t + ms);
      t += ms;
    }
    std::vector<double> out;
    for (auto [from, to] : voiced)
      for (double at = from; at < to; at += 10) {
        auto after = std::find_if(points.begin(), points.end(), [&](const Point& p) { return p.ms > at; });
        if (after == points.begin()) out.push_back(after->hz);
        else if (after == points.end()) out.push_back(points.back().hz);
        else {
          auto before = after - 1;
          out.push_back(before->hz + (after->hz - before->hz) * (at - before->ms) / (after->ms - before->ms));
        }
      }
    return out;
  }
  // The last pitch point of the word before the question mark against the word's first one:
  // above 1 the question rises.
  static double EndRatio(const char* utf8) {
    std::vector<Point> word;
    double ms;
    std::string name;
    for (const auto& line : Lines(utf8)) {
      if (line == ";?") return word.size() < 2 ? 0 : word.back().hz / word.front().hz;
      if (!line.empty() && line[0] == ';') word.clear();
      else Phone(line, 0, ms, name, word);
    }
    return 0;
  }
  static std::string Dump(const char* utf8) { return "\n" + text::Cp1252ToUtf8(Join(Lines(utf8))); }
};

TEST_F(RealProsody, QuestionsWithAQuestionWordFallAndTheOthersRise) {
  for (const char* q : {"Onde fica a escola?", "Qual é a capital do Brasil?", "Quantos anos você tem?",
                        "O que você vai fazer amanhã?", "Por que o céu é azul?", "E quando começa a aula?",
                        "Maria, onde você está?", "Quem?"})
    EXPECT_LT(EndRatio(q), 0.95) << q << Dump(q);
  for (const char* q : {"Você quer continuar?", "Bom dia, vamos jogar?", "Você gosta de música?",
                        "Acabou?", "Eu acho que ele vem?"})
    EXPECT_GT(EndRatio(q), 1.1) << q << Dump(q);
}

// A phrase past 64 keyed words ends after its next comma; with no comma by twice that, after
// a word, so that no piece grows with the text. A question opened by a question word falls at
// its end wherever it was cut.
TEST_F(RealProsody, ALongPhraseIsCutAtACommaOrElseAtAWord) {
  auto words = [](int n, const std::string& word = "sol ") {
    std::string out;
    for (int i = 0; i < n; ++i) out += word;
    return out;
  };
  struct {
    std::string text;
    std::vector<std::size_t> pieces;  // the items of each
    std::string end;  // the last piece's last item before the phrase's end
  } cases[] = {
      {words(200) + ".", {128, 74}, "[..]."},
      {words(300), {128, 128, 44}, "[XX]sol"},  // no mark at all
      {words(69) + ", " + words(10) + ".", {70, 12}, "[..]."},
      {"sol, " + words(199) + ".", {128, 75}, "[..]."},  // a comma before the bound cuts nothing
      {words(127) + ": " + words(5) + ".", {129, 6}, "[..]."},  // after a word, not a mark
      {words(60) + ", " + words(200) + ", sol.", {128, 128, 9}, "[..]."},
      {"sol, onde fica " + words(70, "o sol ") + "?", {128, 18}, "[?Q]?"},
      {"sol, " + words(70, "o sol ") + "?", {128, 16}, "[??]?"},
  };
  for (const auto& c : cases) {
    // The reader carries the position between calls; an empty piece means the text is used up.
    uttsProsodia::TPhraseReader reader;
    std::vector<std::size_t> pieces;
    std::vector<std::string> piece, last;
    while (!(piece = uttsProsodia::NextKeyedPhrase(c.text, reader)).empty()) {
      pieces.push_back(piece.size());
      last = piece;
    }
    EXPECT_EQ(pieces, c.pieces) << c.text;
    // A piece may close with "[--]", which is dropped so that the item compared is the last one of
    // the phrase itself.
    if (!last.empty() && last.back() == "[--]") last.pop_back();
    EXPECT_EQ(last.empty() ? "" : last.back(), c.end) << c.text;
  }
}

// Between the 5th and the 95th percentile of the pitch points of everyday sentences, the voice
// spans about five semitones, as a lively reader does.
TEST_F(RealProsody, ThePitchSpansAboutFiveSemitones) {
  std::vector<double> all;
  for (const char* s :
       {"Bom dia, vamos jogar?", "Onde fica a escola?", "A resposta está certa.",
        "Qual é a capital do Brasil?", "Você quer continuar?", "Parabéns, você acertou!",
        "Escolha uma opção e aperte enter.", "Quantos anos você tem?", "O gato subiu no telhado.",
        "Como se escreve esta palavra?", "Tente outra vez.", "Quem descobriu o Brasil?",
        "A letra é R. Agora digite S.", "Você gosta de música?", "O jogo acabou, obrigado por jogar.",
        "Quando começa a aula?", "Muito bem, vamos para a próxima fase.", "Por que o céu é azul?",
        "Hoje é segunda-feira e está chovendo.", "O que você vai fazer amanhã?"}) {
    auto p = Contour(s);
    all.insert(all.end(), p.begin(), p.end());
  }
  ASSERT_GT(all.size(), 1000u);
  std::sort(all.begin(), all.end());
  // Takes the value at the floor of share × (n − 1). With 1001 values, 0.95 picks index 950.
  auto at = [&](double share) { return all[std::size_t(share * double(all.size() - 1))]; };
  // Twelve semitones to an octave, so five semitones is a ratio of 2^(5/12), about 1.335.
  double semitones = 12 * std::log2(at(0.95) / at(0.05));
  RecordProperty("semitones", std::to_string(semitones));
  std::printf("pitch span: %.2f semitones\n", semitones);
  EXPECT_GE(semitones, 4.9);
  EXPECT_LE(semitones, 9.0);
}

// The real data files agree with each other and with the synthesizer's diphone list.
TEST(VoiceDataLint, RulesDurationsDiphonesPatternsAndKeys) {
  ASSERT_TRUE(uttsProsodia::LoadProsody(voicedata::File("portug.pro")));
  ASSERT_TRUE(uttsProsodia::LoadDiphoneList(voicedata::File("portug.dfn")));
  std::ifstream rules(BRELVIN_SOURCE_DIR "/data/ivoratts/portug.nrl");
  ASSERT_TRUE(rules);
  // "_" is in the set from the start, so every phone is also checked for a diphone with the pause
  // on both sides.
  std::set<std::string> phones = {"_"};
  std::string line;
  int number = 0;
  while (std::getline(rules, line)) {
    ++number;
    if (line.empty() || line[0] == ';') continue;
    EXPECT_NE(line.find('('), std::string::npos) << "line " << number;
    EXPECT_NE(line.find('|'), std::string::npos) << "line " << number;
    // Lines are tested for "(" and "|" as read, then converted to CP1252 before parsing. The
    // output is split at "&", since one rule can give several phones.
    std::stringstream output(uttsInic::ParseNrlRuleLine(text::Utf8ToCp1252(line)).Output);
    for (std::string phone; std::getline(output, phone, '&');)
      if (!phone.empty()) phones.insert(phone);
  }
  for (const std::string& p : phones) {
    EXPECT_TRUE(uttsProsodia::HasPhoneDuration(p)) << p << " has no duration";
    for (const std::string& q : phones) EXPECT_TRUE(uttsProsodia::HasDiphone(p, q)) << p << "-" << q;
  }
  // These pause names come from WordsToPhones rather than the rules, so they are checked for
  // durations separately.
  for (const char* pause : {"__", "_,", "_.", "_!", "_?", "_:", "_;", "_(", "_)"})
    EXPECT_TRUE(uttsProsodia::HasPhoneDuration(pause)) << pause;
  testsupport::ResetTts();
}

}  // namespace
