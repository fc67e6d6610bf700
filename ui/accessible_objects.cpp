#include "ui/accessible_objects.h"

#include <gtk/gtk-a11y.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/app.h"
#include "ui/paint/accessible_text.h"
#include "ui/widgets.h"

namespace zk {

namespace {

// Row objects kept at most; older ones far from the selection are let go
// (a screen reader asks again for a row it still wants).
constexpr std::size_t kKeptRows = 256;

enum class WidgetKind { Area, Panel, Line, Button };

// What a widget's accessible object reads, kept on the widget.
struct Source {
  App* app = nullptr;
  Component c = Component::Window;
  std::optional<Btn> b;
  AtkObject* accessible = nullptr;  // weak: set once one has been made
  guint idle = 0;
  // What listeners were last told.
  std::optional<int> selected;
  std::string selectedName;
  int count = -1;
  std::string name, description;
  // The texts handed out last (ATK returns them as borrowed strings).
  std::string nameBuf, descriptionBuf;
  // The list's rows made so far, by index; each holds a reference.
  std::map<int, AtkObject*> rows;

  ~Source() {
    if (idle) g_source_remove(idle);
    if (accessible) g_object_remove_weak_pointer(G_OBJECT(accessible), (gpointer*)&accessible);
    for (auto& [i, row] : rows) g_object_unref(row);
  }
};

GQuark SourceQuark() {
  static const GQuark q = g_quark_from_static_string("zk-accessible-source");
  return q;
}

Source* SourceOf(GtkWidget* w) {
  return w ? static_cast<Source*>(g_object_get_qdata(G_OBJECT(w), SourceQuark())) : nullptr;
}

Source* SourceOf(AtkObject* o) {
  if (!o || !GTK_IS_ACCESSIBLE(o)) return nullptr;
  return SourceOf(gtk_accessible_get_widget(GTK_ACCESSIBLE(o)));
}

GtkWidget* WidgetOf(AtkObject* o) {
  return GTK_IS_ACCESSIBLE(o) ? gtk_accessible_get_widget(GTK_ACCESSIBLE(o)) : nullptr;
}

const char* Keep(std::string& buffer, std::string text) {
  buffer = std::move(text);
  return buffer.c_str();
}

// Called when the accessible object of a widget with a source is made.
void Adopt(AtkObject* obj) {
  Source* src = SourceOf(obj);
  if (!src) return;
  src->accessible = obj;
  g_object_add_weak_pointer(G_OBJECT(obj), (gpointer*)&src->accessible);
  // What it says now is what listeners know; only changes are told.
  src->name = atk_object_get_name(obj) ? atk_object_get_name(obj) : "";
  src->description = atk_object_get_description(obj) ? atk_object_get_description(obj) : "";
  if (IsAccessibleList(src->c)) {
    src->count = AccessibleRowCount(*src->app, src->c);
    src->selected = AccessibleSelectedRow(*src->app, src->c);
    if (src->selected) src->selectedName = AccessibleRow(*src->app, src->c, *src->selected).name;
  }
}

}  // namespace

}  // namespace zk

// --- The GObject types (plain C structs, as GObject wants them) ------------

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

struct ZkArea {
  GtkWidgetAccessible parent;
};
struct ZkAreaClass {
  GtkWidgetAccessibleClass parent_class;
};

struct ZkButton {
  GtkContainerAccessible parent;
};
struct ZkButtonClass {
  GtkContainerAccessibleClass parent_class;
};

struct ZkPanel {
  GtkContainerAccessible parent;
};
struct ZkPanelClass {
  GtkContainerAccessibleClass parent_class;
};

struct ZkLine {
  GtkEntryAccessible parent;
};
struct ZkLineClass {
  GtkEntryAccessibleClass parent_class;
};

}  // extern "C"

