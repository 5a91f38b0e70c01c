// A running script looks at the window's messages: Ctrl+Break and a close request reach even a
// script that never ends, and a connection being made or a client being waited for keeps them
// flowing and gives up after its bound or for the break.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <memory>

#include "console/KrCrt.h"
#include "platform/audio.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/sockets.h"
#include "script/krinet.h"
#include "script/script_fixture.h"
#include "speech/krwav.h"
#include "speech/krwin.h"

namespace {

using namespace krscript;
using scripttest::ScriptTest;

class BreakTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    KrCrt::EnsureConsoleWindow();  // its window procedure takes the keys
  }

  static void PressCtrlBreak() {
    messages::Post(messages::WM_KEYDOWN, keys::VK_CANCEL, 0, messages::ModCtrl);
  }

  // Ctrl+Break comes once the run waits in the command on `line`. The run looks at the
  // messages at most once before each line, so the second look on that line is made from the
  // command's wait; the first asks that wait to look again soon.
  static void PressCtrlBreakWhileWaitingOn(int line) {
    messages::AddIdleTask([line, looks = 0]() mutable {
      if (detail::CurrentScriptLine != line || looks >= 2) return;
      if (++looks == 1) {
        messages::PollSoon();
      } else {
        PressCtrlBreak();
      }
    });
  }

  bool Traced(std::string_view start) const {
    std::istringstream in(root.Read("trace.txt"));
    for (std::string line; std::getline(in, line);)
      if (line.rfind(start, 0) == 0) return true;
    return false;
  }
};

// Scripts that never end, each with the label it starts at.
struct NeverEnding {
  const char* name;
  std::vector<std::string_view> lines;
  std::string label;
};

const NeverEnding kNeverEnding[] = {
    {"a jump back to a label", {"@a", "desvia @a"}, ""},
    {"a loop whose condition holds", {"enquanto 1 = 1", "soma A 1", "fim enquanto"}, ""},
    {"two thousand million passes", {"repete A 2000000000", "fim repete"}, ""},
    {"a jump to its own file", {"soma A 1", "desvia script \"c:\\prog.pro\""}, ""},
    {"a place's section", {"@outro_entra", "termina", "@sala_entra", "@volta", "desvia @volta"},
     "sala_entra"},
};

TEST_F(BreakTest, CtrlBreakStopsAScriptThatNeverEndsWhileBreaksAreOff) {
  KrCrt::BreakEnabled = false;
  for (const NeverEnding& c : kNeverEnding) {
    ResetScriptInterpreter();
    PressCtrlBreak();
    int last = -1;
    EXPECT_EQ(RunScript(Script(c.lines), c.label, last), ScriptStopped) << c.name;
    EXPECT_GE(last, 0) << c.name;
    EXPECT_LE(last, static_cast<int>(c.lines.size()) + 1) << c.name;
    EXPECT_EQ(detail::ScriptLineCount(), 0) << c.name;
  }
  EXPECT_EQ(Said(), std::vector<std::string>{});
}

TEST_F(BreakTest, ABreakBeforeTheRunIsNotMeantForIt) {
  KrCrt::BreakEnabled = false;
  PressCtrlBreak();
  KrCrt::PumpAllMessages();
  ASSERT_TRUE(KrCrt::BreakRequested);
  int last = -1;
  EXPECT_EQ(RunScript(Script({"repete A 200000", "fim repete", "fala \"fim\""}), "", last),
            ScriptRunOk);
  EXPECT_EQ(Said(), std::vector<std::string>{"fim"});
}

// A copy of a large file looks at the messages between its pieces: the break stops it there,
// and the old target stays as it was.
TEST_F(BreakTest, CtrlBreakStopsACopyBetweenItsPieces) {
  KrCrt::BreakEnabled = false;
  root.Write("c/grande.dat", "");
  ASSERT_EQ(::truncate((root.path() + "/c/grande.dat").c_str(), off_t{256} << 20), 0);
  root.Write("c/copia.dat", "old");
  PressCtrlBreak();
  int last = -1;
  EXPECT_EQ(RunScript(Script({"REPLICA \"c:\\grande.dat\" \"c:\\copia.dat\"",
                              "fala \"copiado\""}),
                      "", last),
            ScriptStopped);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(root.Read("c/copia.dat"), "old");
  EXPECT_EQ(Said(), std::vector<std::string>{});
}

// With breaks on, the program ends from inside the run: Ctrl+Break with 255, a close request
// (no goodbye of the program's own installed here) with 0.
TEST_F(BreakTest, CtrlBreakAndACloseEndTheProgramFromAScriptThatNeverEnds) {
  const std::string script = Script(kNeverEnding[0].lines);
  struct Case {
    messages::Message message;
    int status;
  } cases[] = {{{messages::WM_KEYDOWN, keys::VK_CANCEL, 0, messages::ModCtrl}, 255},
               {{messages::WM_CLOSE, 0, 0, 0}, 0}};
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          messages::Post(c.message);
          int last;
          RunScript(script, "", last);
          std::exit(1);
        },
        ::testing::ExitedWithCode(c.status), "");
  }
}

