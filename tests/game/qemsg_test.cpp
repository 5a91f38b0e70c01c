/*
 * Checks qemsg's message table: exact texts for a sample of keys, that the texts are stored as
 * Windows-1252 bytes, that a key not in the table comes back unchanged, and the yes/no words.
 */
#include "game/qemsg.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace {

// A key with its expected text; text compares equal to the table, so the _w literal yields the
// same Windows-1252 bytes that the test at 310 spells out.
struct TextCase {
  const char* key;
  std::string_view text;
};

// A sample across the table: first and last keys, trailing and double blanks, accents, the
// labels, the help items, the per-place script keys and the texts as they are spelled.
const TextCase kTexts[] = {
    {"QEINIC", "Brelvin - editor de jogos educacionais"_w},
    {"QEVERSAO", "Versão "_w},
    {"QEJOGCRI", "Opção: Jogar, Criar ou Editar? "_w},
    {"QENOMNOV", "Informe o novo nome deste jogo:"_w},
    {"QEDIREXI", "Diretório já existia, posso reusar? "_w},
    {"QEAJP_ES", "ESC - Terminar"_w},
    {"QELINHA", "O problema está na linha "_w},
    {"QECONTEU", "Conteúdo lido:"_w},
    {"QELSLINV", "Lugar do slide inválido"_w},
    {"QEAJU_X", "X - executar a partir daqui"_w},
    {"QEEDSLID", "Editore o slide, ESC termina"_w},
    {"QEAUTOR", "Autor: "_w},
    {"QE_COMEN1", "Comentários: 1"_w},
    {"QE_COMEN5", "5"_w},
    {"QEC_LUOK", "Se OK, que lugar?"_w},
    {"QEG_IMGF", "Imagem de fundo .JPG"_w},
    {"QESL_PFG", "Posiçao da figura"_w},
    {"QESL_T10", "Texto 10"_w},
    {"QEPGMNEX", "Programa ainda não existe, executando a programação simples."_w},
    {"QEAPROVT", "Transcreve também a programação simples pré-existente? "_w},
    {"QEERRPGM", "Erro de execução no programa "_w},
    {"QEROTEXI", "Um roteiro com este nome já existe.  Quer sobrescrever? "_w},
    {"QECATNEX", "Categoria inexistente, aperte enter"_w},
    {"QEAJU_A", "A - programação avançada (para craques)"_w},
    {"QEFPROGR", "Fim da programação "_w},
    {"QEERRSCP", "Erro de execução no script "_w},
};

TEST(MessageTable, TextsAreExact) {
  // The key is streamed on failure, so a wrong entry names itself.
  for (const TextCase& c : kTexts) EXPECT_EQ(qemsg::GetMessageText(c.key), c.text) << c.key;
}

TEST(MessageTable, TextsAreWindows1252) {
  EXPECT_EQ(qemsg::GetMessageText("QEVERSAO"), "Vers\xE3o ");
  EXPECT_EQ(qemsg::GetMessageText("QEOPINV"), "Op\xE7\xE3o inv\xE1lida");
}

TEST(MessageTable, MissingKeyStandsForItself) {
  // Lookup is exact: a lower-case key, a trailing blank, the bare QE prefix and unknown keys are
  // all returned as passed.
  for (const char* key : {"qeinic", "QEINIC ", "QE", "", "QEXYZ", "_bip"})
    EXPECT_EQ(qemsg::GetMessageText(key), key);
}

TEST(MessageTable, YesNoWords) {
  EXPECT_EQ(qemsg::YesNoText(true), "SIM");
  // The negative word is expected in Windows-1252 bytes, like the table texts.
  EXPECT_EQ(qemsg::YesNoText(false), "N\xC3O");
}

}  // namespace
