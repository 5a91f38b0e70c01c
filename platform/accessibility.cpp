// The accessibility layer's front: the backend in use (AT-SPI2, the fake, or none), the fake
// provider and the role names.
#include "platform/accessibility.h"

#include <iterator>
#include <set>

#include "platform/accessibility_backend.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/text.h"

namespace accessibility {

namespace {

struct TFake {
  std::vector<TFakeObject> Objects;
  std::multiset<TObject> Held;  // object index + 1, once for each handing out
};

enum class TBackendKind { Atspi, Fake, None };

struct TState {
  TBackendKind Kind = TBackendKind::Atspi;
  bool Tried = false;  // the bus was asked
  bool Open = false;
  TEventHook Hook = nullptr;
  TFake Fake;
};
TState gState;

bool UsingAtspi() { return gState.Kind == TBackendKind::Atspi && Available(); }

const TFakeObject* FakeObject(TObject object) {
  if (object == 0 || object > gState.Fake.Objects.size()) return nullptr;
  return &gState.Fake.Objects[object - 1];
}

TObject HandOut(TObject object) {
  if (object != 0) gState.Fake.Held.insert(object);
  return object;
}

constexpr std::string_view kRoleTexts[] = {
    "barra de título"_w, "barra de menus"_w, "barra de rolagem"_w, "alça"_w, "som"_w,
    "cursor"_w, "cursor de texto"_w, "alerta"_w, "janela"_w, "cliente"_w, "menu pop-up"_w,
    "item de menu"_w, "dica de ferramenta"_w, "aplicativo"_w, "documento"_w, "painel"_w,
    "gráfico"_w, "caixa de diálogo"_w, "borda"_w, "agrupamento"_w, "separador"_w,
    "barra de ferramentas"_w, "barra de status"_w, "tabela"_w, "cabeçalho de coluna"_w,
    "cabeçalho de linha"_w, "coluna"_w, "linha"_w, "célula"_w, "link"_w, "balão de ajuda"_w,
    "caractere"_w, "lista"_w, "item de lista"_w, "estrutura de tópicos"_w,
    "item de estrutura de tópicos"_w, "guia"_w, "página de propriedades"_w, "indicador"_w,
    "figura"_w, "texto"_w, "texto editável"_w, "botão"_w, "caixa de seleção"_w,
    "botão de opção"_w, "caixa de combinação"_w, "lista suspensa"_w, "barra de progresso"_w,
    "mostrador"_w, "campo de tecla de atalho"_w, "controle deslizante"_w, "botão de rotação"_w,
    "diagrama"_w, "animação"_w, "equação"_w, "botão suspenso"_w, "botão de menu"_w,
    "botão de grade suspensa"_w, "espaço em branco"_w, "lista de guias"_w, "relógio"_w,
    "botão de divisão"_w, "endereço IP"_w, "botão de estrutura de tópicos"_w,
};
static_assert(std::size(kRoleTexts) == RoleOutlineButton - RoleTitleBar + 1);

}  // namespace

bool Available() {
  if (gState.Kind == TBackendKind::Fake) return true;
  if (gState.Kind == TBackendKind::None) return false;
  if (!gState.Tried) {
    gState.Tried = true;
    std::string why;
    gState.Open = atspi::Open(why);
    if (gState.Open) messages::AddIdleTask(atspi::RunEvents);
    else testmode::Diag("accessibility", why);
  }
  return gState.Open;
}

bool InstallEventHook(TEventHook hook) {
  if (gState.Kind == TBackendKind::Fake) {
    gState.Hook = hook;
    return true;
  }
  return UsingAtspi() && atspi::InstallEventHook(hook);
}

void RemoveEventHook() {
  if (gState.Kind == TBackendKind::Fake) gState.Hook = nullptr;
  else if (gState.Open) atspi::RemoveEventHook();
}

TObject ObjectFromEvent(const TEvent& event) {
  if (gState.Kind == TBackendKind::Fake) return HandOut(FakeObject(event.Window) ? event.Window : 0);
  return UsingAtspi() ? atspi::ObjectFromEvent(event) : 0;
}

bool ObjectAtPoint(int x, int y, TObject& object) {
  object = 0;
  if (gState.Kind == TBackendKind::Fake) {
    const std::vector<TFakeObject>& all = gState.Fake.Objects;
    for (std::size_t i = all.size(); i-- > 0 && object == 0;) {
      const TFakeObject& o = all[i];
      if (x >= o.Left && x < o.Left + o.Width && y >= o.Top && y < o.Top + o.Height)
        object = HandOut(i + 1);
    }
    return true;
  }
  return UsingAtspi() && atspi::ObjectAtPoint(x, y, object);
}

void Release(TObject object) {
  if (gState.Kind == TBackendKind::Fake) {
    auto held = gState.Fake.Held.find(object);
    if (held != gState.Fake.Held.end()) gState.Fake.Held.erase(held);
  } else if (gState.Open) {
    atspi::Release(object);
  }
}

bool Location(TObject object, int& left, int& top, int& width, int& height) {
  if (gState.Kind != TBackendKind::Fake) return UsingAtspi() && atspi::Location(object, left, top, width, height);
  const TFakeObject* o = FakeObject(object);
  if (!o) return false;
  left = o->Left, top = o->Top, width = o->Width, height = o->Height;
  return true;
}

bool Name(TObject object, std::string& name) {
  if (gState.Kind != TBackendKind::Fake) return UsingAtspi() && atspi::Name(object, name);
  const TFakeObject* o = FakeObject(object);
  if (o) name = o->Name;
  return o != nullptr;
}

bool Role(TObject object, int32_t& role) {
  if (gState.Kind != TBackendKind::Fake) return UsingAtspi() && atspi::Role(object, role);
  const TFakeObject* o = FakeObject(object);
  if (o) role = o->Role;
  return o != nullptr;
}

bool State(TObject object, uint32_t& state) {
  if (gState.Kind != TBackendKind::Fake) return UsingAtspi() && atspi::State(object, state);
  const TFakeObject* o = FakeObject(object);
  if (o) state = o->State;
  return o != nullptr;
}

bool Value(TObject object, std::string& value) {
  if (gState.Kind != TBackendKind::Fake) return UsingAtspi() && atspi::Value(object, value);
  const TFakeObject* o = FakeObject(object);
  if (!o || !o->Value) return false;
  value = *o->Value;
  return true;
}

std::string RoleText(int32_t role) {
  if (role < RoleTitleBar || role > RoleOutlineButton) return std::string("desconhecido");
  return std::string(kRoleTexts[role - RoleTitleBar]);
}

void UseFakeAccessibility(std::vector<TFakeObject> objects) {
  ResetForTests();
  gState.Kind = TBackendKind::Fake;
  gState.Fake.Objects = std::move(objects);
}

void FakeEvent(uint32_t event, std::size_t index) {
  if (gState.Hook) gState.Hook(TEvent{event, index + 1, ObjectClient, ChildSelf});
}

std::size_t FakeHeldObjects() { return gState.Fake.Held.size(); }

void UseNoAccessibility() {
  ResetForTests();
  gState.Kind = TBackendKind::None;
}

void ResetForTests() {
  if (gState.Open) atspi::ReleaseAll();
  gState = TState{};
}

}  // namespace accessibility