// ---- waits for the network ----

uint16_t PortOf(int socket) {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&a), &size);
  return ntohs(a.sin_port);
}

// A host that drops every connection request, as behind a firewall: a listener whose queue
// (of one) is full and that never accepts.
class DroppingHost {
 public:
  DroppingHost()
      : listener_(sockets::Listen(sockets::LoopbackAddress(), 0, 0)),
        filler_(sockets::Connect(sockets::LoopbackAddress(), PortOf(listener_))) {}
  ~DroppingHost() {
    sockets::Close(filler_);
    sockets::Close(listener_);
  }
  std::string ConnectLine() const {
    return "CONECTA #1 \"127.0.0.1\" " + std::to_string(PortOf(listener_));
  }

 private:
  int listener_;
  int filler_;
};

TEST_F(BreakTest, AConnectionNeverAnsweredIsGivenUpAfterItsBound) {
  DroppingHost host;
  krinet::SetConnectTimeoutForTests(300);
  int last = -1;
  EXPECT_EQ(RunScript(Script({"INTERNET INICIA", host.ConnectLine(), "fala \"ligado\""}), "", last),
            ScriptCommandFailed);
  EXPECT_EQ(last, 2);
  EXPECT_EQ(Said(), std::vector<std::string>{"Erro de conexao"});
  EXPECT_TRUE(Traced("diag connect to 127.0.0.1:")) << root.Read("trace.txt");
}

// How long a peer may stay silent before a script's read or send gives up.
constexpr uint64_t kSilenceMs = 30 * 1000;

// The default bound is far away: only the break ends these waits in time. It comes while the
// run waits in the command.
TEST_F(BreakTest, CtrlBreakGivesUpAConnectionAClientOrALineBeingWaitedFor) {
  DroppingHost host;
  KrCrt::BreakEnabled = false;
  const int unused = sockets::Listen(sockets::LoopbackAddress(), 0, 1);
  const std::string serve = "SERVE #2 " + std::to_string(PortOf(unused));
  sockets::Close(unused);
  // A peer that never sends: the kernel takes the connection, nobody accepts it.
  const int silent = sockets::Listen(sockets::LoopbackAddress(), 0, 1);
  const std::string read =
      "CONECTA #3 \"127.0.0.1\" " + std::to_string(PortOf(silent)) + "\r\nLE #3 A";
  for (const std::string& wait : {host.ConnectLine(), serve, read}) {
    root.Write("trace.txt", "");
    PressCtrlBreakWhileWaitingOn(wait == read ? 3 : 2);
    const uint64_t start = messages::NowMs();
    int last = -1;
    EXPECT_EQ(RunScript(Script({"INTERNET INICIA", wait, "fala \"ligado\""}), "", last),
              ScriptStopped)
        << wait;
    // LE gives up as on a silence, with status 1; the run stops before the next line.
    EXPECT_EQ(last, wait == read ? 4 : 2) << wait;
    EXPECT_EQ(Said(), std::vector<std::string>{}) << wait;
    // The break, not the line's silence, ended the wait.
    EXPECT_LT(messages::NowMs() - start, kSilenceMs) << wait;
    if (wait == host.ConnectLine()) {
      EXPECT_TRUE(Traced("diag connect to 127.0.0.1:")) << "the connection was not being made";
      // Given up for the break, not for its bound (which counts in real time).
      EXPECT_NE(root.Read("trace.txt").find(std::strerror(ECANCELED)), std::string::npos)
          << root.Read("trace.txt");
    }
  }
  sockets::Close(silent);
}

