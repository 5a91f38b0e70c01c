// The accessibility layer's front: the backend in use (AT-SPI2 or the fake), the fake
// provider and the role names.
#include "platform/accessibility.h"

#include <iterator>
#include <set>

#include "platform/accessibility_backend.h"
#include "platform/backends.h"
#include "platform/text.h"

namespace accessibility {

namespace {

// The fake desktop. An object's token is its list index plus one, so token 0 stays "none". Held
// records every hand-out. It is a multiset because the same object can be handed out many times,
// and each hand-out needs its own Release before FakeHeldObjects falls back to zero.
struct TFake {
  std::vector<TFakeObject> Objects;
  std::multiset<TObject> Held;  // object index + 1, once for each handing out
};

// Everything the front keeps. It starts on the AT-SPI2 backend, not yet opened, and ResetForTests
// replaces it whole.
struct TState {
  const TBackend* Backend = &AtspiAccessibility;
  backends::TOpening Opening;
  TEventHook Hook = nullptr;  // the fake's
  TFake Fake;
};
TState gState;

// Turns a token into its object. Token 0, or a token past the list, gives nullptr. With three
// objects, token 3 gives Objects[2] and token 4 gives none.
const TFakeObject* FakeObject(TObject object) {
  if (object == 0 || object > gState.Fake.Objects.size()) return nullptr;
  return &gState.Fake.Objects[object - 1];
}

// Counts one hand-out per call. Token 0 is not counted, so handing out "none" leaves nothing to
// release.
TObject HandOut(TObject object) {
  if (object != 0) gState.Fake.Held.insert(object);
  return object;
}

// Indexed by role minus RoleTitleBar, so the order must follow the role enum exactly.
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
// Fails the build when a role is added to the enum without a text here.
static_assert(std::size(kRoleTexts) == RoleOutlineButton - RoleTitleBar + 1);

bool FakeInstallEventHook(TEventHook hook) {
  gState.Hook = hook;
  return true;
}

// In the fake, an event's Window is already the object token, because FakeEvent puts index + 1
// there. A token outside the list gives 0.
TObject FakeObjectFromEvent(const TEvent& event) {
  return HandOut(FakeObject(event.Window) ? event.Window : 0);
}

bool FakeObjectAtPoint(int x, int y, TObject& object) {
  const std::vector<TFakeObject>& all = gState.Fake.Objects;
  // Walks from the last object back, because later objects lie over earlier ones, and stops at the
  // first hit once object is nonzero. With object 0 at (0,0,100,100) and object 1 at
  // (10,10,20,20), point (15,15) gives token 2. Right and bottom edges are outside.
  for (std::size_t i = all.size(); i-- > 0 && object == 0;) {
    const TFakeObject& o = all[i];
    if (x >= o.Left && x < o.Left + o.Width && y >= o.Top && y < o.Top + o.Height)
      object = HandOut(i + 1);
  }
  return true;
}

// Erases a single entry, so an object handed out twice stays held after one release. Unknown
// tokens change nothing.
void FakeRelease(TObject object) {
  auto held = gState.Fake.Held.find(object);
  if (held != gState.Fake.Held.end()) gState.Fake.Held.erase(held);
}

bool FakeLocation(TObject object, int& left, int& top, int& width, int& height) {
  const TFakeObject* o = FakeObject(object);
  if (!o) return false;
  left = o->Left, top = o->Top, width = o->Width, height = o->Height;
  return true;
}

// What the object tells: false when there is no such object.
template <typename T, typename Field>
bool FakeField(TObject object, T& out, Field field) {
  const TFakeObject* o = FakeObject(object);
  if (o) out = o->*field;
  return o != nullptr;
}

// An object without a value gives false, which differs from an object whose value is empty.
bool FakeValue(TObject object, std::string& value) {
  const TFakeObject* o = FakeObject(object);
  if (!o || !o->Value) return false;
  value = *o->Value;
  return true;
}

// The entries follow the order of TBackend's members. Open always succeeds, and ReleaseAll has
// nothing to do because ResetForTests drops the fake's state itself.
const TBackend kFake{
    [](std::string&) { return true; },
    FakeInstallEventHook,
    [] { gState.Hook = nullptr; },
    FakeObjectFromEvent,
    FakeObjectAtPoint,
    FakeRelease,
    FakeLocation,
    [](TObject o, std::string& name) { return FakeField(o, name, &TFakeObject::Name); },
    [](TObject o, int32_t& role) { return FakeField(o, role, &TFakeObject::Role); },
    [](TObject o, uint32_t& state) { return FakeField(o, state, &TFakeObject::State); },
    FakeValue,
    [] {},
};

const TBackend& Backend() { return *gState.Backend; }

}  // namespace

// Every query below goes through here, so the first query opens the backend through OpenOnce and
// gState.Opening.
bool Available() { return backends::OpenOnce(gState.Opening, "accessibility", Backend().Open); }

bool InstallEventHook(TEventHook hook) { return Available() && Backend().InstallEventHook(hook); }

// Neither removing a hook nor releasing an object opens the bus.
void RemoveEventHook() {
  if (gState.Opening.Open) Backend().RemoveEventHook();
}

TObject ObjectFromEvent(const TEvent& event) {
  return Available() ? Backend().ObjectFromEvent(event) : 0;
}

bool ObjectAtPoint(int x, int y, TObject& object) {
  // Cleared first, so a false result never leaves a token from an earlier call.
  object = 0;
  return Available() && Backend().ObjectAtPoint(x, y, object);
}

void Release(TObject object) {
  if (gState.Opening.Open) Backend().Release(object);
}

bool Location(TObject object, int& left, int& top, int& width, int& height) {
  return Available() && Backend().Location(object, left, top, width, height);
}

bool Name(TObject object, std::string& name) { return Available() && Backend().Name(object, name); }
bool Role(TObject object, int32_t& role) { return Available() && Backend().Role(object, role); }
bool State(TObject object, uint32_t& state) { return Available() && Backend().State(object, state); }

bool Value(TObject object, std::string& value) {
  return Available() && Backend().Value(object, value);
}

std::string RoleText(int32_t role) {
  // Numbers outside the enum give "desconhecido" instead of reading past the table.
  if (role < RoleTitleBar || role > RoleOutlineButton) return std::string("desconhecido");
  return std::string(kRoleTexts[role - RoleTitleBar]);
}

void UseFakeAccessibility(std::vector<TFakeObject> objects) {
  // Resetting first releases what the previous backend held. The opening is then marked as already
  // done, so Available never calls an Open.
  ResetForTests();
  gState.Backend = &kFake;
  gState.Opening = {true, true};
  gState.Fake.Objects = std::move(objects);
}

void FakeEvent(uint32_t event, std::size_t index) {
  // Uses the same index + 1 numbering as FakeObject. Without a hook the event is dropped.
  if (gState.Hook) gState.Hook(TEvent{event, index + 1, ObjectClient, ChildSelf});
}

std::size_t FakeHeldObjects() { return gState.Fake.Held.size(); }

void UseNoAccessibility() {
  ResetForTests();
  gState.Opening = {true, false};
}

void ResetForTests() {
  // Only an opened backend is asked to release, so a reset never starts the bus.
  if (gState.Opening.Open) Backend().ReleaseAll();
  gState = TState{};
}

}  // namespace accessibility
