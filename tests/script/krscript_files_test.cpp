// Channels and the file system: file channels, TCP channels against a loopback peer written
// here, and REMOVE, RENOMEIA, REPLICA, DIR and BUSCA on a temporary tree.
#include "script/script_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/sockets.h"

namespace {

using namespace krscript;
using scripttest::ScriptTest;

class FilesTest : public ScriptTest {
 protected:
  // Returns the stored bytes unconverted, so expected values here are raw bytes such as
  // "\xe7\xe3o".
  static std::string Var(char letter) { return detail::ScriptVariable(static_cast<uint8_t>(letter)); }
  // Runs the lines; true when they ran to the end.
  bool Ok(const std::vector<std::string_view>& lines) {
    int last;
    return Run(lines, last) == ScriptRunOk;
  }
  // The lines LE would read from a channel until its status is no longer 0, with the status
  // that ended them.
  static std::vector<std::string> ReadAll(char channel, int32_t& status) {
    std::vector<std::string> lines;
    std::string line;
    // The cap of 20 reads ends the loop even on a channel whose status never leaves 0.
    for (int i = 0; i < 20; ++i) {
      EXPECT_TRUE(detail::ReadChannelLine(detail::ScriptChannel(channel), line));
      status = detail::ScriptIoStatus;
      if (status != 0) {
        if (!line.empty()) lines.push_back("partial:" + line.substr(0, 20) + ":" +
                                           std::to_string(line.size()));
        break;
      }
      lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(FilesTest, WritingFilesAppendsAndNeverTruncates) {
  root.Write("c/out.txt", "velho\r\n");
  // "um" and 2 are joined with no space, and the old content is kept ahead of the new lines. ABRE
  // with &, even with no space before it, creates novo.txt when it is missing.
  ASSERT_TRUE(Ok({"ABRE #1 \"c:\\out.txt\" &", "ESCREVE #1 \"um\" 2", "ESCREVE #1 \"dois\" &",
                  "ESCREVE #1 &", "CHECA S", "FECHA #1", "ABRE #1 \"c:\\novo.txt\"&",
                  "ESCREVE #1 \"x\"", "FECHA #1"}));
  EXPECT_EQ(root.Read("c/out.txt"), "velho\r\num2\r\ndois\r\n");
  EXPECT_EQ(root.Read("c/novo.txt"), "x\r\n");
  EXPECT_EQ(Var('S'), "0");
  // Writing to a file opened for reading leaves a status and goes on.
  ASSERT_TRUE(Ok({"ABRE #3 \"c:\\out.txt\"", "ESCREVE #3 \"nada\"", "CHECA S", "ESCREVE \"x\"",
                  "CHECA T"}));
  EXPECT_NE(Var('S'), "0");
  EXPECT_EQ(Var('T'), "0");
  EXPECT_EQ(root.Read("c/out.txt"), "velho\r\num2\r\ndois\r\n");
}

TEST_F(FilesTest, ReadingLinesOfAFile) {
  // CRLF and LF both end a line, a lone CR stays inside it, an empty line gives "", bytes stay
  // raw, and the last line is read without a line end.
  root.Write("c/in.txt", std::string("a\r\nb\nc\rd\n\n\xe7\xe3o\nfim"));
  // An upper-case path opens the lower-case file.
  ASSERT_TRUE(Ok({"ABRE #0 \"C:\\IN.TXT\""}));
  int32_t status;
  const std::vector<std::string> expected = {"a", "b", "c\rd", "", "\xe7\xe3o", "fim"};
  EXPECT_EQ(ReadAll('0', status), expected);
  EXPECT_EQ(status, 1);
  // A reset closes the channels.
  ResetScriptInterpreter();
  EXPECT_FALSE(detail::ScriptChannel('0').Open);
  std::string line;
  // Reading a closed channel fails and says the file-processing message.
  EXPECT_FALSE(detail::ReadChannelLine(detail::ScriptChannel('0'), line));
  EXPECT_EQ(Said(), std::vector<std::string>{"Erro no processamento de arquivo"});
}

// A line longer than a received one may be is cut at the same length with status 1; the rest
// comes with the next LE. A device that never ends gives such pieces, never more.
TEST_F(FilesTest, LongLinesAreCutAsReceivedOnesAre) {
  const std::string longLine(krinet::MaxLineLength + 10, 'x');
  root.Write("c/longo.txt", longLine + "\r\nfim\r\n");
  ASSERT_TRUE(Ok({"ABRE #1 \"c:\\longo.txt\"", "LE #1 A", "CHECA S", "LE #1 B", "CHECA T",
                  "LE #1 C", "ABRE #2 \"z:\\dev\\zero\"", "LE #2 D", "CHECA U", "LE #2 E"}));
  // The first LE gives the first MaxLineLength characters with status 1; the next gives the ten
  // left over with status 0; then "fim".
  EXPECT_EQ(Var('A'), longLine.substr(0, krinet::MaxLineLength));
  EXPECT_EQ(Var('S'), "1");
  EXPECT_EQ(Var('B'), "xxxxxxxxxx");
  EXPECT_EQ(Var('T'), "0");
  EXPECT_EQ(Var('C'), "fim");
  // A device that never ends gives a full-length piece of NUL bytes with status 1, and the next
  // read gives another piece of the same length.
  EXPECT_EQ(Var('D'), std::string(krinet::MaxLineLength, '\0'));
  EXPECT_EQ(Var('U'), "1");
  EXPECT_EQ(Var('E').size(), krinet::MaxLineLength);
}

TEST_F(FilesTest, ResetFlushesAndClosesChannels) {
  ASSERT_TRUE(Ok({"ABRE #4 \"c:\\log.txt\" &", "ESCREVE #4 \"linha\" &"}));
  ResetScriptInterpreter();
  // The reset writes out "linha", which was left without a line end.
  EXPECT_EQ(root.Read("c/log.txt"), "linha");
  EXPECT_FALSE(detail::ScriptChannel('4').Open);
}

TEST_F(FilesTest, ChannelErrors) {
  // Each line should fail; said is the one message expected, or none.
  struct Case {
    const char* line;
    const char* said;  // "" for none
  } cases[] = {
      {"ESCREVE #5 \"x\"", "Erro no processamento de arquivo"},
      {"ESCREVE #5", "Erro no processamento de arquivo"},
      {"ESCREVE #x \"a\"", "Erro no processamento de arquivo"},
      {"ABRE #1 \"c:\\nada.txt\"", "Erro na abertura do arquivo c:\\nada.txt"},
      {"ABRE #1", "Erro na abertura do arquivo "},
      {"ABRE #1 \"\"", "Erro na abertura do arquivo "},
      {"ABRE #12 \"c:\\x\"", "Erro na abertura do arquivo "},
      {"ABRE #1 \"c:\\sem\\pasta.txt\" &", "Erro na abertura do arquivo c:\\sem\\pasta.txt"},
      // Opening never blocks: a folder and a FIFO nothing writes to are refused at once.
      {"ABRE #1 \"c:\\pasta\"", "Erro na abertura do arquivo c:\\pasta"},
      {"ABRE #1 \"c:\\pasta\" &", "Erro na abertura do arquivo c:\\pasta"},
      {"ABRE #1 \"c:\\fila\"", "Erro na abertura do arquivo c:\\fila"},
      {"ABRE #1 \"c:\\fila\" &", "Erro na abertura do arquivo c:\\fila"},
      {"FECHA x", "Erro no fechamento do arquivo"},
      {"FECHA", "Erro no fechamento do arquivo"},
      {"CHECA", ""},
      {"CHECA S x", ""},
      {"OBSERVA S", ""},
      {"OBSERVA #1 S x", ""},
      {"INTERNET LIGA", ""},
      {"ESCREVE \"a\" !", ""},
  };
  std::filesystem::create_directory(root.path() + "/c/pasta");
  // A folder and a FIFO that nothing writes to are created for the open cases.
  ASSERT_EQ(::mkfifo((root.path() + "/c/fila").c_str(), 0600), 0);
  for (const Case& c : cases) {
    // Emptying the trace before each line keeps messages from earlier lines out of the comparison.
    root.Write("trace.txt", "");
    int last;
    EXPECT_EQ(Run({c.line}, last), ScriptCommandFailed) << c.line;
    std::vector<std::string> said = Said();
    // This line first writes "a" to the console, and that is spoken, so it is dropped before
    // comparing.
    if (std::string_view(c.line).starts_with("ESCREVE \"a\"")) said.erase(said.begin());
    EXPECT_EQ(said, *c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{})
        << c.line;
  }
  // FECHA on a channel that was never opened succeeds, and INTERNET words are accepted in any
  // case.
  EXPECT_TRUE(Ok({"FECHA #7", "INTERNET inicia", "INTERNET TERMINA"}));
}

TEST_F(FilesTest, WritingToTheConsole) {
  // & keeps the line open, so "+" follows "sem fim" on row 3; a bare ESCREVE gives the empty row
  // 4; MUDO shows without speaking.
  ASSERT_TRUE(Ok({"ESCREVE \"um \" 2 \"!\"", "ESCREVE MUDO \"mudo\"", "ESCREVE \"sem fim\" &",
                  "ESCREVE \"+\"", "ESCREVE", "ESCREVE \"fim\""}));
  EXPECT_EQ(Row(1), "um 2!");
  EXPECT_EQ(Row(2), "mudo");
  EXPECT_EQ(Row(3), "sem fim+");
  EXPECT_EQ(Row(4), "");
  EXPECT_EQ(Row(5), "fim");
  const std::vector<std::string> said = {"um 2!", "sem fim", "+", "fim"};
  EXPECT_EQ(Said(), said);
}

TEST_F(FilesTest, ObserveTheKeyboardAndFileChannels) {
  root.Write("c/in.txt", "dados\n");
  ASSERT_TRUE(Ok({"OBSERVA TECLADO A", "ABRE #1 \"c:\\in.txt\"", "OBSERVA #1 B", "OBSERVA #2 C"}));
  // With no key waiting, the open file channel and the unopened channel 2 all give 0.
  EXPECT_EQ(Var('A') + Var('B') + Var('C'), "000");
  KrCrt::PushKey('x');
  ASSERT_TRUE(Ok({"OBSERVA teclado A"}));
  EXPECT_EQ(Var('A'), "1");
  // OBSERVA reports the waiting key without taking it.
  EXPECT_TRUE(KrCrt::KeyWaiting());
}

TEST_F(FilesTest, RemoveRenameAndCopy) {
  root.Write("c/a.txt", "AAA");
  root.Write("c/b.txt", "BBB");
  root.Write("c/pasta/x", "");
  struct Case {
    const char* line;
    bool ok;
    const char* said;
  } cases[] = {
      {"REMOVE \"c:\\nada.txt\"", false, "Erro no apagamento do arquivo c:\\nada.txt"},
      {"REMOVE \"c:\\nada.txt\" &", true, ""},
      {"REMOVE \"\"", false, ""},
      {"REMOVE", false, ""},
      {"RENOMEIA \"c:\\a.txt\" \"c:\\B.TXT\"", false, ""},
      {"RENOMEIA \"c:\\a.txt\" \"c:\\b.txt\" &", true, ""},
      {"RENOMEIA \"c:\\a.txt\"", false, ""},
      {"RENOMEIA \"c:\\a.txt\" \"c:\\c.txt\" x", false, ""},
      {"REPLICA \"c:\\a.txt\" \"c:\\A.txt\"", false, "Erro na escrita de arquivo c:\\A.txt"},
      {"REPLICA \"c:\\nada.txt\" \"c:\\d.txt\"", false, ""},
      {"REPLICA \"c:\\nada.txt\" \"c:\\d.txt\" &", true, ""},
      {"REPLICA \"c:\\a.txt\"", false, ""},
      // A target that cannot be created fails without a word, as a missing source does.
      {"REPLICA \"c:\\a.txt\" \"c:\\semdir\\d.txt\"", false, ""},
      {"REPLICA \"c:\\a.txt\" \"c:\\semdir\\d.txt\" &", true, ""},
      {"REPLICA \"c:\\a.txt\" \"c:\\pasta\"", false, ""},
  };
  for (const Case& c : cases) {
    root.Write("trace.txt", "");
    EXPECT_EQ(Ok({c.line}), c.ok) << c.line;
    EXPECT_EQ(Said(), *c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{})
        << c.line;
  }
  // None of the cases changed a.txt or b.txt.
  EXPECT_EQ(root.Read("c/a.txt"), "AAA");
  EXPECT_EQ(root.Read("c/b.txt"), "BBB");
  // REPLICA overwrites b.txt; the renamed c.txt is copied to d.txt; the upper-case C.TXT removes
  // c.txt.
  ASSERT_TRUE(Ok({"REPLICA \"c:\\a.txt\" \"c:\\b.txt\"", "RENOMEIA \"c:\\a.txt\" \"c:\\c.txt\"",
                  "REPLICA \"c:\\c.txt\" \"c:\\d.txt\" &", "REMOVE \"C:\\C.TXT\""}));
  EXPECT_EQ(root.Read("c/b.txt"), "AAA");
  EXPECT_EQ(root.Read("c/d.txt"), "AAA");
  EXPECT_FALSE(std::filesystem::exists(root.path() + "/c/a.txt"));
  EXPECT_FALSE(std::filesystem::exists(root.path() + "/c/c.txt"));
}

// A message says a value that failed only as far as a report says one (the file operations, and
// CMD's unknown command, alike).
TEST_F(FilesTest, MessagesCutTheValueThatFailed) {
  // Names longer than 640 characters are said as their first 640 followed by a note of where they
  // were cut.
  const std::string name(2000, 'N'), cut = name.substr(0, 640) + "... (texto cortado no caractere 640)";
  SetScriptVariable("N", name);
  for (const auto& [line, said] :
       {std::pair{"DIR CRIA $N", "Erro no processamento do diretório "},
        std::pair{"ABRE #1 $N", "Erro na abertura do arquivo "},
        std::pair{"REMOVE $N", "Erro no apagamento do arquivo "},
        std::pair{"CMD $N", "Comando inválido: "}}) {
    root.Write("trace.txt", "");
    EXPECT_FALSE(Ok({line})) << line;
    EXPECT_EQ(Said(), std::vector<std::string>{said + cut}) << line;
  }
  // A value of exactly 640 characters is said whole.
  SetScriptVariable("N", name.substr(0, 640));
  EXPECT_FALSE(Ok({"CMD $N"}));
  EXPECT_EQ(Said().back(), "Comando inválido: " + name.substr(0, 640));  // not cut
}

TEST_F(FilesTest, Folders) {
  struct Case {
    const char* line;
    bool ok;
    const char* said;
  } cases[] = {
      {"DIR CRIA \"c:\\nova\"", true, ""},
      {"DIR CRIA \"c:\\nova\"", false, "Erro no processamento do diretório c:\\nova"},
      {"dir cria \"c:\\nova\" &", true, ""},
      {"DIR TROCA \"c:\\nada\"", false, "Erro no processamento do diretório c:\\nada"},
      {"DIR REMOVE \"c:\\nada\" &", true, ""},
      {"DIR APAGA \"c:\\nova\"", false, ""},
      {"DIR CRIA", false, ""},
      {"DIR CRIA \"c:\\x\" \"y\"", false, ""},
      {"DIR TROCA \"c:\\nova\"", true, ""},
      {"DIR CRIA \"c:\\..\\..\\esc1\"", true, ""},  // ".." at the root stays there
  };
  // DIR CRIA works once, fails with a message the second time and passes silently with &; an
  // unknown DIR word fails silently.
  for (const Case& c : cases) {
    root.Write("trace.txt", "");
    EXPECT_EQ(Ok({c.line}), c.ok) << c.line;
    EXPECT_EQ(Said(), *c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{})
        << c.line;
  }
  ASSERT_TRUE(Ok({"BUSCA A DIR", "DIR TROCA \"c:\\\"", "DIR REMOVE \"c:\\nova\"", "BUSCA B dir"}));
  // BUSCA A DIR gives the current folder with an upper-case drive letter, here C:\nova after DIR
  // TROCA.
  EXPECT_EQ(Var('A'), "C:\\nova");
  EXPECT_EQ(Var('B'), "C:\\");
  EXPECT_FALSE(std::filesystem::exists(root.path() + "/c/nova"));
  EXPECT_TRUE(std::filesystem::is_directory(root.path() + "/c/esc1"));
  EXPECT_FALSE(std::filesystem::exists(root.path() + "/esc1"));
  // Three ".." steps from c:\esc1 still end at C:\.
  ASSERT_TRUE(Ok({"DIR TROCA \"c:\\esc1\\..\\..\\..\"", "BUSCA C DIR"}));
  EXPECT_EQ(Var('C'), "C:\\");
}

TEST_F(FilesTest, SearchingASmallTree) {
  for (const char* name : {"t/b.txt", "t/a.txt", "t/C.TXT", "t/x.doc", "t/sub/d.txt", "t/pasta/.keep"})
    root.Write(std::string("c/") + name, "");
  ASSERT_TRUE(Ok({"BUSCA A \"c:\\t\\*.txt\"", "BUSCA B PRÓXIMO", "BUSCA C proximo",
                  "BUSCA D PROXIMO", "BUSCA E PROXIMO"}));
  // The matches come in name order whatever their case; sub\d.txt and x.doc are left out; past the
  // last match PROXIMO gives "" and keeps giving it.
  EXPECT_EQ(Var('A') + "," + Var('B') + "," + Var('C') + "," + Var('D') + "," + Var('E'),
            "a.txt,b.txt,C.TXT,,");
  // Folders: the first entry as the search gives it, then only folders.
  ASSERT_TRUE(Ok({"BUSCA A DIR \"c:\\t\\*.*\"", "BUSCA B PROXIMO", "BUSCA C PROXIMO",
                  "BUSCA D PROXIMO", "BUSCA E PROXIMO"}));
  // After ".", ".." and the folders pasta and sub, the files are skipped and the next result is
  // "".
  EXPECT_EQ(Var('A') + "," + Var('B') + "," + Var('C') + "," + Var('D') + "," + Var('E'),
            ".,..,pasta,sub,");
  ASSERT_TRUE(Ok({"BUSCA A \"c:\\t\\*.pdf\""}));
  EXPECT_EQ(Var('A'), "");
  // A search with no pattern, extra text after a search, and a number where the variable should be
  // all fail.
  for (std::string_view bad : {"BUSCA A", "BUSCA A PROXIMO x", "BUSCA A \"*.*\" x", "BUSCA 1 \"*\""})
    EXPECT_FALSE(Ok({bad})) << bad;
}

// ---- TCP against a peer on the loopback address ----

// A port free a moment ago.
uint16_t FreePort() {
  // Port 0 lets the system pick a port; getsockname reads it back and ntohs puts it in host order.
  int s = sockets::Listen(sockets::LoopbackAddress(), 0, 1);
  sockaddr_in a{};
  socklen_t size = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
  sockets::Close(s);
  return ntohs(a.sin_port);
}

// A peer that accepts one connection on the loopback address, sends `send`, then keeps the
// connection silent until told to close, and records what it received.
class Peer {
 public:
  // The listener is opened before the thread starts, so port() is known as soon as the constructor
  // returns.
  explicit Peer(std::string send, bool closeAfterSend = false) {
    listener_ = sockets::Listen(sockets::LoopbackAddress(), 0, 1);
    sockaddr_in a{};
    socklen_t size = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, send = std::move(send), closeAfterSend] {
      // Waits up to 10 s for a client; if none comes the thread ends without accepting.
      if (!sockets::Readable(listener_, 10000)) return;
      int s = sockets::Accept(listener_);
      // The accepted socket blocks: one send puts out the whole text, however long, as the
      // script reads it.
      ::send(s, send.data(), send.size(), MSG_NOSIGNAL);
      if (closeAfterSend) {
        sockets::Close(s);
        return;
      }
      char buffer[256];
      // Polling every 20 ms lets the thread see done_ soon after the destructor sets it; a receive
      // of 0 or less, a closed peer or an error, ends the loop.
      while (!done_) {
        if (!sockets::Readable(s, 20)) continue;
        int n = sockets::Receive(s, buffer, sizeof buffer);
        if (n <= 0) break;
        received_.append(buffer, static_cast<std::size_t>(n));
      }
      sockets::Close(s);
    });
  }
  // done_ is set before the join so a peer still waiting for data leaves its loop; the listener is
  // closed only after the thread has finished.
  ~Peer() {
    done_ = true;
    thread_.join();
    sockets::Close(listener_);
  }
  uint16_t port() const { return port_; }
  // What arrived, once the script has closed the connection.
  std::string Stop() {
    thread_.join();
    thread_ = std::thread([] {});
    return received_;
  }

 private:
  int listener_ = -1;
  uint16_t port_ = 0;
  // Atomic because the test thread writes it while the peer thread reads it.
  std::atomic<bool> done_{false};
  std::string received_;
  std::thread thread_;
};

std::string ConnectLine(uint16_t port, char channel = '1') {
  return std::string("CONECTA #") + channel + " \"127.0.0.1\" " + std::to_string(port);
}

TEST_F(FilesTest, ReadingLinesFromAConnection) {
  // The reader waits for the peer in real time, so the virtual clock is turned off here.
  messages::SetVirtualClockForTests(false);  // the reader waits for the peer in real time
  const std::string longLine(100 * 1024, 'x');
  // The peer closes after sending, so reading ends with status 1.
  Peer peer("um\r\ndois\ntr\res\r\n" + longLine + "\nfim\n", true);
  const std::string connect = ConnectLine(peer.port());
  ASSERT_TRUE(Ok({"INTERNET INICIA", connect}));
  int32_t status;
  std::vector<std::string> lines = ReadAll('1', status);
  EXPECT_EQ(status, 1);
  // The long line is cut at 64 KiB; the rest of it comes as the next line.
  const std::vector<std::string> expected = {"um", "dois", "tr\res",
                                             "partial:" + std::string(20, 'x') + ":65536"};
  EXPECT_EQ(lines, expected);
  lines = ReadAll('1', status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(lines, (std::vector<std::string>{std::string(100 * 1024 - 65536, 'x'), "fim"}));
}

TEST_F(FilesTest, APeerClosingMidLine) {
  messages::SetVirtualClockForTests(false);
  // "meio" has no line end, so it comes back as a partial piece of 4 with status 1.
  Peer peer("linha\r\nmeio", true);
  ASSERT_TRUE(Ok({"INTERNET INICIA", ConnectLine(peer.port(), '2')}));
  int32_t status;
  EXPECT_EQ(ReadAll('2', status), (std::vector<std::string>{"linha", "partial:meio:4"}));
  EXPECT_EQ(status, 1);
  ASSERT_TRUE(Ok({"OBSERVA #2 A", "FECHA #2", "OBSERVA #2 B"}));
  // Once closed, the channel observes 0.
  EXPECT_EQ(Var('B'), "0");
}

TEST_F(FilesTest, SilenceUntilTheTimeOut) {
  Peer peer("parte");
  ASSERT_TRUE(Ok({"INTERNET INICIA", ConnectLine(peer.port())}));
  // Waits until the peer's bytes have arrived, so OBSERVA is sure to see them.
  ASSERT_TRUE(sockets::Readable(detail::ScriptChannel('1').Socket, 10000));
  ASSERT_TRUE(Ok({"OBSERVA #1 A"}));
  EXPECT_EQ(Var('A'), "1");
  const uint64_t start = messages::NowMs();  // the virtual clock of test mode
  int32_t status;
  EXPECT_EQ(ReadAll('1', status), (std::vector<std::string>{"partial:parte:5"}));
  EXPECT_EQ(status, 1);
  const uint64_t waited = messages::NowMs() - start;
  // With the peer silent, the read gives up after a wait of between 30 and 31 s on the virtual
  // clock and returns what came, "parte".
  EXPECT_GT(waited, 30000u);
  EXPECT_LT(waited, 31000u);
  ASSERT_TRUE(Ok({"OBSERVA #1 A"}));
  // The bytes have been consumed, so nothing is waiting.
  EXPECT_EQ(Var('A'), "0");
}

TEST_F(FilesTest, WritingToAConnection) {
  Peer peer("");
  ASSERT_TRUE(Ok({"INTERNET INICIA", ConnectLine(peer.port(), '3'), "ESCREVE #3 \"ola \" 1",
                  "CHECA A", "ESCREVE #3 \"sem fim\" &", "ESCREVE #3", "IP LOCAL #3 L",
                  "IP remoto #3 R"}));
  // The line end after "sem fim" comes from the bare ESCREVE #3, as the peer's text below shows.
  EXPECT_EQ(Var('A'), "0");
  EXPECT_EQ(Var('L'), "127.0.0.1");
  EXPECT_EQ(Var('R'), "127.0.0.1");
  // Closing the channel lets the peer's receive return 0, so Stop can join.
  ASSERT_TRUE(Ok({"FECHA #3"}));
  EXPECT_EQ(peer.Stop(), "ola 1\r\nsem fim\r\n");
  // After FECHA the IP query on channel 3 fails, as do forms missing LOCAL or REMOTO, the channel
  // or the variable.
  for (std::string_view bad : {"IP LOCAL #3 L", "IP #3 L", "IP LOCAL #3", "IP"})
    EXPECT_FALSE(Ok({bad})) << bad;
}

TEST_F(FilesTest, ServeAcceptsOneClient) {
  const uint16_t port = FreePort();
  std::string received;
  std::thread client([port, &received] {
    int s = -1;
    // Retries for up to 500 × 10 ms while SERVE has not yet started listening.
    for (int i = 0; i < 500 && s < 0; ++i) {
      s = sockets::Connect(sockets::LoopbackAddress(), port);
      if (s < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    sockets::SendSome(s, "pedido\r\n");  // a fresh connection takes a few bytes at once
    char buffer[64];
    if (sockets::Readable(s, 10000)) {
      int n = sockets::Receive(s, buffer, sizeof buffer);
      if (n > 0) received.assign(buffer, static_cast<std::size_t>(n));
    }
    sockets::Close(s);
  });
  const std::string serve = "SERVE #4 " + std::to_string(port);
  // SERVE has a connected client by the time the next line runs, so ESCREVE and IP REMOTO work on
  // channel 4.
  ASSERT_TRUE(Ok({"INTERNET INICIA", serve, "ESCREVE #4 \"resposta\"", "IP REMOTO #4 R"}));
  std::string line;
  ASSERT_TRUE(detail::ReadChannelLine(detail::ScriptChannel('4'), line));
  EXPECT_EQ(line, "pedido");
  client.join();
  EXPECT_EQ(received, "resposta\r\n");
  EXPECT_EQ(Var('R'), "127.0.0.1");
}

TEST_F(FilesTest, ConnectionErrors) {
  // The port from FreePort was closed again, so nothing listens and the connection is refused.
  const std::string refused = ConnectLine(FreePort());
  struct Case {
    std::string line;
    const char* said;
  } cases[] = {
      {refused, "Erro de conexao"},
      {"CONECTA #1 \"127.0.0.1\" \"x\"", "Erro na porta TCP/IP"},
      {"CONECTA #1 \"127.0.0.1\"", "Erro de conexao"},
      {"CONECTA #1", "Erro de conexao"},
      {"CONECTA \"127.0.0.1\" 80", "Erro de conexao"},
      {"CONECTA #1 \"nome.invalido\" 80", "Erro de conexao"},
      {"SERVE #1 \"x\"", "Erro na porta TCP/IP"},
      {"SERVE #1", "Erro de conexao"},
  };
  ASSERT_TRUE(Ok({"INTERNET INICIA"}));
  for (const Case& c : cases) {
    root.Write("trace.txt", "");
    EXPECT_FALSE(Ok({c.line})) << c.line;
    EXPECT_EQ(Said(), std::vector<std::string>{c.said}) << c.line;
  }
  // Nothing connects before the sockets layer is started.
  Peer peer("");
  // The peer is listening, yet after INTERNET TERMINA the connection still fails.
  ASSERT_TRUE(Ok({"INTERNET TERMINA"}));
  root.Write("trace.txt", "");
  EXPECT_FALSE(Ok({ConnectLine(peer.port())}));
  EXPECT_EQ(Said(), std::vector<std::string>{"Erro de conexao"});
}

}  // namespace
