// The ten channels #0 to #9 (text files and TCP connections) and their commands ABRE, FECHA,
// INTERNET, CONECTA, SERVE, OBSERVA, ESCREVE, CHECA and IP; the file-system commands REMOVE,
// RENOMEIA, REPLICA, DIR and BUSCA.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/KrCrt.h"
#include "platform/diag.h"
#include "platform/files.h"
#include "platform/sockets.h"
#include "platform/text.h"
#include "script/krscriptInternal.h"
#include "speech/krwin.h"

namespace krscript::detail {

namespace {

constexpr int kChannelCount = 10;
// LE and ESCREVE give a connection up once it has been silent, or taken nothing, for this
// long over the whole line or text.
constexpr int kPeerSilenceSec = 30;

struct TScriptSearch {
  files::SearchHandle Handle;
  uint32_t Attribute = files::AttrArchive;  // what BUSCA PRÓXIMO requires
};

struct TState {
  std::array<TScriptChannel, kChannelCount> Channels;
  TScriptSearch Search;  // kept across runs and resets
};
TState State;

constexpr std::string_view kFileError = "Erro no processamento de arquivo";
constexpr std::string_view kConnectError = "Erro de conexao";
constexpr std::string_view kPortError = "Erro na porta TCP/IP";
constexpr std::string_view kCloseError = "Erro no fechamento do arquivo";

// The error number of the file layer after a failed operation (never 0).
int32_t FileErrorNumber() { return errno != 0 ? errno : EIO; }

bool StartsWithUpper(std::string_view Text, std::string_view Word) {
  return Text.size() >= Word.size() && text::UpperLatin1(Text.substr(0, Word.size())) == Word;
}

// Closes what the channel holds; false when the file layer reported an error.
bool CloseChannel(TScriptChannel& Channel) {
  bool ok = true;
  if (Channel.TextFile) ok = std::fclose(Channel.TextFile) == 0;
  if (Channel.Socket >= 0) krinet::TcpClose(Channel.Socket);
  Channel = TScriptChannel{};
  return ok;
}

// A channel reference with something after it; the channel is closed before it is reopened.
bool ReadChannelToOpen(std::string_view& Args, TScriptChannel*& Channel) {
  char digit;
  if (!ParseChannelRef(Args, digit) || Args.empty()) return false;
  Channel = &ScriptChannel(digit);
  return true;
}

bool Fail(std::string_view Message) {
  SayLine(Message);
  return false;
}

// The port operand of CONECTA and SERVE: its low 16 bits.
bool ReadPort(std::string_view& Args, uint16_t& Port, bool& Malformed) {
  std::string text;
  int32_t value;
  Malformed = !ParseOperand(Args, text);
  if (Malformed || !IsIntegerText(text, value)) return false;
  Port = static_cast<uint16_t>(value);
  return true;
}

// The channel becomes the connection Socket when it is one. A wait given up for Ctrl+Break
// says nothing: the run stops there.
bool TakeConnection(TScriptChannel& Channel, int Socket) {
  Channel.Socket = Socket;
  if (Socket < 0) return KrCrt::BreakRequested ? false : Fail(kConnectError);
  Channel.Reader = krinet::NewSocketReader(Socket);
  Channel.IsSocket = true;
  Channel.Open = true;
  return true;
}

bool WriteToFile(TScriptChannel& Channel, std::string_view Text, bool LineEnd) {
  std::string bytes(Text);
  if (LineEnd) bytes += "\r\n";
  errno = 0;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), Channel.TextFile) == bytes.size() &&
                  std::fflush(Channel.TextFile) == 0;
  ScriptIoStatus = ok ? 0 : FileErrorNumber();
  std::clearerr(Channel.TextFile);
  return true;
}

// The target of ESCREVE: the console (spoken unless Muted) or a channel.
struct TWriteTarget {
  TScriptChannel* Channel = nullptr;
  bool Muted = false;
};