// A pause, every key read of LE and a send to a peer that takes nothing end for the break as
// the network waits do: the run stops at the command, nothing more is said, and the key read
// leaves its variable as it was. The send waits for room from the start: the pause before it
// lets the test fill the connection's buffers. Should the break not end that wait, the peer
// goes away after a while, and the send fails on its own.
TEST_F(BreakTest, CtrlBreakCutsShortAPauseAKeyReadOrASendThatTakesLong) {
  KrCrt::BreakEnabled = false;
  // A peer that never reads: the kernel takes the connection and what its small buffer holds,
  // nobody accepts it. Until the break, the test fills the connection's buffers at every look
  // at the messages, so that the mebibyte sent finds no room; once the break came, it lets the
  // send's wait go on for a while, then closes the peer.
  struct Peer {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    bool filled = false;
    int looksAfterBreak = 0;
    bool gone = false;
  };
  auto peer = std::make_shared<Peer>();
  const int small = 4096;
  ::setsockopt(peer->listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = sockets::LoopbackAddress();
  ASSERT_EQ(::bind(peer->listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ASSERT_EQ(::listen(peer->listener, 1), 0);
  const std::string send = "INTERNET INICIA\r\nCONECTA #3 \"127.0.0.1\" " +
                           std::to_string(PortOf(peer->listener)) +
                           "\r\nSEJA A \"x\"\r\nREPETE B 20\r\nCONCATENA A A\r\nFIM REPETE\r\n"
                           "ESPERA 1\r\nESCREVE #3 A &";
  constexpr int kSendLine = 9;  // ESCREVE, after the line before the wait
  constexpr int kGoneLooks = 100;  // the break needs one
  messages::AddIdleTask([peer] {
    const detail::TScriptChannel& channel = detail::ScriptChannel('3');
    if (!channel.Open || peer->gone) return;
    if (!KrCrt::BreakRequested) {
      const std::string bytes(1 << 16, 'f');
      while (::send(channel.Socket, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) {
      }
      peer->filled = true;
      return;
    }
    if (detail::CurrentScriptLine != kSendLine) return;
    messages::PollSoon();
    if (++peer->looksAfterBreak < kGoneLooks) return;
    peer->gone = true;
    ::close(peer->listener);
  });
  for (const std::string& wait : {std::string("ESPERA 100"), std::string("LE"),
                                   std::string("LE &"), std::string("LE A"), std::string("LE A &"),
                                   std::string("LE MUDO A"), std::string("LE SENHA A"),
                                   std::string("LE EDITA A"), send}) {
    root.Write("trace.txt", "");
    ResetScriptInterpreter();
    PressCtrlBreakWhileWaitingOn(wait == send ? kSendLine : 2);
    const uint64_t start = messages::NowMs();
    int last = -1;
    EXPECT_EQ(RunScript(Script({"SEJA A \"antes\"", wait, "fala \"depois\""}), "", last),
              ScriptStopped)
        << wait;
    EXPECT_EQ(Said(), std::vector<std::string>{}) << wait;
    // The pause and the send's wait for room, on the program's clock, were cut short.
    EXPECT_LT(messages::NowMs() - start, kSilenceMs) << wait;
    if (wait != send) {
      EXPECT_EQ(last, 2) << wait;
      EXPECT_EQ(detail::ScriptVariable('A'), "antes") << wait;
    } else {
      EXPECT_TRUE(peer->filled) << "the connection's buffers were not filled";
      EXPECT_FALSE(peer->gone) << "the break did not end the send's wait for room";
    }
  }
  if (!peer->gone) ::close(peer->listener);
}

// Speech being waited for stops at the break as at a key, and the run stops at the command:
// FALA's wait and the one after ESCREVE's speech, whether the recorded voice's sound is waited
// for by the wave player or by the speech front end. The sound stays in a held mixer, so that
// only the break can end it; should the break not, the mixer is let go after a while and the
// sound plays out.
TEST_F(BreakTest, CtrlBreakStopsTheSpeechBeingWaitedFor) {
  KrCrt::BreakEnabled = false;
  krwin::SetSoundFoldersForTests(krwin::ProgramSoundFolder, "c:\\letras\\");
  std::string sound(44, '\0');  // a second of sound
  krwin::FillWaveHeader(reinterpret_cast<uint8_t*>(sound.data()), 11025, 11025, 8, 1);
  sound.append(11025, '\x60');
  root.Write("c/letras/_zero.wav", sound);
  audio::SetImmediateForTests(false);
  struct Restore {
    ~Restore() {
      audio::HoldMixerForTests(false);
      audio::SetImmediateForTests(true);
      krwav::SetWaveNoWaitForTests(false);
    }
  } restore;
  struct GiveUp {
    int looks = 0;
    bool done = false;
  };
  constexpr int kGiveUpLooks = 100;  // a couple of seconds: the break needs one
  auto giveUp = std::make_shared<GiveUp>();
  messages::AddIdleTask([giveUp] {
    if (detail::CurrentScriptLine != 2 || giveUp->done) return;
    messages::PollSoon();
    if (++giveUp->looks < kGiveUpLooks) return;
    giveUp->done = true;
    audio::HoldMixerForTests(false);
  });
  for (const bool playerWaits : {true, false}) {
    for (const char* wait : {"FALA 0", "ESCREVE 0"}) {
      const std::string row = std::string(wait) + (playerWaits ? ", player" : ", front end");
      root.Write("trace.txt", "");
      ResetScriptInterpreter();
      krwav::SetWaveNoWaitForTests(!playerWaits);
      *giveUp = GiveUp{};
      audio::HoldMixerForTests(true);
      PressCtrlBreakWhileWaitingOn(2);
      int last = -1;
      EXPECT_EQ(RunScript(Script({"SEJA A \"antes\"", wait, "fala \"depois\""}), "", last),
                ScriptStopped)
          << row;
      EXPECT_FALSE(giveUp->done) << row << ": the speech was not stopped";
      EXPECT_EQ(last, 2) << row;
      EXPECT_EQ(Said(), std::vector<std::string>{"0"}) << row;
      EXPECT_FALSE(krwav::WaveIsPlaying()) << row;
    }
  }
}

}  // namespace
