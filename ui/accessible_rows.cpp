// The rows of the painted lists as accessible objects: list items made only
// when a screen reader asks for one, named by the row's first column and
// described by the others, with the place the row is drawn at and an
// "activate" action that does what Enter does on the row.
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "ui/accessible_source.h"

extern "C" {

struct ZkRow {
  AtkObject parent;
  int index;
  std::string* name;
  std::string* description;
};
struct ZkRowClass {
  AtkObjectClass parent_class;
};

}  // extern "C"

namespace zk::a11y {

namespace {

// Row objects kept at most; older ones far from the selection are let go
// (a screen reader asks again for a row it still wants).
constexpr std::size_t kKeptRows = 256;

void RowComponentInit(AtkComponentIface* iface);
void RowActionInit(AtkActionIface* iface);

G_DEFINE_TYPE_WITH_CODE(ZkRow, zk_row, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, RowComponentInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, RowActionInit))

Source* RowSource(AtkObject* row) {
  return SourceOf(row->accessible_parent);
}

int IndexOf(AtkObject* row) {
  return reinterpret_cast<ZkRow*>(row)->index;
}

bool Exists(AtkObject* row) {
  Source* src = RowSource(row);
  return src && IndexOf(row) < AccessibleRowCount(*src->app, src->c);
}

const char* RowGetName(AtkObject* obj) {
  auto* row = reinterpret_cast<ZkRow*>(obj);
  Source* src = RowSource(obj);
  if (!src) return nullptr;
  return Keep(*row->name, AccessibleRow(*src->app, src->c, row->index).name);
}

const char* RowGetDescription(AtkObject* obj) {
  auto* row = reinterpret_cast<ZkRow*>(obj);
  Source* src = RowSource(obj);
  if (!src) return nullptr;
  return Keep(*row->description, AccessibleRow(*src->app, src->c, row->index).description);
}

gint RowIndexInParent(AtkObject* obj) {
  return IndexOf(obj);
}

AtkStateSet* RowStates(AtkObject* obj) {
  const int index = IndexOf(obj);
  AtkStateSet* set = atk_state_set_new();
  Source* src = RowSource(obj);
  if (!Exists(obj)) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  for (AtkStateType s : {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_VISIBLE,
                         ATK_STATE_SELECTABLE, ATK_STATE_FOCUSABLE, ATK_STATE_TRANSIENT})
    atk_state_set_add_state(set, s);
  if (auto shown = RowsOnShow(src);
      shown && index >= shown->first && index < shown->first + shown->count)
    atk_state_set_add_state(set, ATK_STATE_SHOWING);
  if (AccessibleSelectedRow(*src->app, src->c) == index) {
    atk_state_set_add_state(set, ATK_STATE_SELECTED);
    atk_state_set_add_state(set, ATK_STATE_FOCUSED);
  }
  return set;
}

void RowExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                AtkCoordType coords) {
  *x = *y = *width = *height = 0;
  AtkObject* obj = ATK_OBJECT(component);
  Source* src = RowSource(obj);
  if (!src || !ATK_IS_COMPONENT(src->accessible)) return;
  auto shown = RowsOnShow(src);
  const int index = IndexOf(obj);
  if (!shown || index < shown->first || index >= shown->first + shown->count) return;
  gint lx = 0, ly = 0, lw = 0, lh = 0;
  atk_component_get_extents(ATK_COMPONENT(src->accessible), &lx, &ly, &lw, &lh, coords);
  *x = lx;
  *y = ly + (index - shown->first) * shown->rowHeight;
  *width = lw;
  *height = shown->rowHeight;
}

void RowComponentInit(AtkComponentIface* iface) {
  iface->get_extents = RowExtents;
}

// A row's "activate": what Enter on it does (a click, in the folder panel).
struct RowAction {
  static constexpr const char* kAction = "activate";
  static bool Ready(AtkObject* obj) { return Exists(obj); }
  static GtkWidget* Widget(AtkObject* obj) { return WidgetOf(RowSource(obj)->accessible); }
  static std::function<void()> Act(AtkObject* obj) {
    Source* src = RowSource(obj);
    // The row acted on is the one the caller read: a list sorted or searched
    // meanwhile holds another row at this index, which is left alone.
    const int index = IndexOf(obj);
    const std::string name = AccessibleRow(*src->app, src->c, index).name;
    App* app = src->app;
    const Component list = src->c;
    return [app, list, index, name] {
      if (AccessibleRow(*app, list, index).name == name) AccessibleActivateRow(*app, list, index);
    };
  }
};

const char* RowActionDescription(AtkAction* action, gint i) {
  Source* src = RowSource(ATK_OBJECT(action));
  if (i != 0 || !src || !Exists(ATK_OBJECT(action))) return nullptr;
  return src->c == Component::PaintBoxDirs ? "Show the folder" : "Open";
}

void RowActionInit(AtkActionIface* iface) {
  SingleActionInit<RowAction>(iface);
  iface->get_description = RowActionDescription;
}

void RowFinalize(GObject* obj) {
  auto* row = reinterpret_cast<ZkRow*>(obj);
  delete row->name;
  delete row->description;
  G_OBJECT_CLASS(zk_row_parent_class)->finalize(obj);
}

void zk_row_class_init(ZkRowClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = RowFinalize;
  auto* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = RowGetName;
  atk->get_description = RowGetDescription;
  atk->get_index_in_parent = RowIndexInParent;
  atk->ref_state_set = RowStates;
}

void zk_row_init(ZkRow* row) {
  row->index = 0;
  row->name = new std::string;
  row->description = new std::string;
  ATK_OBJECT(row)->role = ATK_ROLE_LIST_ITEM;
}

}  // namespace

std::optional<ShownRows> RowsOnShow(Source* src) {
  GtkWidget* w = WidgetOf(src->accessible);
  if (!w || !gtk_widget_is_drawable(w)) return std::nullopt;
  return AccessibleShownRows(*src->app, src->c, gtk_widget_get_allocated_width(w),
                             gtk_widget_get_allocated_height(w));
}

AtkObject* RowObject(Source* src, int index) {
  auto found = src->rows.find(index);
  if (found != src->rows.end()) return ATK_OBJECT(g_object_ref(found->second));
  if (src->rows.size() >= kKeptRows) {
    // Let go of the row furthest from the one asked for, never the selected.
    auto furthest = src->rows.end();
    for (auto it = src->rows.begin(); it != src->rows.end(); ++it) {
      if (src->selected == it->first) continue;
      if (furthest == src->rows.end() ||
          std::abs(it->first - index) > std::abs(furthest->first - index))
        furthest = it;
    }
    if (furthest != src->rows.end()) {
      g_object_unref(furthest->second);
      src->rows.erase(furthest);
    }
  }
  auto* row = reinterpret_cast<ZkRow*>(g_object_new(zk_row_get_type(), nullptr));
  row->index = index;
  atk_object_set_parent(ATK_OBJECT(row), src->accessible);
  src->rows[index] = ATK_OBJECT(row);
  return ATK_OBJECT(g_object_ref(row));
}

}  // namespace zk::a11y