bool WriteToChannel(const TWriteTarget& Target, std::string_view Text, bool LineEnd) {
  if (!Target.Channel) {
    KrCrt::ConsoleOutput(LineEnd ? std::string(Text) + "\r\n" : std::string(Text));
    // A write that Ctrl+Break cut short is not spoken: the run stops there.
    if (KrCrt::BreakRequested) return false;
    if (!Target.Muted) krwin::SpeakText(std::string(Text));
    return true;
  }
  TScriptChannel& channel = *Target.Channel;
  if (!channel.Open) return Fail(kFileError);
  if (!channel.IsSocket) return WriteToFile(channel, Text, LineEnd);
  const std::string bytes = LineEnd ? std::string(Text) + "\r\n" : std::string(Text);
  const bool sent = !bytes.empty() && krinet::SocketSend(channel.Socket, bytes, kPeerSilenceSec);
  ScriptIoStatus = sent ? 0 : 1;
  // A send given up for Ctrl+Break says nothing: the run stops there.
  return sent || !KrCrt::BreakRequested;
}

// A file operation that may be silenced by a trailing "&": the message (with the name cut as a
// report's values are) and a failure, or a quiet success.
bool Outcome(bool Done, bool Silent, std::string_view Message, std::string_view Name) {
  if (Done || Silent) return true;
  if (!Message.empty()) SayLine(std::string(Message) + text::ReportText(Name));
  return false;
}

// Two operands and nothing after them.
bool ReadTwoNames(std::string_view Args, std::string& First, std::string& Second) {
  return ParseOperand(Args, First) && ParseOperand(Args, Second) && Args.empty();
}

std::string NextFound(uint32_t Attribute) {
  files::TSearchRec found;
  while (files::FindNext(State.Search.Handle, found))
    if (found.Attr & Attribute) return found.Name;
  return "";
}

}  // namespace

TScriptChannel& ScriptChannel(char Digit) {
  return State.Channels[static_cast<std::size_t>(Digit - '0')];
}

void CloseAllChannels() {
  for (TScriptChannel& channel : State.Channels) CloseChannel(channel);
}

bool ReadChannelLine(TScriptChannel& Channel, std::string& Line) {
  Line.clear();
  if (!Channel.Open) return Fail(kFileError);
  if (Channel.IsSocket) {
    ScriptIoStatus = krinet::SocketReadLine(Channel.Reader.get(), Line, kPeerSilenceSec) ? 0 : 1;
    return true;
  }
  errno = 0;
  int c = std::fgetc(Channel.TextFile);
  if (c == EOF) {
    ScriptIoStatus = std::ferror(Channel.TextFile) ? FileErrorNumber() : 1;
    std::clearerr(Channel.TextFile);
    return true;
  }
  // A line is cut where a received one is; the rest is read by the next LE.
  bool whole = true;
  for (; c != EOF && c != '\n'; c = std::fgetc(Channel.TextFile)) {
    Line += static_cast<char>(c);
    if (Line.size() >= krinet::MaxLineLength) {
      whole = false;
      break;
    }
  }
  if (whole && !Line.empty() && Line.back() == '\r') Line.pop_back();
  ScriptIoStatus = std::ferror(Channel.TextFile) ? FileErrorNumber() : whole ? 0 : 1;
  std::clearerr(Channel.TextFile);
  return true;
}

bool CmdOpenFile(std::string_view Args) {
  const bool append = TakeTrailingAmpersand(Args);
  TScriptChannel* channel;
  std::string name;
  if (!ReadChannelToOpen(Args, channel) || !ParseOperand(Args, name) || name.empty())
    return Fail("Erro na abertura do arquivo " + text::ReportText(name));
  CloseChannel(*channel);
  // Appending never truncates: a missing file is created, an existing one grows.
  channel->TextFile = files::OpenChannelStream(name, append);
  if (!channel->TextFile) {
    diag::Report("script file " + text::ReportText(name), std::strerror(errno));
    return Fail("Erro na abertura do arquivo " + text::ReportText(name));
  }
  channel->Open = true;
  return true;
}

bool CmdClose(std::string_view Args) {
  char digit;
  if (!ParseChannelRef(Args, digit)) return Fail(kCloseError);
  return CloseChannel(ScriptChannel(digit)) || Fail(kCloseError);
}

