#include "game/qeconfig.h"

#include <array>
#include <string>
#include <string_view>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "game/qearq.h"
#include "game/qemsg.h"
#include "game/qevars.h"
#include "platform/text.h"
#include "speech/krwin.h"
#include "widgets/krform.h"

namespace qeconfig {

namespace {

using qemsg::SayMessage;
using qevars::Game;

constexpr std::size_t kValueCapacity = 255;
constexpr int kFieldWidth = 60;
constexpr std::string_view kYesNoOptions = "SIM|NÃO"_w;

std::string Cut(std::string_view s) { return std::string(s.substr(0, kValueCapacity)); }

void NewLine() { KrCrt::ConsoleOutput("\r\n"); }

// "Confirma as alterações?": false, after "Desistiu", for N, n and Esc.
bool ChangesConfirmed() {
  SayMessage("QECONFAL", 0);
  char key, ext;
  krwin::ReadKeyEcho(key, ext);
  NewLine();
  if (text::UpperAsciiChar(static_cast<unsigned char>(key)) == 'N' || key == keys::Esc) {
    SayMessage("QEDESIST", 2);
    return false;
  }
  return true;
}

// A flag field: an empty value gives Empty, else true unless it begins with N.
bool FlagValue(std::string_view Value, bool Empty) {
  if (Value.empty()) return Empty;
  return text::UpperAsciiChar(static_cast<unsigned char>(Value[0])) != 'N';
}

// The ".jpg" pictures of the current folder, then its ".jpeg" ones.
std::string PictureOptions() {
  std::string jpg, jpeg, tidy;
  qearq::ListFilesAsOptions("*.jpg", jpg);
  qearq::ListFilesAsOptions("*.jpeg", jpeg);
  qearq::TidyOptionList(jpg + "|" + jpeg + "|", tidy);
  return tidy;
}

}  // namespace

void EditGeneralData() {
  NewLine();
  krform::ReserveFormLines(12);
  qevars::TDadosGerais& data = Game.GeneralData;
  std::array<std::string*, 10> targets = {&data.GameName,    &data.Author,      &data.CreationDate,
                                          &data.Version,     &data.VersionDate, &data.Comments[0],
                                          &data.Comments[1], &data.Comments[2], &data.Comments[3],
                                          &data.Comments[4]};
  constexpr std::array<std::string_view, 10> labels = {
      "QE_NOME",   "QE_AUTOR",  "QE_CRIAC",  "QE_VERS",   "QE_DATA",
      "QE_COMEN1", "QE_COMEN2", "QE_COMEN3", "QE_COMEN4", "QE_COMEN5"};
  std::array<std::string, 10> values;
  krform::BeginForm();
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = Cut(*targets[i]);
    qemsg::AddMessageField(labels[i], values[i], kValueCapacity, kFieldWidth);
  }
  krform::EditForm(true);
  if (!ChangesConfirmed()) return;
  for (std::size_t i = 0; i < values.size(); ++i) *targets[i] = values[i];
  qevars::CommentCount = 0;
  for (int k = 1; k <= 5; ++k)
    if (!data.Comments[k - 1].empty()) qevars::CommentCount = k;
}

void EditPresentation() {
  NewLine();
  krform::ReserveFormLines(10);
  qevars::TFonteLetras& font = Game.Font;
  std::string picture = Cut(Game.BackgroundPicture);
  std::string face = Cut(font.FaceName);
  std::string size = std::to_string(font.Size);
  std::string bold(qemsg::YesNoText(font.Bold));
  std::string random(qemsg::YesNoText(Game.RandomOrder));
  std::string narrating(qemsg::YesNoText(Game.Narrating));
  const std::string yesNo(kYesNoOptions);
  krform::BeginForm();
  qemsg::AddMessageFieldWithOptions("QE_IMG", picture, kValueCapacity, kFieldWidth,
                                    PictureOptions());
  qemsg::AddMessageFieldWithOptions("QE_FONTE", face, kValueCapacity, kFieldWidth,
                                    std::string(qevars::FontNameOptions));
  qemsg::AddMessageFieldWithOptions("QE_TFONT", size, kValueCapacity, kFieldWidth,
                                    std::string(qevars::FontSizeOptions));
  qemsg::AddMessageFieldWithOptions("QE_NEGRI", bold, kValueCapacity, kFieldWidth, yesNo);
  qemsg::AddMessageFieldWithOptions("QE_ALEAT", random, kValueCapacity, kFieldWidth, yesNo);
  qemsg::AddMessageFieldWithOptions("QE_NARRA", narrating, kValueCapacity, kFieldWidth, yesNo);
  krform::EditForm(true);
  if (!ChangesConfirmed()) return;
  Game.BackgroundPicture = picture;
  font.FaceName = face;
  // A size that is not a whole number leaves the size as it was.
  if (text::ParsedInt n = text::ParseInt(size); n.complete) font.Size = n.value;
  font.Bold = FlagValue(bold, false);
  Game.RandomOrder = FlagValue(random, true);
  Game.Narrating = FlagValue(narrating, true);
}

}  // namespace qeconfig