namespace zk {
namespace {

// --- Rows ------------------------------------------------------------------

void RowComponentInit(AtkComponentIface* iface);

G_DEFINE_TYPE_WITH_CODE(ZkRow, zk_row, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, RowComponentInit))

Source* RowSource(AtkObject* row) {
  return SourceOf(row->accessible_parent);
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
  return reinterpret_cast<ZkRow*>(obj)->index;
}

std::optional<ShownRows> RowsOnShow(Source* src) {
  GtkWidget* w = WidgetOf(src->accessible);
  if (!w || !gtk_widget_is_drawable(w)) return std::nullopt;
  return AccessibleShownRows(*src->app, src->c, gtk_widget_get_allocated_width(w),
                             gtk_widget_get_allocated_height(w));
}

AtkStateSet* RowStates(AtkObject* obj) {
  const int index = reinterpret_cast<ZkRow*>(obj)->index;
  AtkStateSet* set = atk_state_set_new();
  Source* src = RowSource(obj);
  if (!src || index >= AccessibleRowCount(*src->app, src->c)) {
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
  const int index = reinterpret_cast<ZkRow*>(obj)->index;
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

// The list's row object for index, made now if it was not yet; a new
// reference.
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

// --- Paint areas: the lists, the image viewer, the frames ------------------

void AreaSelectionInit(AtkSelectionIface* iface);
void AreaImageInit(AtkImageIface* iface);

G_DEFINE_TYPE_WITH_CODE(ZkArea, zk_area, GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, AreaSelectionInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_IMAGE, AreaImageInit))

void AreaInitialize(AtkObject* obj, gpointer data) {
  ATK_OBJECT_CLASS(zk_area_parent_class)->initialize(obj, data);
  Adopt(obj);
}

AtkRole AreaRole(AtkObject* obj) {
  Source* src = SourceOf(obj);
  if (!src) return ATK_OBJECT_CLASS(zk_area_parent_class)->get_role(obj);
  if (IsAccessibleList(src->c)) return ATK_ROLE_LIST;
  if (src->c == Component::ImageViewer) return ATK_ROLE_IMAGE;
  // The frames drawn around the panels say nothing.
  return ATK_ROLE_REDUNDANT_OBJECT;
}

const char* AreaName(AtkObject* obj) {
  Source* src = SourceOf(obj);
  if (!src || obj->name) return ATK_OBJECT_CLASS(zk_area_parent_class)->get_name(obj);
  if (IsAccessibleList(src->c)) return Keep(src->nameBuf, AccessibleListName(*src->app, src->c));
  if (src->c == Component::ImageViewer) return Keep(src->nameBuf, AccessibleImageName(*src->app));
  return nullptr;
}

const char* AreaDescription(AtkObject* obj) {
  Source* src = SourceOf(obj);
  if (!src || obj->description) return ATK_OBJECT_CLASS(zk_area_parent_class)->get_description(obj);
  if (IsAccessibleList(src->c))
    return Keep(src->descriptionBuf, AccessibleListDescription(*src->app, src->c));
  if (src->c == Component::ImageViewer)
    return Keep(src->descriptionBuf, AccessibleImageDescription(*src->app));
  return nullptr;
}

gint AreaChildren(AtkObject* obj) {
  Source* src = SourceOf(obj);
  if (!src || !IsAccessibleList(src->c)) {
    auto* parent = ATK_OBJECT_CLASS(zk_area_parent_class);
    return parent->get_n_children ? parent->get_n_children(obj) : 0;
  }
  return AccessibleRowCount(*src->app, src->c);
}

AtkObject* AreaChild(AtkObject* obj, gint i) {
  Source* src = SourceOf(obj);
  if (!src || !IsAccessibleList(src->c)) {
    auto* parent = ATK_OBJECT_CLASS(zk_area_parent_class);
    return parent->ref_child ? parent->ref_child(obj, i) : nullptr;
  }
  if (i < 0 || i >= AccessibleRowCount(*src->app, src->c)) return nullptr;
  return RowObject(src, i);
}

AtkStateSet* AreaStates(AtkObject* obj) {
  AtkStateSet* set = ATK_OBJECT_CLASS(zk_area_parent_class)->ref_state_set(obj);
  Source* src = SourceOf(obj);
  // A list's rows are made when asked for: no one should walk them all.
  if (src && IsAccessibleList(src->c)) atk_state_set_add_state(set, ATK_STATE_MANAGES_DESCENDANTS);
  return set;
}

gint SelectionCount(AtkSelection* selection) {
  Source* src = SourceOf(ATK_OBJECT(selection));
  if (!src || !IsAccessibleList(src->c)) return 0;
  return AccessibleSelectedRow(*src->app, src->c) ? 1 : 0;
}

AtkObject* SelectionRef(AtkSelection* selection, gint i) {
  Source* src = SourceOf(ATK_OBJECT(selection));
  if (!src || !IsAccessibleList(src->c) || i != 0) return nullptr;
  const auto row = AccessibleSelectedRow(*src->app, src->c);
  return row ? RowObject(src, *row) : nullptr;
}

gboolean SelectionHas(AtkSelection* selection, gint i) {
  Source* src = SourceOf(ATK_OBJECT(selection));
  if (!src || !IsAccessibleList(src->c)) return FALSE;
  return AccessibleSelectedRow(*src->app, src->c) == i;
}

void AreaSelectionInit(AtkSelectionIface* iface) {
  iface->get_selection_count = SelectionCount;
  iface->ref_selection = SelectionRef;
  iface->is_child_selected = SelectionHas;
}

const char* ImageDescription(AtkImage* image) {
  return AreaDescription(ATK_OBJECT(image));
}

void AreaImageInit(AtkImageIface* iface) {
  iface->get_image_description = ImageDescription;
}

void zk_area_class_init(ZkAreaClass* klass) {
  auto* atk = ATK_OBJECT_CLASS(klass);
  atk->initialize = AreaInitialize;
  atk->get_role = AreaRole;
  atk->get_name = AreaName;
  atk->get_description = AreaDescription;
  atk->get_n_children = AreaChildren;
  atk->ref_child = AreaChild;
  atk->ref_state_set = AreaStates;
}

void zk_area_init(ZkArea*) {}

// --- Painted buttons -------------------------------------------------------

void ButtonActionInit(AtkActionIface* iface);

G_DEFINE_TYPE_WITH_CODE(ZkButton, zk_button, GTK_TYPE_CONTAINER_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, ButtonActionInit))

std::optional<ButtonText> ButtonOf(AtkObject* obj) {
  Source* src = SourceOf(obj);
  if (!src || !src->b || !src->app->state.ButtonsCreated) return std::nullopt;
  return AccessibleButton(*src->app, *src->b);
}

void ButtonInitialize(AtkObject* obj, gpointer data) {
  ATK_OBJECT_CLASS(zk_button_parent_class)->initialize(obj, data);
  Adopt(obj);
}

AtkRole ButtonRole(AtkObject* obj) {
  const auto b = ButtonOf(obj);
  if (!b) return ATK_ROLE_PUSH_BUTTON;
  switch (b->kind) {
    case ButtonKind::Status:
      return ATK_ROLE_LABEL;
    case ButtonKind::Separator:
      return ATK_ROLE_SEPARATOR;
    default:
      return ATK_ROLE_PUSH_BUTTON;
  }
}

const char* ButtonName(AtkObject* obj) {
  if (obj->name) return obj->name;
  Source* src = SourceOf(obj);
  const auto b = ButtonOf(obj);
  return src && b ? Keep(src->nameBuf, b->name) : nullptr;
}

const char* ButtonDescription(AtkObject* obj) {
  if (obj->description) return obj->description;
  Source* src = SourceOf(obj);
  const auto b = ButtonOf(obj);
  return src && b ? Keep(src->descriptionBuf, b->description) : nullptr;
}

bool Pressable(AtkObject* obj) {
  const auto b = ButtonOf(obj);
  return b && (b->kind == ButtonKind::PushButton || b->kind == ButtonKind::Message);
}

gint ButtonActions(AtkAction* action) {
  return Pressable(ATK_OBJECT(action)) ? 1 : 0;
}

const char* ButtonActionName(AtkAction* action, gint i) {
  return i == 0 && Pressable(ATK_OBJECT(action)) ? "click" : nullptr;
}

gboolean PressLater(gpointer data) {
  // The same handler a mouse press on the button runs.
  auto* button = dynamic_cast<PaintedButton*>(Glib::wrap(GTK_WIDGET(data)));
  if (button && button->onPress && gtk_widget_is_visible(GTK_WIDGET(data))) button->onPress();
  return G_SOURCE_REMOVE;
}

gboolean ButtonDoAction(AtkAction* action, gint i) {
  GtkWidget* w = WidgetOf(ATK_OBJECT(action));
  if (i != 0 || !w || !Pressable(ATK_OBJECT(action)) || !gtk_widget_is_visible(w) ||
      !gtk_widget_is_sensitive(w))
    return FALSE;
  // After the call returns: the command may open a dialog, whose own loop
  // would keep the caller waiting for its answer.
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, PressLater, g_object_ref(w), g_object_unref);
  return TRUE;
}