bool CmdInternet(std::string_view Args) {
  const std::string word = text::UpperLatin1(Args);
  if (word == "INICIA") krinet::InetStartup();  // the layer's answer is not looked at
  else if (word == "TERMINA") krinet::InetCleanup();
  else return false;
  return true;
}

bool CmdConnect(std::string_view Args) {
  TScriptChannel* channel;
  std::string host;
  uint16_t port;
  bool malformed;
  if (!ReadChannelToOpen(Args, channel) || !ParseOperand(Args, host)) return Fail(kConnectError);
  if (!ReadPort(Args, port, malformed)) return Fail(malformed ? kConnectError : kPortError);
  CloseChannel(*channel);
  return TakeConnection(*channel, krinet::TcpConnect(host, port));
}

bool CmdServe(std::string_view Args) {
  TScriptChannel* channel;
  uint16_t port;
  bool malformed;
  if (!ReadChannelToOpen(Args, channel)) return Fail(kConnectError);
  if (!ReadPort(Args, port, malformed)) return Fail(malformed ? kConnectError : kPortError);
  CloseChannel(*channel);
  const bool everywhere = text::IsTrueFlag(krwin::ReadFamilyIni("BRELVIN", "SERVETODOS"));
  const int listener = krinet::TcpListen(port, everywhere);
  if (listener < 0) return Fail(kConnectError);
  const int socket = krinet::TcpAccept(listener);
  krinet::TcpClose(listener);
  return TakeConnection(*channel, socket);
}

bool CmdObserve(std::string_view Args) {
  const bool keyboard = StartsWithUpper(Args, "TECLADO ");
  char digit = 0;
  if (keyboard) Args.remove_prefix(8);
  else if (!ParseChannelRef(Args, digit)) return false;
  uint8_t slot;
  if (!ParseVariableRef(Args, slot) || !Args.empty()) return false;
  bool ready;
  if (keyboard) {
    ready = KrCrt::KeyWaiting();
  } else {
    const TScriptChannel& channel = ScriptChannel(digit);
    ready = channel.Open && channel.IsSocket && krinet::SocketReaderReady(channel.Reader.get());
  }
  ScriptVariable(slot) = ready ? "1" : "0";
  return true;
}

bool CmdWrite(std::string_view Args) {
  ScriptIoStatus = 0;
  const bool lineEnd = !TakeTrailingAmpersand(Args);
  TWriteTarget target;
  if (!Args.empty() && Args[0] == '#') {
    if (Args.size() < 2 || Args[1] < '0' || Args[1] > '9') return Fail(kFileError);
    target.Channel = &ScriptChannel(Args[1]);
    Args.remove_prefix(2);
  } else if (StartsWithUpper(Args, "MUDO")) {
    target.Muted = true;
    Args.remove_prefix(4);
  }
  Args = text::Trim(Args);
  bool ok;
  if (Args.empty()) {
    ok = WriteToChannel(target, "", true);
  } else {
    std::string all;
    ok = ParseOperandList(Args, all) && WriteToChannel(target, all, lineEnd) && Args.empty();
  }
  krwin::WaitWhileSpeaking();
  // As FALA: speech that Ctrl+Break stopped makes the command fail.
  return ok && !KrCrt::BreakRequested;
}

bool CmdCheck(std::string_view Args) {
  uint8_t slot;
  if (!ParseVariableRef(Args, slot) || !Args.empty()) return false;
  ScriptVariable(slot) = IntegerText(ScriptIoStatus);
  return true;
}

bool CmdIp(std::string_view Args) {
  bool local;
  if (StartsWithUpper(Args, "LOCAL ")) local = true;
  else if (StartsWithUpper(Args, "REMOTO ")) local = false;
  else return false;
  Args.remove_prefix(local ? 6 : 7);
  char digit;
  uint8_t slot;
  if (!ParseChannelRef(Args, digit) || !ParseVariableRef(Args, slot)) return false;
  const int socket = ScriptChannel(digit).Socket;
  if (socket < 0) return false;
  const std::optional<std::string> address =
      local ? sockets::LocalAddress(socket) : sockets::PeerAddress(socket);
  ScriptVariable(slot) = address.value_or("0.0.0.0");
  return true;
}

