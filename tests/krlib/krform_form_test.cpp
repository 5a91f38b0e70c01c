// Spoken forms: layout, announcement, key dispatch with the positions before the first and
// after the last field, option lists, scrolling and the values written back.
#include "krform_fixture.h"
#include "platform/text.h"

namespace krformtest {
namespace {

// One field of a test form: the sound name tried before the caption is spoken, the caption, the
// value's width, and, when not empty, the '|'-separated options that F9 offers.
struct Field {
  std::string sound, caption;
  int width;
  std::string options;
};

class FormTest : public WidgetTest {
 protected:
  // A form at the given row over the fields, bound to `values`.
  void Form(int row, const std::vector<Field>& fields) {
    // The form is laid out from the cursor, one row per field, so moving to column 1 of `row`
    // first puts field 1 on that row.
    KrCrt::MoveCursor(1, row);
    krform::BeginForm();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const Field& f = fields[i];
      if (f.options.empty())
        krform::AddFormField(f.sound, f.caption, values[i], 255, f.width);
      else
        krform::AddFormFieldWithOptions(f.sound, f.caption, values[i], 255, f.width, f.options);
    }
  }
  // Twenty strings sized up front and never resized. EditForm writes each field's value back into
  // its element, as EveryValueIsWrittenBackAlsoOnEsc checks.
  std::vector<std::string> values = std::vector<std::string>(20);
};

const std::vector<Field> kThree = {{"", "Autor", 20, ""}, {"", "Nome", 20, ""}, {"", "Cor", 10, ""}};

// Labels are right-aligned to end at column 27, with the value from column 29. "Autor" takes
// columns 23 to 27 after 22 blanks, and "Nome do jogo" takes 16 to 27. Columns 1 to 28 are 0x47,
// and the value's 20 cells, 29 to 48, use the caller's 0x07. The 58-character value shows 51
// characters, columns 29 to 79. The cursor ends at column 1 of the row below the last field.
TEST_F(FormTest, LabelsRightAlignedOnRedValuesOnBlack) {
  values[0] = "Ana";
  values[1] = std::string(55, 'v') + "fim";
  KrCrt::TextAttribute = 0x07;
  Form(3, {{"", "Autor", 20, ""}, {"", "Nome do jogo", 60, ""}});
  Keys({"key:Esc"});
  EXPECT_EQ(krform::EditForm(true), 27);
  EXPECT_EQ(Row(3), std::string(22, ' ') + "Autor Ana");
  EXPECT_EQ(Row(4), std::string(15, ' ') + "Nome do jogo " + std::string(51, 'v'));
  for (int col = 1; col <= 28; ++col) EXPECT_EQ(Attr(col, 3), 0x47) << col;
  for (int col = 29; col <= 48; ++col) EXPECT_EQ(Attr(col, 3), 0x07) << col;
  for (int col = 49; col <= 80; ++col) EXPECT_EQ(Attr(col, 3) >> 4, 0) << col;
  EXPECT_EQ(Attr(80, 4), 0x07);
  EXPECT_EQ(KrCrt::TextAttribute >> 4, 0);
  EXPECT_EQ(KrCrt::CursorCol(), 1);
  EXPECT_EQ(KrCrt::CursorRow(), 5);
  // The first field was being edited at the start of its value.
  auto waits = KeyWaits();
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_EQ(waits[0].Col, 29);
  EXPECT_EQ(waits[0].Row, 3);
}

// A 40-character label fills columns 1 to 40 and pushes its value to column 42. The field keeps to
// its single row, so row 5 stays empty.
TEST_F(FormTest, ALongLabelPushesTheValueButNeverWraps) {
  values[1] = "valor";
  Form(3, {{"", "Cor", 5, ""}, {"", std::string(40, 'L'), 50, ""}});
  Keys({"key:Esc"});
  krform::EditForm(true);
  EXPECT_EQ(Row(4), std::string(40, 'L') + " valor");
  EXPECT_EQ(Row(5), "");
}

struct DispatchCase {
  const char* name;
  std::vector<std::string> keys;
  int result;
  std::vector<std::string> heard;
  std::vector<std::pair<int, int>> cursors;  // where each key was waited for
};

class FormKeys : public FormTest, public ::testing::WithParamInterface<DispatchCase> {};

// Fields stand on rows 5 to 7 with values at column 29. Arriving on a field says its caption, then
// its value. The positions before the first and after the last field are at column 1 of the first
// and last field's row; they beep on arrival and on a further move past them.
TEST_P(FormKeys, KeysMoveBetweenFieldsAndEndTheForm) {
  const DispatchCase& c = GetParam();
  values[0] = "Ana";
  values[1] = "Bola";
  values[2] = "Azul";
  Form(5, kThree);
  Keys(c.keys);
  EXPECT_EQ(static_cast<unsigned char>(krform::EditForm(true)), c.result);
  EXPECT_EQ(Heard(), c.heard);
  std::vector<std::pair<int, int>> cursors;
  for (const auto& w : KeyWaits()) cursors.emplace_back(w.Col, w.Row);
  EXPECT_EQ(cursors, c.cursors);
}

const std::vector<std::string> kA = {"say Autor", "say Ana"}, kB = {"say Nome", "say Bola"},
                               kC = {"say Cor", "say Azul"};

std::vector<std::string> Cat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// For example, in EnterOnTheLastField, Ctrl+Down jumps to Cor at (29,7), and Enter there goes
// after the last field to (1,7) with a beep. Down beeps again without moving, Up returns to Cor
// and speaks it, and PgUp ends the form with 73.
INSTANTIATE_TEST_SUITE_P(
    Widgets, FormKeys,
    ::testing::Values(
        DispatchCase{"TabAndEnterGoOnPgDnEnds",
                     {"key:Tab", "key:Enter", "key:PgDn"}, 81, Cat({kA, kB, kC}),
                     {{29, 5}, {29, 6}, {29, 7}}},
        DispatchCase{"EnterOnTheLastFieldBeepsAtColumn1OfItsRow",
                     {"key:Ctrl+Down", "key:Enter", "key:Down", "key:Up", "key:PgUp"}, 73,
                     Cat({kA, kC, {"beep"}, {"beep"}, kC}),
                     {{29, 5}, {29, 7}, {1, 7}, {1, 7}, {29, 7}}},
        DispatchCase{"UpFromTheFirstGoesBeforeIt",
                     {"key:Up", "key:Up", "key:Down", "key:Esc"}, 27,
                     Cat({kA, {"beep"}, {"beep"}, kA}), {{29, 5}, {1, 5}, {1, 5}, {29, 5}}},
        DispatchCase{"CtrlUpAndCtrlDown",
                     {"key:Ctrl+Down", "key:Ctrl+Up", "key:Esc"}, 27, Cat({kA, kC, kA}),
                     {{29, 5}, {29, 7}, {29, 5}}},
        DispatchCase{"OtherEndingKeysAnnounceTheFieldAgain",
                     {"key:Down", "key:F2", "key:Esc"}, 27, Cat({kA, kB, kB}),
                     {{29, 5}, {29, 6}, {29, 6}}},
        // Before the first and after the last field a key is one byte: H, P, q and r move
        // like Up, Down, Ctrl+Up and Ctrl+Down; I and Q end the form like PgUp and PgDn.
        DispatchCase{"OneByteKeysBeforeTheFirst",
                     {"key:Up", "text:P", "key:Up", "text:r", "key:Down", "text:H", "key:Down",
                      "text:q", "key:Up", "text:I"},
                     73,
                     Cat({kA, {"beep"}, kA, {"beep"}, kC, {"beep"}, kC, {"beep"}, kA, {"beep"}}),
                     {{29, 5}, {1, 5}, {29, 5}, {1, 5}, {29, 7}, {1, 7}, {29, 7}, {1, 7},
                      {29, 5}, {1, 5}}},
        DispatchCase{"OneByteQAfterTheLastIsPgDn",
                     {"key:Ctrl+Down", "key:Tab", "text:Q"}, 81, Cat({kA, kC, {"beep"}}),
                     {{29, 5}, {29, 7}, {1, 7}}},
        DispatchCase{"EscAtASentinel", {"key:Up", "key:Esc"}, 27, Cat({kA, {"beep"}}),
                     {{29, 5}, {1, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Values are written back even when Esc ends the form. "Beto" typed into the first field gives
// "Beto", End then "s" in the second gives "Bolas", and the untouched third stays empty.
TEST_F(FormTest, EveryValueIsWrittenBackAlsoOnEsc) {
  values[0] = "Ana";
  values[1] = "Bola";
  Form(2, kThree);
  Keys({"text:Beto", "key:Tab", "key:End", "text:s", "key:Esc"});
  EXPECT_EQ(krform::EditForm(true), 27);
  EXPECT_EQ(values[0], "Beto");
  EXPECT_EQ(values[1], "Bolas");
  EXPECT_EQ(values[2], "");
}

// Keys pushed onto the console before EditForm are dropped. Neither 'x' nor Enter reaches the
// form, which reads only the script's Esc, so the value stays "Ana" and only the first field is
// announced.
TEST_F(FormTest, KeysQueuedBeforeTheFormAreDiscarded) {
  values[0] = "Ana";
  Form(2, kThree);
  Keys({"key:Esc"});
  KrCrt::PushKey('x');
  KrCrt::PushKey(13);
  EXPECT_EQ(krform::EditForm(true), 27);
  EXPECT_EQ(values[0], "Ana");
  EXPECT_EQ(Heard(), kA);
}

// The recorded sound plays in place of the spoken caption Autor. QE_NADA has no file, so its
// caption is spoken, and the final bare "say" is the second field's empty value.
TEST_F(FormTest, TheRecordedLabelSoundAnnouncesTheField) {
  RecordedSound("QE_AUTOR");
  values[0] = "Ana";
  Form(2, {{"QE_AUTOR", "Autor", 20, ""}, {"QE_NADA", "Nome", 20, ""}});
  Keys({"key:Tab", "key:Esc"});
  krform::EditForm(true);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"sound QE_AUTOR.wav", "say Ana", "say Nome",
                                               "say"}));
}

// F9 opens the options with the cursor on the value's first cell. Down and Enter pick NÃO, and the
// field is announced again with its new value. F9 on a field without options only announces it
// again. The six waits are: the field, SIM and NÃO in the pop-up, the field again, the second
// field, and after F9.
TEST_F(FormTest, F9OffersTheOptionsAtTheValue) {
  values[0] = "SIM";
  values[1] = "Ana";
  Form(4, {{"", "Pronto", 5, std::string("SIM|NÃO"_w)}, {"", "Autor", 20, ""}});
  Keys({"key:F9", "key:Down", "key:Enter", "key:Down", "key:F9", "key:Esc"});
  EXPECT_EQ(krform::EditForm(true), 27);
  EXPECT_EQ(values[0], std::string("NÃO"_w));
  EXPECT_EQ(Heard(), (std::vector<std::string>{"say Pronto", "say SIM", "say SIM", "say NÃO",
                                               "say Pronto", "say NÃO", "say Autor", "say Ana",
                                               "say Autor", "say Ana"}));
  auto waits = KeyWaits();
  ASSERT_EQ(waits.size(), 6u);
  EXPECT_EQ(waits[1].Col, 29);  // the pop-up's first option, on the value's first cell
  EXPECT_EQ(waits[1].Row, 4);
  EXPECT_EQ(waits[1].Rows[3].substr(28), "SIM");
  // The pop-up's second row covers row 5 from column 29. The 32 bytes reach the end of "NÃO",
  // whose Ã takes two bytes in UTF-8 but one cell.
  EXPECT_EQ(waits[2].Rows[4].substr(0, 32), std::string(22, ' ') + "Autor NÃO");  // UTF-8
  // After the choice the screen under the pop-up is whole again.
  EXPECT_EQ(waits[3].Rows[4].substr(22), "Autor Ana");
}

// Four options for a field on row 24 cannot open downward, so the pop-up takes rows 22 to 25 with
// A on row 22, where the cursor waits. The first Esc closes it without a choice, and the second
// Esc ends the form.
TEST_F(FormTest, OptionsNearTheBottomOpenHigher) {
  values[0] = "B";
  Form(24, {{"", "Letra", 5, "A|B|C|D"}});
  Keys({"key:F9", "key:Esc", "key:Esc"});
  krform::EditForm(true);
  auto waits = KeyWaits();
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(waits[1].Row, 22);
  EXPECT_EQ(waits[1].Rows[21].substr(28), "A");
  EXPECT_EQ(waits[1].Rows[24].substr(28), "D");
  EXPECT_EQ(values[0], "B");  // cancelled: the value stays
}

// Ten fields from row 20 leave six visible rows, 20 to 25. Waits 1 to 6 land on fields 2 to 7,
// wait 7 on field 10, and wait 8 after the last; waits 9 to 18 climb from field 10 to field 1, and
// wait 19 is before the first. The view scrolls only when the current field would leave it, so
// coming up, Cinco stays on top until field 4.
TEST_F(FormTest, ATallFormScrollsWithTheCurrentField) {
  std::vector<Field> ten;
  for (const char* name : {"Um", "Dois", "Tres", "Quatro", "Cinco", "Seis", "Sete", "Oito",
                           "Nove", "Dez"})
    ten.push_back({"", name, 10, ""});
  Form(20, ten);
  std::vector<std::string> keys(6, "key:Down");           // to field 7
  keys.insert(keys.end(), {"key:Ctrl+Down", "key:Down"});  // field 10, after the last
  keys.insert(keys.end(), 11, "key:Up");                   // back to before the first
  keys.push_back("key:Esc");
  Keys(keys);
  krform::EditForm(true);
  auto label = [](const TKeyWait& w, int row) { return std::string(text::Trim(w.Rows[row - 1])); };
  auto waits = KeyWaits();
  ASSERT_EQ(waits.size(), 20u);
  EXPECT_EQ(label(waits[5], 20), "Um");
  EXPECT_EQ(label(waits[5], 25), "Seis");
  EXPECT_EQ(waits[6].Row, 25);  // field 7 came up to the last row
  EXPECT_EQ(label(waits[6], 20), "Dois");
  EXPECT_EQ(label(waits[6], 25), "Sete");
  EXPECT_EQ(label(waits[7], 20), "Cinco");
  EXPECT_EQ(label(waits[7], 25), "Dez");
  EXPECT_EQ(waits[8].Col, 1);  // after the last: at column 1 of the last field's row
  EXPECT_EQ(waits[8].Row, 25);
  EXPECT_EQ(label(waits[14], 20), "Cinco");
  EXPECT_EQ(label(waits[15], 20), "Quatro");
  EXPECT_EQ(label(waits[17], 20), "Dois");
  EXPECT_EQ(label(waits[18], 20), "Um");
  EXPECT_EQ(waits[19].Col, 1);  // before the first: column 1 of the top row
  EXPECT_EQ(waits[19].Row, 20);
  EXPECT_EQ(KrCrt::CursorRow(), 25);  // the row after the last field lies beyond the screen
}

// From row 24, four lines plus the row below them would reach row 28, three past row 25, so the
// screen scrolls three lines. "marca" and the cursor both move to row 21, and the column stays 5.
// At row 3 there is room and nothing moves.
TEST_F(FormTest, ReservingLinesScrollsTheScreenAndKeepsTheColumn) {
  KrCrt::MoveCursor(1, 24);
  Write("marca");
  KrCrt::MoveCursor(5, 24);
  krform::ReserveFormLines(4);
  EXPECT_EQ(KrCrt::CursorCol(), 5);
  EXPECT_EQ(KrCrt::CursorRow(), 21);
  EXPECT_EQ(Row(21), "marca");
  KrCrt::MoveCursor(7, 3);
  krform::ReserveFormLines(2);
  EXPECT_EQ(KrCrt::CursorCol(), 7);
  EXPECT_EQ(KrCrt::CursorRow(), 3);
}

}  // namespace
}  // namespace krformtest
