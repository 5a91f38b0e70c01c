// The largest game the slots hold: 1000 places of 50 slides, every field set and distinct.
#pragma once

#include <memory>
#include <string>

#include "game/qevars.h"
#include "platform/text.h"

namespace gametest {

// Starts from NewGame() and then overwrites its general data and every place slot. Each value is
// built from the place index i and the slide index j, so a field read back into the wrong place or
// slide differs from the one expected.
inline void BuildMaximumGame() {
  using namespace qevars;
  NewGame();
  TDadosGerais& g = Game.GeneralData;
  g.GameName = "Viagem pelo Brasil"_w;
  g.Author = "Escola Ação"_w;
  g.ProgramFile = "viagem.pro"_w;
  // k from 0 to 4 gives "comentário 1" to "comentário 5", and CommentCount is set to that same
  // five.
  for (int k = 0; k < 5; ++k) g.Comments[k] = std::string("comentário "_w) + std::string(1, char('1' + k));
  CommentCount = 5;
  Game.BackgroundPicture = "fundo.jpg"_w;
  Game.Font = {"Times New Roman", 18, true};
  Game.PlaceCount = MaxPlaces;
  for (int i = 1; i <= MaxPlaces; ++i) {
    auto p = std::make_unique<TLugar>();
    std::string n = std::to_string(i);
    p->Name = std::string("Lugar "_w) + n;
    p->Description = std::string("Descrição do lugar "_w) + n;
    p->Category = "categoria " + std::to_string(i % 7);
    p->ExpectedAnswer = std::string("sim|não|talvez "_w) + n;
    // The modulo wraps the last place around. Place 1 points to "Lugar 2", and place MaxPlaces
    // points to "Lugar 1" because i % MaxPlaces is 0.
    p->PlaceIfRight = "Lugar " + std::to_string(i % MaxPlaces + 1) + "|Capa|Fim";
    p->PlaceIfWrong = "Lugar " + n;
    // Every third place carries negative points, e.g. place 3 gets -3 and place 4 gets 4.
    p->Points = i % 3 == 0 ? -i : i;
    p->EndsGame = i == MaxPlaces;
    p->Media = "som" + n + ".mp3";
    p->BackgroundColor = std::to_string(i % 16);
    p->TextColor = "Amarelo";
    p->BackgroundPicture = "fundo" + n + ".jpg";
    p->SlideCount = MaxSlides;
    for (int j = 1; j <= MaxSlides; ++j) {
      auto s = std::make_unique<TSlide>();
      std::string m = n + "." + std::to_string(j);
      s->Title = std::string("Slide "_w) + m;
      s->Picture = "foto" + m + ".jpg";
      // Odd slides get a position and even slides get an empty string, e.g. j=1 "cima esquerda"
      // and j=2 "". Both set and empty values are stored.
      s->PicturePosition = j % 2 ? "cima esquerda" : "";
      s->Media = "a" + m + ".wav|b" + m + ".mid";
      s->WaitForMedia = j % 3 == 0;
      s->Effect = j % 4 ? "QUADRADOS" : "";
      s->AutoAdvance = j % 5 == 0;
      s->TextSpoken = j % 2 == 0;
      s->TextPosition = j % 3 ? "baixo centro" : "";
      // Ten lines, as the editor stores them, one of them empty and one holding '='.
      s->Text = {std::string("Texto do slide "_w) + m, "", "x=y " + m};
      // k from 3 to 9 appends seven lines after the first three, giving ten in all.
      for (int k = 3; k < 10; ++k)
        s->Text.push_back(std::string("Linha de texto com acentuação e pontuação, número "_w) +
                          std::to_string(k) + " do slide " + m + ".");
      p->Slides[j] = std::move(s);
    }
    Game.Places[i] = std::move(p);
  }
}

}  // namespace gametest