bool CmdRemoveFile(std::string_view Args) {
  if (Args.empty()) return false;
  const bool silent = TakeTrailingAmpersand(Args);
  std::string name;
  if (!ParseOperand(Args, name) || name.empty()) return false;
  return Outcome(files::RemoveFile(name), silent, "Erro no apagamento do arquivo ", name);
}

bool CmdRename(std::string_view Args) {
  if (Args.empty()) return false;
  const bool silent = TakeTrailingAmpersand(Args);
  std::string from, to;
  if (!ReadTwoNames(Args, from, to)) return false;
  return Outcome(files::RenameNoReplace(from, to), silent, "", "");
}

bool CmdCopyFile(std::string_view Args) {
  if (Args.empty()) return false;
  const bool silent = TakeTrailingAmpersand(Args);
  std::string from, to;
  if (!ReadTwoNames(Args, from, to)) return false;
  // A copy of any length looks at the window's messages as the run's lines do, and a break
  // stops it as it stops the run.
  switch (files::CopyFile(from, to, false, [] { return !StopAsked(); })) {
    case files::TCopyResult::Copied: return true;
    case files::TCopyResult::Stopped: return false;
    // A source or a target that cannot be opened fails quietly.
    case files::TCopyResult::NoSource:
    case files::TCopyResult::NoTarget: return silent;
    case files::TCopyResult::ReadError:
      return Outcome(false, silent, "Erro no processamento de arquivo ", from);
    // A copy onto the source itself is refused as a copy that cannot be written.
    case files::TCopyResult::SameFile:
    case files::TCopyResult::WriteError: break;
  }
  return Outcome(false, silent, "Erro na escrita de arquivo ", to);
}

bool CmdDirectory(std::string_view Args) {
  const bool silent = TakeTrailingAmpersand(Args);
  const std::string upper = text::UpperLatin1(Args);
  enum { Create, Remove, Change } operation;
  if (upper.starts_with("CRIA ")) operation = Create;
  else if (upper.starts_with("REMOVE ")) operation = Remove;
  else if (upper.starts_with("TROCA ")) operation = Change;
  else return false;
  Args.remove_prefix(Args.find(' ') + 1);
  std::string folder;
  if (!ParseOperand(Args, folder) || !Args.empty()) return false;
  bool done;
  switch (operation) {
    case Create: done = !files::FolderExists(folder) && files::CreateFolder(folder); break;
    case Remove: done = files::RemoveFolder(folder); break;
    default: done = files::SetCurrentFolder(folder); break;
  }
  return Outcome(done, silent, "Erro no processamento do diretório "_w, folder);
}

bool CmdFind(std::string_view Args) {
  uint8_t slot;
  if (!ParseVariableRef(Args, slot) || Args.empty()) return false;
  uint32_t attribute = files::AttrArchive;
  if (StartsWithUpper(Args, "DIR")) {
    Args = text::Trim(Args.substr(std::min<std::size_t>(4, Args.size())));
    attribute = files::AttrDirectory;
  }
  std::string value;
  if (StartsWithUpper(Args, "PRÓXIMO"_w) || StartsWithUpper(Args, "PROXIMO")) {
    if (!text::Trim(Args.substr(7)).empty()) return false;
    value = NextFound(State.Search.Attribute);
  } else if (Args.empty()) {
    value = files::CurrentFolder();
  } else {
    std::string pattern;
    if (!ParseOperand(Args, pattern) || !Args.empty()) return false;
    State.Search = TScriptSearch{{}, attribute};
    files::TSearchRec found;
    if (files::FindFirst(pattern, attribute, State.Search.Handle, found)) value = found.Name;
  }
  ScriptVariable(slot) = text::Trim(value);
  return true;
}

void ResetFilesForTests() {
  CloseAllChannels();
  State.Search = TScriptSearch{};
}

}  // namespace krscript::detail