void ButtonActionInit(AtkActionIface* iface) {
  iface->get_n_actions = ButtonActions;
  iface->get_name = ButtonActionName;
  iface->do_action = ButtonDoAction;
}

void zk_button_class_init(ZkButtonClass* klass) {
  auto* atk = ATK_OBJECT_CLASS(klass);
  atk->initialize = ButtonInitialize;
  atk->get_role = ButtonRole;
  atk->get_name = ButtonName;
  atk->get_description = ButtonDescription;
}

void zk_button_init(ZkButton*) {}

// --- Panels ----------------------------------------------------------------

G_DEFINE_TYPE(ZkPanel, zk_panel, GTK_TYPE_CONTAINER_ACCESSIBLE)

std::optional<PanelText> PanelOf(AtkObject* obj) {
  Source* src = SourceOf(obj);
  if (!src) return std::nullopt;
  auto* panel = dynamic_cast<Panel*>(Glib::wrap(WidgetOf(obj)));
  return AccessiblePanel(*src->app, src->c, panel ? panel->caption() : std::string());
}

void PanelInitialize(AtkObject* obj, gpointer data) {
  ATK_OBJECT_CLASS(zk_panel_parent_class)->initialize(obj, data);
  Adopt(obj);
}

AtkRole PanelRole(AtkObject* obj) {
  Source* src = SourceOf(obj);
  if (src && src->c == Component::PanelPopup) return ATK_ROLE_ALERT;
  if (src && src->c == Component::PanelHint) return ATK_ROLE_TOOL_TIP;
  return ATK_ROLE_PANEL;
}

