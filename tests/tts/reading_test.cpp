// Whole sentences of a classroom read by the built-in voice's normalisation with its real data:
// numbers agree with the feminine nouns they count, arithmetic, units of measure, and the period
// that ends a sentence before a bracket, a quote or a line break; areas and volumes, a unit
// before its number, fractions, roman numerals and the school's abbreviations.
#include <gtest/gtest.h>

#include "normalised.h"
#include "support/reset_tts.h"
#include "voice_data.h"

namespace {

struct Sentence {
  const char* text;
  const char* words;
};

const Sentence kSentences[] = {
    // A number agrees with the feminine noun it counts, in every group that counts it.
    {"A aula tem 2 horas.", "A aula tem duas horas."},
    {"Foi só 1 vez.", "Foi só uma vez."},
    {"A turma tem 21 alunas e 30 alunos.", "A turma tem vinte e uma alunas e trinta alunos."},
    {"O livro tem 200 páginas, o outro 222 páginas.",
     "O livro tem duzentas páginas, o outro duzentas e vinte e duas páginas."},
    {"Vieram 2 mil pessoas, depois 200.000 pessoas.",
     "Vieram duas mil pessoas, depois duzentas mil pessoas."},
    {"A cidade tem 32 escolas e 2.500.000 pessoas.",
     "A cidade tem trinta e duas escolas e dois milhões e quinhentas mil pessoas."},
    {"Ela tem 1 irmã e leu 1.001 noites.", "Ela tem uma irmã e leu mil e uma noites."},
    {"Foram 2 vezes, em 2 lições, com 2 flores e 2 mães.",
     "Foram duas vezes, em duas lições, com duas flores e duas mães."},
    {"Leia 2 págs. por dia.", "Leia duas páginas por dia."},
    {"Escolha 2 das alunas e 2 outras, nas 2 primeiras questões; 1 das alunas fica.",
     "Escolha duas das alunas e duas outras, nas duas primeiras questões; uma das alunas fica."},
    // Masculine nouns, nouns in -a among them, and numbers that count nothing stay as they are.
    {"São 2 dias, 2 mapas, 2 problemas, 2 planetas, 2 sistemas, 2 programas e 2 climas.",
     "São dois dias, dois mapas, dois problemas, dois planetas, dois sistemas, dois programas e "
     "dois climas."},
    {"Há 2 milhões de pessoas e 1 dia.", "Há dois milhões de pessoas e um dia."},
    {"A questão 2 trata de 1 tema; veja a página 1 da lista. F1 fala a palavra.",
     "A questão dois trata de um tema; veja a página um da lista. éfeum fala a palavra."},
    {"Fase 1 Escolha a resposta.", "Fase um Escolha a resposta."},
    {"A questão 1 trata de frações e o item 1 mostra 1 figura.",
     "A questão um trata de frações e o item um mostra uma figura."},
    // Times already agreed.
    {"Às 22h a aula acaba, às 21:01h ela volta.",
     "Às vinte e duas horas a aula acaba, às vinte e uma e um ela volta."},
    // Arithmetic between two numbers; elsewhere " - " stays a pause.
    {"3 x 4 = 12", "três vezes quatro igual a doze"},
    {"Quanto é 2 x 3? E 2 vezes 3? E 1 x 5?",
     "Quanto é duas vezes três ? E duas vezes três ? E um vezes cinco ?"},
    {"7 x 8 = 56", "sete vezes oito igual a cinqüenta e seis"},
    {"10 - 4 = 6", "dez menos quatro igual a seis"},
    {"8 ÷ 2 = 4 e 3×5=15", "oito dividido por dois igual a quatro e três vezes cinco igual a quinze"},
    {"3 - 5 = -2", "três menos cinco igual a menos dois"},
    {"Lápis - borracha; x = 5", "Lápis , borracha; xis igual cinco"},
    // Units after a number are words, singular after 1, with or without a period.
    {"Andei 5 km hoje e 1 km ontem.", "Andei cinco quilômetros hoje e um quilômetro ontem."},
    {"A régua tem 30 cm, o lápis 15cm e a mesa 1 m.",
     "A régua tem trinta centímetros , o lápis quinze centímetros e a mesa um metro ."},
    {"Use 500 g de farinha, 1 kg de açúcar e 5 mg de sal.",
     "Use quinhentos gramas de farinha, um quilograma de açúcar e cinco miligramas de sal."},
    {"Tome 2 l de água e 250 ml de suco.",
     "Tome dois litros de água e duzentos e cinqüenta mililitros de suco."},
    {"O carro anda a 80 km/h; a 1,5 km daqui faz 25 °C.",
     "O carro anda a oitenta quilômetros por hora ; a um vírgula cinco quilômetros daqui faz vinte "
     "e cinco graus Celsius ."},
    {"A prova dura 2 h e 1 min. depois dela, 3 mm e 12 s.",
     "A prova dura duas horas e um minuto depois dela, três milímetros e doze segundos ."},
    {"Espere 5 min.", "Espere cinco minutos ."},
    {"Falou o Min. Souza.", "Falou o ministro Souza."},
    {"Mora na casa nº 12, ele na n° 3, e volta na 2ª-feira.",
     "Mora na casa número doze , ele na número três , e volta na segunda-feira ."},
    // A period before a closing bracket, a closing quote or a line break ends the sentence.
    {"(Veja a figura.) Depois responda.", "(Veja a figura.) Depois responda."},
    {"(Traga lápis, papel etc.)", "(Traga lápis, papel etcétera.)"},
    {"Leia o texto.\nDepois responda.", "Leia o texto.Depois responda."},
    {"Ele disse \"Bom dia.\" e saiu.", "Ele disse aspas Bom dia. aspas e saiu."},
    {"Acesse site.com agora.", "Acesse site ponto com agora."},
    // Dates and the names of signs stay as they are read; a century is a number.
    {"Hoje é 25/12/2026, século XXI, Tom & Ana.",
     "Hoje é vinte e cinco barra doze barra dois mil e vinte e seis , século vinte e um, Tom é "
     "comercial Ana."},
};

const Sentence kMoreSentences[] = {
    // Areas and volumes after a number, singular after 1; ² and ³ elsewhere keep their names.
    {"O terreno tem 300 m² e a sala 1 m².",
     "O terreno tem trezentos metros quadrados e a sala um metro quadrado ."},
    {"O cubo tem 27 cm³, a garrafa 1 cm3 de ar e o tanque 2,5 m3.",
     "O cubo tem vinte e sete centímetros cúbicos , a garrafa um centímetro cúbico de ar e o "
     "tanque dois vírgula cinco metros cúbicos ."},
    {"A Amazônia tem 5 milhões de km², o parque 2 mil km2 e a praça 1 km².",
     "A Amazônia tem cinco milhões de quilômetros quadrados , o parque dois mil quilômetros "
     "quadrados e a praça um quilômetro quadrado ."},
    {"O quadrado de 3 é 3² e o cubo é 3³.",
     "O quadrado de três é três elevado ao quadrado e o cubo é três elevado ao cubo ."},
    // A unit before its number, an area after an article and any unit after "por".
    {"O acidente foi no km 45 da rodovia, do km 3 ao km 10.",
     "O acidente foi no quilômetro quarenta e cinco da rodovia, do quilômetro três ao quilômetro "
     "dez ."},
    {"O preço do m² subiu: R$ 50 o m² e R$ 3 por kg; o km ficou.",
     "O preço do metro quadrado subiu: cinqüenta reais o metro quadrado e três reais por "
     "quilograma; o cáême ficou."},
    // The times sign between measures, and beside a bracket.
    {"A horta mede 3 m x 5 m e a foto 10 cm × 15 cm.",
     "A horta mede três metros por cinco metros e a foto dez centímetros por quinze centímetros ."},
    {"Resolva (4 + 2) x 5 e 3 x (2 + 1).",
     "Resolva (quatro mais dois ) vezes cinco e três vezes (dois mais um )."},
    // Fractions; a date keeps its bars, and so does a number over a year.
    {"Use 1/2 xícara de leite e 3/4 de um litro; 2/3 da turma e 1/5 dos alunos.",
     "Use meia xícara de leite e três quartos de um litro; dois terços da turma e um quinto dos "
     "alunos."},
    {"Faltam 7/10, 9/100 e 3/1000; 4/12 é 1/3 e 1/2 de 8 é 4.",
     "Faltam sete décimos , nove centésimos e três milésimos ; quatro doze avos é um terço e um "
     "meio de oito é quatro ."},
    {"Junte 1/2 kg de farinha, 3/4 l de leite e espere 1/2 h ou 1/4 de hora.",
     "Junte meio quilograma de farinha, três quartos de litro de leite e espere meia hora ou um "
     "quarto de hora."},
    {"A prova é em 10/11/2026 e a lei é a 9394/96.",
     "A prova é em dez barra onze barra dois mil e vinte e seis e a lei é a nove mil e trezentos e "
     "noventa e quatro barra noventa e seis ."},
    // Roman numerals after the words that take them and after a ruler's name: ordinals to ten,
    // in the word's gender, cardinals from eleven; "D." before a ruler's name.
    {"O século V e o século XXI, o capítulo III e a lição IX; leia a parte II do livro IV, volume "
     "XII.",
     "O século quinto e o século vinte e um, o capítulo terceiro e a lição nona; leia a parte "
     "segunda do livro quarto, volume doze."},
    {"No ato II, cena III, do tomo I.", "No ato segundo, cena terceira, do tomo primeiro."},
    {"Nos séculos XV e XVI, leia os capítulos III a V e as partes I, II ou IV.",
     "Nos séculos quinze e dezesseis, leia os capítulos terceiro a quinto e as partes primeira, "
     "segunda ou quarta."},
    {"D. Pedro I e D. Pedro II; D. Maria I; Henrique VIII, Luís XV, Pio XII e o papa João Paulo "
     "II.",
     "Dom Pedro primeiro e Dom Pedro segundo; Dona Maria primeira; Henrique oitavo, Luís quinze, "
     "Pio doze e o papa João Paulo segundo."},
    {"Marque a parte C e o item IV.", "Marque a parte sê e o item IV."},
    // The school's abbreviations; one that ends a sentence still ends it.
    {"Veja, p. ex., a pág. 12 e as págs. 20 e 21 do cap. 3.",
     "Veja, por exemplo, a página doze e as páginas vinte e vinte e um do capítulo três ."},
    {"A Profª Ana, a Prof.ª Bia e o Prof. Caio falaram com a Sra. Lima e a Srta. Rosa.",
     "A professora Ana, a professora Bia e o professor Caio falaram com a senhora Lima e a "
     "senhorita Rosa."},
    {"Obs.: no séc. XVI, ligue para o tel. 3333-4444.",
     "observação: no século dezesseis, ligue para o telefone três três três três traço quatro "
     "quatro quatro quatro ."},
    {"Atenas viveu no séc. V a.C. e Roma caiu em 476 d.C. Depois veio a Idade Média.",
     "Atenas viveu no século quinto antes de Cristo e Roma caiu em quatrocentos e setenta e seis "
     "depois de Cristo. Depois veio a Idade Média."},
    {"Leve lápis, papel etc. Depois entre. Nasceu em 100 a.C.",
     "Leve lápis, papel etcétera. Depois entre. Nasceu em cem antes de Cristo."},
    {"A escola fica a alguns km. Depois dela, a praça.",
     "A escola fica a alguns quilômetros. Depois dela, a praça."},
    // Telephone numbers, ranges with "-", dates and the names of signs stay as they are read.
    {"Ligue 3333-4444, leia as págs. 10-12 e traga \"lápis\" & borracha em 25/12/2026.",
     "Ligue três três três três traço quatro quatro quatro quatro , leia as páginas um zero traço "
     "um dois e traga aspas lápis aspas é comercial borracha em vinte e cinco barra doze barra "
     "dois mil e vinte e seis ."},
};

void ExpectRead(const Sentence* first, const Sentence* last) {
  testsupport::ResetTts();
  ASSERT_TRUE(uttsPreproc::LoadAbbreviations(voicedata::File("portug.abr")));
  ASSERT_TRUE(uttsPreproc::LoadNounGenders(voicedata::File("portug.gen")));
  for (const Sentence* s = first; s != last; ++s)
    EXPECT_EQ(normalised::Of(s->text), s->words) << s->text;
  testsupport::ResetTts();
}

TEST(ClassroomReading, SentencesReadAsATeacherReadsThem) {
  ExpectRead(std::begin(kSentences), std::end(kSentences));
}

TEST(ClassroomReading, MeasuresFractionsNumeralsAndAbbreviationsReadAsATeacherReadsThem) {
  ExpectRead(std::begin(kMoreSentences), std::end(kMoreSentences));
}

}  // namespace
