/*
 * Two forms of the editor work on `Game` as a whole: its general data and its presentation. The
 * general data moves through one fixed array of ten pointers into `Game`. Reading it out, showing
 * the labelled form and storing it back therefore all keep the same field order. Values are copied
 * out, edited as text in the form and written back only after `ChangesConfirmed`. Presentation
 * numbers and flags are turned into text for the form and parsed back from it.
 */
#include "game/qeconfig.h"

#include <array>
#include <string>
#include <string_view>

#include "console/KrCrt.h"
#include "game/qeeditor.h"
#include "game/qemsg.h"
#include "game/qevars.h"
#include "platform/text.h"
#include "widgets/krform.h"

namespace qeconfig {

namespace {

using qevars::Game;

// Every form field holds at most 255 characters and is shown 60 columns wide.
constexpr std::size_t kValueCapacity = 255;
constexpr int kFieldWidth = 60;
// Option list for the flag fields; FlagValue reads a flag back from its first letter only.
constexpr std::string_view kYesNoOptions = "SIM|NÃO"_w;

void NewLine() { KrCrt::ConsoleOutput("\r\n"); }

// The fields of the general data in the form's order.
std::array<std::string*, 10> GeneralDataTargets() {
  qevars::TDadosGerais& data = Game.GeneralData;
  return {&data.GameName,    &data.Author,      &data.CreationDate, &data.Version,
          &data.VersionDate, &data.Comments[0], &data.Comments[1],  &data.Comments[2],
          &data.Comments[3], &data.Comments[4]};
}

}  // namespace

TGeneralDataValues GeneralDataValues() {
  TGeneralDataValues values;
  std::array<std::string*, 10> targets = GeneralDataTargets();
  // FormValue cuts each value to the 255 characters a field holds, so a longer text in `Game` is
  // shortened if the form is stored.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = qeeditor::FormValue(*targets[i]);
  return values;
}

char RunGeneralDataForm(TGeneralDataValues& Values) {
  krform::ReserveFormLines(12);
  constexpr std::array<std::string_view, 10> labels = {
      "QE_NOME",   "QE_AUTOR",  "QE_CRIAC",  "QE_VERS",   "QE_DATA",
      "QE_COMEN1", "QE_COMEN2", "QE_COMEN3", "QE_COMEN4", "QE_COMEN5"};
  krform::BeginForm();
  for (std::size_t i = 0; i < Values.size(); ++i)
    qemsg::AddMessageField(labels[i], Values[i], kValueCapacity, kFieldWidth);
  // The ending key is returned; EditGeneralData ignores it and asks for confirmation whatever the
  // key was.
  return krform::EditForm(true);
}

void StoreGeneralData(const TGeneralDataValues& Values) {
  std::array<std::string*, 10> targets = GeneralDataTargets();
  for (std::size_t i = 0; i < Values.size(); ++i) *targets[i] = Values[i];
  // CommentCount becomes the number of the last non-empty comment, not the count of non-empty
  // ones: comments "a", "", "c", "", "" give 3.
  qevars::CommentCount = 0;
  for (int k = 1; k <= 5; ++k)
    if (!Game.GeneralData.Comments[k - 1].empty()) qevars::CommentCount = k;
}

void EditGeneralData() {
  NewLine();
  TGeneralDataValues values = GeneralDataValues();
  RunGeneralDataForm(values);
  // Without confirmation `Game` keeps its general data untouched.
  if (qeeditor::ChangesConfirmed(2)) StoreGeneralData(values);
}

void EditPresentation() {
  NewLine();
  krform::ReserveFormLines(10);
  qevars::TFonteLetras& font = Game.Font;
  std::string picture = qeeditor::FormValue(Game.BackgroundPicture);
  std::string face = qeeditor::FormValue(font.FaceName);
  // The size is edited as decimal text and parsed back only on confirmation.
  std::string size = std::to_string(font.Size);
  std::string bold(qemsg::YesNoText(font.Bold));
  std::string random(qemsg::YesNoText(Game.RandomOrder));
  std::string narrating(qemsg::YesNoText(Game.Narrating));
  const std::string yesNo(kYesNoOptions);
  krform::BeginForm();
  qemsg::AddMessageFieldWithOptions("QE_IMG", picture, kValueCapacity, kFieldWidth,
                                    qeeditor::FileOptions({"*.jpg", "*.jpeg"}));
  qemsg::AddMessageFieldWithOptions("QE_FONTE", face, kValueCapacity, kFieldWidth,
                                    std::string(qevars::FontNameOptions));
  qemsg::AddMessageFieldWithOptions("QE_TFONT", size, kValueCapacity, kFieldWidth,
                                    std::string(qevars::FontSizeOptions));
  qemsg::AddMessageFieldWithOptions("QE_NEGRI", bold, kValueCapacity, kFieldWidth, yesNo);
  qemsg::AddMessageFieldWithOptions("QE_ALEAT", random, kValueCapacity, kFieldWidth, yesNo);
  qemsg::AddMessageFieldWithOptions("QE_NARRA", narrating, kValueCapacity, kFieldWidth, yesNo);
  krform::EditForm(true);
  if (!qeeditor::ChangesConfirmed(2)) return;
  Game.BackgroundPicture = picture;
  font.FaceName = face;
  // A size that is not a whole number leaves the size as it was.
  if (text::ParsedInt n = text::ParseInt(size); n.complete) font.Size = n.value;
  // An empty field keeps a default: bold counts as no, random order and narration as yes. Any
  // other text is no only when it starts with N.
  font.Bold = qeeditor::FlagValue(bold, false);
  Game.RandomOrder = qeeditor::FlagValue(random, true);
  Game.Narrating = qeeditor::FlagValue(narrating, true);
}

}  // namespace qeconfig