const char* PanelName(AtkObject* obj) {
  if (obj->name) return obj->name;
  Source* src = SourceOf(obj);
  const auto p = PanelOf(obj);
  return src && p && !p->name.empty() ? Keep(src->nameBuf, p->name) : nullptr;
}

const char* PanelDescription(AtkObject* obj) {
  if (obj->description) return obj->description;
  Source* src = SourceOf(obj);
  const auto p = PanelOf(obj);
  return src && p && !p->description.empty() ? Keep(src->descriptionBuf, p->description) : nullptr;
}

void zk_panel_class_init(ZkPanelClass* klass) {
  auto* atk = ATK_OBJECT_CLASS(klass);
  atk->initialize = PanelInitialize;
  atk->get_role = PanelRole;
  atk->get_name = PanelName;
  atk->get_description = PanelDescription;
}

void zk_panel_init(ZkPanel*) {}

// --- One-line text boxes ---------------------------------------------------

G_DEFINE_TYPE(ZkLine, zk_line, GTK_TYPE_ENTRY_ACCESSIBLE)

void LineInitialize(AtkObject* obj, gpointer data) {
  ATK_OBJECT_CLASS(zk_line_parent_class)->initialize(obj, data);
  Adopt(obj);
}

const char* LineName(AtkObject* obj) {
  Source* src = SourceOf(obj);
  if (!src || obj->name) return ATK_OBJECT_CLASS(zk_line_parent_class)->get_name(obj);
  return Keep(src->nameBuf, AccessibleLineLabel(*src->app, src->c));
}

void zk_line_class_init(ZkLineClass* klass) {
  auto* atk = ATK_OBJECT_CLASS(klass);
  atk->initialize = LineInitialize;
  atk->get_name = LineName;
}

void zk_line_init(ZkLine*) {}

// --- Attaching and telling -------------------------------------------------

GType AccessibleTypeFor(WidgetKind kind) {
  switch (kind) {
    case WidgetKind::Area:
      return zk_area_get_type();
    case WidgetKind::Panel:
      return zk_panel_get_type();
    case WidgetKind::Line:
      return zk_line_get_type();
    case WidgetKind::Button:
      return zk_button_get_type();
  }
  return G_TYPE_INVALID;
}

