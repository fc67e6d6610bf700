/*
 * Expands the part and button tables into constant arrays in enum order, so each lookup is a plain
 * index by enum value.
 */
#include "core/components.h"

namespace zk {

namespace {

struct ComponentRow {
  const char* name;
  ComponentKind kind;
  Component parent;
  bool visibleAtStart;
};

#define ZK_COMPONENT_ROW(name, kind, parent, visible) \
  {#name, ComponentKind::kind, Component::parent, visible},
constexpr ComponentRow kComponents[kComponentCount] = {ZK_COMPONENTS(ZK_COMPONENT_ROW)};
#undef ZK_COMPONENT_ROW

struct ButtonRow {
  const char* name;
  Component parent;
};

// The dots swallow the text, hint and look columns, so the language and product names in them need
// no declaration here.
#define ZK_BUTTON_ROW(name, parent, ...) {#name, Component::parent},
constexpr ButtonRow kButtons[kButtonCount] = {ZK_BUTTONS(ZK_BUTTON_ROW)};
#undef ZK_BUTTON_ROW

constexpr std::array<Component, kComponentCount> MakeAll() {
  std::array<Component, kComponentCount> all{};
  for (std::size_t i = 0; i < kComponentCount; ++i) all[i] = static_cast<Component>(i);
  return all;
}
constexpr auto kAll = MakeAll();

}  // namespace

const char* ComponentName(Component c) {
  return kComponents[Index(c)].name;
}
ComponentKind KindOf(Component c) {
  return kComponents[Index(c)].kind;
}
// Window has no row, so a climb must stop there: MemoTag, PanelTag, PanelInfo, PanelTop,
// PanelLinks, Window.
Component ParentOf(Component c) {
  return kComponents[Index(c)].parent;
}
// The part's own flag only: MemoTag answers true although PanelInfo, which holds it, starts
// hidden.
bool VisibleAtStart(Component c) {
  return kComponents[Index(c)].visibleAtStart;
}
const std::array<Component, kComponentCount>& AllComponents() {
  return kAll;
}

const char* ButtonName(Btn b) {
  return kButtons[Index(b)].name;
}
Component ButtonParent(Btn b) {
  return kButtons[Index(b)].parent;
}

}  // namespace zk
