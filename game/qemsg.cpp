/*
 * Keeps every text the game shows or speaks in one constant table of key and text pairs, and
 * builds on it the ways the game talks to the player. GetMessageText is the single lookup that all
 * the other calls go through. SayMessage writes a text and then plays its recording or speaks it,
 * and AskKeyMessage says one and reads a key. The form and menu helpers label fields and items
 * with a key's text while also passing the key itself. ClearSidePanel blanks a fixed part of the
 * screen; apart from the table, nothing here keeps state of its own.
 */
#include "game/qemsg.h"

#include <array>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "platform/text.h"
#include "speech/krwin.h"
#include "widgets/krform.h"

namespace qemsg {

namespace {

// One entry of the table: Key is what callers pass, and Text is what is written or spoken. The
// table is constexpr, so every entry is fixed when the program is built.
struct TMessage {
  std::string_view Key;
  std::string_view Text;
};

// Texts keep their trailing blanks: they separate a text from what follows on the same line.
constexpr std::array kMessages = std::to_array<TMessage>({
    {"QEINIC", "Brelvin - editor de jogos educacionais"_w},
    {"QEVERSAO", "Versão "_w},
    {"QEFIM", "Fim do Brelvin"_w},
    {"QEJOGCRI", "Opção: Jogar, Criar ou Editar? "_w},
    {"QEJOGAR", "Jogar"_w},
    {"QECRIAR", "Criar"_w},
    {"QEEDITAR", "Editar"_w},
    {"QENOMJOG", "Informe o nome do jogo ou use as setas"_w},
    {"QENOMNOV", "Informe o novo nome deste jogo:"_w},
    {"QEASSMES", "Assumido o mesmo do diretório"_w},
    {"QEDESTRU", "Posso destruir o jogo existente? "_w},
    {"QEDESIST", "Desistiu"_w},
    {"QEERRCRI", "Erro ao criar o arquivo"_w},
    {"QEARQOK", "Arquivo gravado"_w},
    {"QENAOGRV", "Ok, as modificações não foram gravadas"_w},
    {"QENAOTEM", "Este diretório não tem arquivos .BRL"_w},
    {"QEDIRNAO", "Diretório de jogos não foi encontrado"_w},
    {"QEESCPAS", "Escolha uma pasta de jogos com as setas"_w},
    {"QEDIRATU", "Foi assumido o diretório atual para as pastas de jogos"_w},
    {"QEDIRACR", "Informe o nome do diretório a criar para o jogo"_w},
    {"QEDIREXI", "Diretório já existia, posso reusar? "_w},
    {"QEERCRIA", "Erro ao criar o diretório"_w},
    {"QEERACED", "Erro ao acessar o diretório criado"_w},
    {"QEOPPRIN", "Editando o jogo"_w},
    {"QEOPCAO", "Brelvin - qual sua opção? "_w},
    {"QEOPSET", "Escolha a opção com as setas."_w},
    {"QEAJP_D", "D - editar dados gerais."_w},
    {"QEAJP_C", "C - configurar apresentação."_w},
    {"QEAJP_E", "E - Editar os lugares do jogo."_w},
    {"QEAJP_P", "P - programação avançada"_w},
    {"QEAJP_S", "S - Salvar o projeto."_w},
    {"QEAJP_N", "N - Salvar com outro nome."_w},
    {"QEAJP_I", "I - Importar mídias para o jogo."_w},
    {"QEAJP_R", "R - Importar um roteiro."_w},
    {"QEAJP_G", "G - Gerar um roteiro a partir do jogo"_w},
    {"QEAJP_X", "X - Executar o jogo."_w},
    {"QEAJP_A", "A - Abandonar sem gravar."_w},
    {"QEAJP_ES", "ESC - Terminar"_w},
    {"QECONFAL", "Confirma as alterações? "_w},
    {"QEERRARQ", "Erro ao ler o arquivo do jogo"_w},
    {"QELINHA", "O problema está na linha "_w},
    {"QECONTEU", "Conteúdo lido:"_w},
    {"QELSLINV", "Lugar do slide inválido"_w},
    {"QEEDILOC", "Editando os lugares do jogo"_w},
    {"QEEDISET", "Escolha o lugar com as setas, depois tecle F9."_w},
    {"QEF1F9", "Aperte F9 para menu, F1 para ajuda."_w},
    {"QEOPCOES", "As opções são:"_w},
    {"QEAJU_I", "I - inserir novo lugar"_w},
    {"QEAJU_E", "E - editar características do lugar"_w},
    {"QEAJU_P", "P - programar ações simples"_w},
    {"QEAJU_M", "M - mover"_w},
    {"QEAJU_R", "R - remover lugar"_w},
    {"QEAJU_V", "V - visualizar"_w},
    {"QEAJU_S", "S - editar os slides"_w},
    {"QEAJU_X", "X - executar a partir daqui"_w},
    {"QEOPINV", "Opção inválida"_w},
    {"QETITLUG", "Informe o nome do lugar:"_w},
    {"QEANTDEP", "Insere antes ou depois daqui? "_w},
    {"QESEMSLD", "Este lugar ainda não tem nenhum slide."_w},
    {"QECRIAUT", "Posso criar automaticamente? "_w},
    {"QEEDISLI", "Editando os slides do jogo"_w},
    {"QESLISET", "Escolha o slide com as setas, tecle F9 para opções"_w},
    {"QEAJS_I", "I - inserir novo slide"_w},
    {"QEAJS_M", "M - mover slide"_w},
    {"QEAJS_R", "R - remover slide"_w},
    {"QEAJS_E", "E - editar slide"_w},
    {"QEAJS_D", "D - duplicar slide"_w},
    {"QEAJS_V", "V - visualizar slide"_w},
    {"QEEDSLID", "Editore o slide, ESC termina"_w},
    {"QELUGINV", "Lugar inválido"_w},
    {"QECONREM", "Confirma a remoção? "_w},
    {"QENAOIMP", "Não implementado"_w},
    {"QEEDNLUG", "Editando lugar"_w},
    {"QESLDINV", "Slide inválido"_w},
    {"QETITSLD", "Informe o título do slide"_w},
    {"QENAOEXI", "Arquivo não existe."_w},
    {"QEQUERCR", "Quer editar um novo jogo?"_w},
    {"QEINFMOV", "Informe o lugar para o qual vai mover"_w},
    {"QESLDMAX", "Excedido o máximo de slides do lugar"_w},
    {"QELUGMAX", "Excedido o máximo de lugares do jogo"_w},
    {"QESLDFOR", "Slides deixados de fora: "_w},
    {"QELUGFOR", "Lugares deixados de fora: "_w},
    {"QEPRIFOR", "O primeiro deles: "_w},
    {"QEDADMAI", "Outros dados ignorados: "_w},
    {"QETXTMAX", "Excedido o tamanho máximo dos textos do lugar"_w},
    {"QETXTFOR", "Textos cortados no caractere 999: "_w},
    {"QEROTMAX", "Este roteiro é maior do que um jogo pode conter."_w},
    {"QECNFFIM", "Confirma fim? "_w},
    {"QECNFABN", "Confirma abandono sem gravar? "_w},
    {"QEAPTENT", "Aperte enter"_w},
    {"QEAUTOR", "Autor: "_w},
    {"QE_NOME", "Nome do Jogo"_w},
    {"QE_AUTOR", "Autor"_w},
    {"QE_CRIAC", "Data de Criação"_w},
    {"QE_VERS", "Versão"_w},
    {"QE_DATA", "Data da versão"_w},
    {"QE_COMEN1", "Comentários: 1"_w},
    {"QE_COMEN2", "2"_w},
    {"QE_COMEN3", "3"_w},
    {"QE_COMEN4", "4"_w},
    {"QE_COMEN5", "5"_w},
    {"QE_IMG", "Imagem de fundo"_w},
    {"QE_FONTE", "Fonte do texto"_w},
    {"QE_TFONT", "Tamanho"_w},
    {"QE_NEGRI", "Negrito"_w},
    {"QE_ALEAT", "Aleatório"_w},
    {"QE_NARRA", "Narrando"_w},
    {"QEC_NOME", "Nome"_w},
    {"QEC_CATE", "Categoria"_w},
    {"QEC_RESP", "Resposta esperada"_w},
    {"QEC_LUOK", "Se OK, que lugar?"_w},
    {"QEC_LERR", "Erro, que lugar?"_w},
    {"QEC_JOGT", "Jogo termina aqui?"_w},
    {"QEC_PONT", "Pontos ganhos ao chegar"_w},
    {"QEC_MID", "Mídia de fundo"_w},
    {"QEC_CFND", "Cor do Fundo"_w},
    {"QEC_CLET", "Cor da Letra"_w},
    {"QEG_IMGF", "Imagem de fundo .JPG"_w},
    {"QESL_TIT", "Título"_w},
    {"QESL_FIG", "Figura .JPG"_w},
    {"QESL_PFG", "Posiçao da figura"_w},
    {"QESL_MID", "Mídia a tocar"_w},
    {"QESL_ESP", "Espera a mídia"_w},
    {"QESL_AVN", "Avanço automático"_w},
    {"QESL_EFT", "Efeito"_w},
    {"QESL_FAL", "Fala Texto"_w},
    {"QESL_PTX", "Posição do texto"_w},
    {"QESL_T1", "Texto 1"_w},
    {"QESL_T2", "Texto 2"_w},
    {"QESL_T3", "Texto 3"_w},
    {"QESL_T4", "Texto 4"_w},
    {"QESL_T5", "Texto 5"_w},
    {"QESL_T6", "Texto 6"_w},
    {"QESL_T7", "Texto 7"_w},
    {"QESL_T8", "Texto 8"_w},
    {"QESL_T9", "Texto 9"_w},
    {"QESL_T10", "Texto 10"_w},
    {"QECHAEDI", "Chamando editor"_w},
    {"QEERREDI", "Erro na edição do arquivo de programa"_w},
    {"QESECNAO", "A seção gravada de novo no editor não entrou no arquivo de programa"_w},
    {"QESECFIC", "O texto gravado ficou no arquivo "_w},
    {"QEPROAVN", "Programação avançada"_w},
    {"QEOPPROG", "Escolha com as setas a opção de programação, ESC cancela"_w},
    {"QEAUTPRG", "Gerar a programação automaticamente"_w},
    {"QECRIPRG", "Criar e editar programa novo"_w},
    {"QEEDIPRG", "Editar programa atual"_w},
    {"QEASSPRG", "Associar um programa existente a este jogo"_w},
    {"QEINBPRG", "Desassociar o programa deste jogo"_w},
    {"QEPRGNSL", "Programa não está selecionado."_w},
    {"QENOMPRG", "Editore o nome do programa"_w},
    {"QEPRGNAO", "Programa não pôde ser criado"_w},
    {"QEARQJAX", "Arquivo já existe, quer destruir? "_w},
    {"QEARQMUD", "Outra cópia do Brelvin mudou este jogo. Quer gravar por cima? "_w},
    {"QESETPRG", "Use as setas para escolher o programa"_w},
    {"QEPRGINB", "Programa inibido."_w},
    {"QEERRESC", "Erro de escrita do programa..."_w},
    {"QEPGMNEX", "Programa ainda não existe, executando a programação simples."_w},
    {"QEAPROVT", "Transcreve também a programação simples pré-existente? "_w},
    {"QEERRPGM", "Erro de execução no programa "_w},
    {"QECATEXC", "Número de categorias esgotada, aperte enter"_w},
    {"QEERCONT", "Erro no contador de categorias, aperte enter"_w},
    {"QEFIMJOG", "Fim do Jogo"_w},
    {"QEOK", "Ok"_w},
    {"QEIMPORT", "Importando Mídias para o jogo"_w},
    {"QEDIRIMP", "Informe a pasta que contém os arquivos a importar"_w},
    {"QENEXIST", "Esta pasta não existe"_w},
    {"QEUSESTA", "Use as setas para selecionar um arquivo"_w},
    {"QEOKCOP", "Ok, copiado"_w},
    {"QEJAPAST", "Este arquivo já está na pasta do jogo"_w},
    {"QEERRCOP", "Erro ao copiar o arquivo"_w},
    {"QEINFROT", "Informe o nome do roteiro .TXT"_w},
    {"QENAOROT", "Este não parece ser um arquivo de roteiro."_w},
    {"QECONMAN", "Consulte o manual para maiores detalhes."_w},
    {"QEDGNALT", "Dados gerais não foram alterados."_w},
    {"QEARNACE", "Arquivo não está acessível."_w},
    {"QEGERALT", "Dados gerais serão alterados, confira."_w},
    {"QEROTCRG", "Roteiro carregado."_w},
    {"QEDADIGN", "Dados ignorados no lugar: "_w},
    {"QEPRGINC", "Programação de desvio incorreto no lugar: "_w},
    {"QEROTEXI", "Um roteiro com este nome já existe.  Quer sobrescrever? "_w},
    {"QEROTCRI", "Roteiro equivalente criado."_w},
    {"QECATNEX", "Categoria inexistente, aperte enter"_w},
    // The per-place entry and exit scripts.
    {"QEAJU_A", "A - programação avançada (para craques)"_w},
    {"QEPROGAV", "Programação avançada do lugar"_w},
    {"QEQUEOPP", "Escolha com as setas a opção de programação"_w},
    {"QEPROENT", "Script para a entrada neste lugar"_w},
    {"QEPROSAI", "Script para a saída deste lugar"_w},
    {"QEPROUTR", "Editar todos os scripts"_w},
    {"QEPRMOD", "Modelinhos de script para copiar"_w},
    {"QETRMPR", "Terminar a programação"_w},
    {"QEFPROGR", "Fim da programação "_w},
    {"QEERRSCP", "Erro de execução no script "_w},});

}  // namespace

// Returns a copy of the text found by a linear scan over the table. For example,
// GetMessageText("QEOK") gives "Ok", while an unknown key such as "QEXYZ" comes back unchanged, so
// a missing entry shows its key rather than nothing.
std::string GetMessageText(std::string_view Key) {
  for (const TMessage& m : kMessages)
    if (m.Key == Key) return std::string(m.Text);
  // No table key is empty, so an empty Key falls through to here and gives an empty string.
  return std::string(Key);
}

// These two words are not in the table, so they cannot be looked up or recorded under a key the
// way messages are.
std::string_view YesNoText(bool Flag) { return Flag ? "SIM"_w : "NÃO"_w; }

// NewLines picks the layout. A negative value speaks without writing anything, and zero writes the
// text and leaves the cursor right after it for a reply on the same line. A value N writes the
// text followed by N line breaks, and the message is voiced in every case.
void SayMessage(std::string_view Key, int NewLines) {
  std::string text = GetMessageText(Key);
  if (NewLines >= 0) KrCrt::ConsoleOutput(text);
  // The line breaks are written before any sound starts, so the screen is complete while the
  // player listens.
  for (int i = 0; i < NewLines; ++i) KrCrt::ConsoleOutput("\r\n");
  std::string recording(Key);  // a message may be recorded under its key
  // Each message takes exactly one of the two paths: its recording when one exists under the key's
  // name, otherwise the text through speech. An empty key always goes to speech.
  if (!recording.empty() && krwin::SoundFileExists(recording)) krwin::PlaySoundByName(recording);
  else krwin::SpeakText(text);
  // Blocks until the sound or speech is over, so the caller's next output or prompt does not start
  // while this one is still being heard.
  krwin::WaitWhileSpeaking();
}

char AskKeyMessage(std::string_view Key, int NewLines, uint8_t Background) {
  // The background applies only while the prompt is written and is set back to 0 before the key is
  // read, so the echoed key and later text use background 0.
  KrCrt::SetBackgroundColor(Background);
  // Zero line breaks keep the cursor on the prompt's line, so the key is echoed right after it.
  SayMessage(Key, 0);
  KrCrt::SetBackgroundColor(0);
  // ext receives the second code of a special key and is not used further.
  char pressed, ext;
  krwin::ReadKeyEcho(pressed, ext);
  // A special key returns at once, before any line break, leaving the cursor at the end of the
  // prompt.
  if (pressed == keys::Extended) return keys::Extended;
  // The loop runs NewLines + 1 times: one break ends the line of the echoed key and the rest are
  // the breaks asked for. With NewLines 1, two breaks are written.
  for (int i = 0; i <= NewLines; ++i) KrCrt::ConsoleOutput("\r\n");
  // The cast through unsigned char keeps bytes above 127 from reaching the upper-casing as
  // negative values. A typed 's' comes back as 'S', so callers compare against upper-case letters.
  return static_cast<char>(text::UpperAsciiChar(static_cast<unsigned char>(pressed)));
}

void AddMessageField(std::string_view Key, std::string& Value, int MaxLen, int Width) {
  // Key is passed both as the field's own name and, through GetMessageText, as its visible label.
  krform::AddFormField(std::string(Key), GetMessageText(Key), Value, MaxLen, Width);
}

// Callers can pass an option list that may be empty without choosing between the two calls
// themselves.
void AddMessageFieldWithOptions(std::string_view Key, std::string& Value, int MaxLen, int Width,
                                const std::string& Options) {
  // An empty Options string makes a plain field through AddMessageField, so both calls label a
  // field the same way.
  if (Options.empty()) AddMessageField(Key, Value, MaxLen, Width);
  else krform::AddFormFieldWithOptions(std::string(Key), GetMessageText(Key), Value, MaxLen, Width, Options);
}

void AddMessageMenuItem(std::string_view Key) {
  // As with fields, the key goes along with its text rather than only the text.
  krform::AddPopupMenuItem(std::string(Key), GetMessageText(Key));
}

void ClearSidePanel() {
  // The cursor is saved so it can be put back once the window changes.
  int col = KrCrt::CursorCol(), row = KrCrt::CursorRow();
  KrCrt::SetTextWindow(40, 7, 80, 19);
  // Background is set to 0 before clearing, so the cleared area takes background 0, and it stays 0
  // after the call.
  KrCrt::SetBackgroundColor(0);
  KrCrt::ClearWindow();
  // The window is always reset to the full 80 by 25 screen, so any narrower window the caller had
  // is replaced. The saved column and row are then applied in that full window.
  KrCrt::SetTextWindow(1, 1, 80, 25);
  KrCrt::MoveCursor(col, row);
}

}  // namespace qemsg