void Attach(Gtk::Widget& widget, WidgetKind kind, Source* src) {
  static std::set<GType> done;
  const GType type = G_OBJECT_TYPE(widget.gobj());
  if (done.insert(type).second) {
    auto* klass = static_cast<GtkWidgetClass*>(g_type_class_ref(type));
    gtk_widget_class_set_accessible_type(klass, AccessibleTypeFor(kind));
    g_type_class_unref(klass);
  }
  g_object_set_qdata_full(G_OBJECT(widget.gobj()), SourceQuark(), src,
                          [](gpointer p) { delete static_cast<Source*>(p); });
}

void TellList(Source& src) {
  AtkObject* list = src.accessible;
  const App& app = *src.app;
  const int count = AccessibleRowCount(app, src.c);
  if (count != src.count) {
    src.count = count;
    g_signal_emit_by_name(list, "visible-data-changed");
  }
  const auto selected = AccessibleSelectedRow(app, src.c);
  const std::string selectedName =
      selected ? AccessibleRow(app, src.c, *selected).name : std::string();
  if (selected == src.selected && selectedName == src.selectedName) return;
  if (src.selected && src.selected != selected) {
    auto old = src.rows.find(*src.selected);
    if (old != src.rows.end()) {
      atk_object_notify_state_change(old->second, ATK_STATE_FOCUSED, FALSE);
      atk_object_notify_state_change(old->second, ATK_STATE_SELECTED, FALSE);
    }
  }
  src.selected = selected;
  src.selectedName = selectedName;
  g_signal_emit_by_name(list, "selection-changed");
  if (!selected) return;
  AtkObject* row = RowObject(&src, *selected);
  atk_object_notify_state_change(row, ATK_STATE_SELECTED, TRUE);
  g_signal_emit_by_name(list, "active-descendant-changed", row);
  atk_object_notify_state_change(row, ATK_STATE_FOCUSED, TRUE);
  g_object_unref(row);
}

gboolean Tell(gpointer data) {
  Source* src = SourceOf(GTK_WIDGET(data));
  if (!src) return G_SOURCE_REMOVE;
  src->idle = 0;
  AtkObject* obj = src->accessible;
  if (!obj) return G_SOURCE_REMOVE;
  if (IsAccessibleList(src->c)) TellList(*src);
  const char* name = atk_object_get_name(obj);
  if ((name ? name : "") != src->name) {
    src->name = name ? name : "";
    g_object_notify(G_OBJECT(obj), "accessible-name");
  }
  const char* description = atk_object_get_description(obj);
  if ((description ? description : "") != src->description) {
    src->description = description ? description : "";
    g_object_notify(G_OBJECT(obj), "accessible-description");
  }
  return G_SOURCE_REMOVE;
}

void Changed(GtkWidget* widget) {
  Source* src = SourceOf(widget);
  if (!src || !src->accessible || src->idle) return;
  src->idle = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, Tell, g_object_ref(widget), g_object_unref);
}

}  // namespace

void AttachAccessible(Gtk::Widget& widget, App& app, Component c) {
  WidgetKind kind;
  switch (KindOf(c)) {
    case ComponentKind::PaintArea:
      kind = WidgetKind::Area;
      break;
    case ComponentKind::Panel:
      kind = WidgetKind::Panel;
      break;
    case ComponentKind::Line:
      kind = WidgetKind::Line;
      break;
    default:
      return;  // the text views say what they hold by themselves
  }
  auto* src = new Source;
  src->app = &app;
  src->c = c;
  Attach(widget, kind, src);
}

void AttachAccessible(Gtk::Widget& widget, App& app, Btn b) {
  auto* src = new Source;
  src->app = &app;
  src->b = b;
  Attach(widget, WidgetKind::Button, src);
}

void AccessibleChanged(Gtk::Widget& widget) {
  Changed(widget.gobj());
  // The message popup's panel is named by its button's text.
  if (Source* src = SourceOf(widget.gobj()); src && src->b == Btn::btnMessage)
    Changed(gtk_widget_get_parent(widget.gobj()));
}

}  // namespace zk
