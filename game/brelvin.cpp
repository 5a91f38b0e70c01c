#include "game/brelvin.h"

#include <cstdlib>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "game/qeedjogo.h"
#include "game/qejoga.h"
#include "game/qemsg.h"
#include "game/qevars.h"
#include "platform/backends.h"
#include "platform/files.h"
#include "platform/window.h"
#include "script/krscript.h"
#include "speech/krwin.h"
#include "tts/krvendil.h"
#include "widgets/krform.h"

namespace brelvin {

namespace {

constexpr std::string_view kVersion = "2.2 alfa";
constexpr std::string_view kDefaultGamesRoot = "c:\\tarquo\\brelvin";
// The exit status when there is no display to show the console on.
constexpr int kNoDisplayStatus = 1;

// The console, the wave player, the dispatcher, the recorded voice, the widgets and the game
// state start from their static defaults; what remains runs here, in dependency order.
void InitModules() {
  krwin::InitSpeechFrontEnd();  // records the start-up folder before any settings read
  krvendil::RegisterAllEngines();
  krscript::ResetScriptInterpreter();
}

void NewLine() { KrCrt::ConsoleOutput("\r\n"); }

// Once the goodbye has begun, a second close changes nothing.
void IgnoreClose() {}

}  // namespace

void ProgramMain() {
  backends::Choose();
  InitModules();
  // The everyday voice starts on its own thread while the video starts and the window maps,
  // so that the greeting is not held up by both one after the other.
  krwin::StartEngineSoon();
  // A console nobody can see, running until killed, is no use to anyone: the program ends
  // at once, failing, and HasRealDisplay has put the reason on standard error (no DISPLAY,
  // one that cannot be opened, or no video at all), where a user at a terminal reads it.
  if (!window::HasRealDisplay()) std::exit(kNoDisplayStatus);
  StartUp();
  MainMenuLoop();
  ShutDown();
}

void StartUp() {
  krwin::SpeechInit(0, krwin::ReadFamilyIni("BRELVIN", "DIRBRELVIN"));
  // Closing the window ends the program as Esc at the main prompt does, from wherever it is.
  KrCrt::CloseHook = ShutDown;
  KrCrt::ClearWindow();
  KrCrt::SetConsoleCaption("Brelvin");
  KrCrt::SetBackgroundColor(1);
  krwin::FlushKeyboard();

  qemsg::SayMessage("QEINIC", 0);
  KrCrt::ConsoleOutput(" - ");
  qemsg::SayMessage("QEVERSAO", 0);
  krwin::WriteLnSpoken(std::string(kVersion));
  KrCrt::SetBackgroundColor(0);
  NewLine();

  qevars::GameFileName.clear();
  qevars::SelectedPlace = 0;
  qevars::GameFolderList.clear();
  qevars::GamesRootFolder = krwin::ReadFamilyIni("BRELVIN", "DIRJOGOS");
  if (qevars::GamesRootFolder.empty()) qevars::GamesRootFolder = kDefaultGamesRoot;
  if (!files::SetCurrentFolder(qevars::GamesRootFolder)) {
    qemsg::SayMessage("QEDIRNAO", 2);
    krwin::WriteLnSpoken(qevars::GamesRootFolder);
    qemsg::SayMessage("QEDIRATU", 2);
    qevars::GamesRootFolder = files::CurrentFolder();
  }
}

void MainMenuLoop() {
  for (;;) {
    for (int row = 2; row <= KrCrt::ScreenHeight; ++row) {
      KrCrt::MoveCursor(1, row);
      KrCrt::ClearLineEnd();
    }
    KrCrt::MoveCursor(1, 4);
    char key = qemsg::AskKeyMessage("QEJOGCRI", 0, 1);
    if (key == keys::Esc) return;
    if (key == keys::Extended) key = ChooseModeByMenu();
    files::SetCurrentFolder(qevars::GamesRootFolder);
    switch (key) {
      case 'C': qeedjogo::CreateNewGame(); break;
      case 'E': qeedjogo::OpenGameForEditing(); break;
      case 'J': qejoga::PlayGame(false); break;
      case keys::Esc: return;
    }
  }
}

char ChooseModeByMenu() {
  krform::OpenPopupMenu(KrCrt::CursorCol(), KrCrt::CursorRow(), 12, 3, 4);
  qemsg::AddMessageMenuItem("QEJOGAR");
  qemsg::AddMessageMenuItem("QECRIAR");
  qemsg::AddMessageMenuItem("QEEDITAR");
  krwin::FlushKeyboard();
  char result;
  switch (krform::RunPopupMenu()) {
    case 1: result = 'J'; break;
    case 2: result = 'C'; break;
    case 3: result = 'E'; break;
    default: result = keys::Esc;
  }
  if (result != keys::Esc) {
    KrCrt::WriteOneChar(result);
    NewLine();
  }
  NewLine();
  return result;
}

void ShutDown() {
  KrCrt::CloseHook = IgnoreClose;
  qevars::GameFolderList.clear();
  NewLine();
  KrCrt::SetBackgroundColor(1);
  qemsg::SayMessage("QEFIM", 0);
  KrCrt::SetBackgroundColor(0);
  KrCrt::PauseMs(1000);
  krwin::SpeechFinish();
  KrCrt::CloseConsoleAndHalt();
}

}  // namespace brelvin
