/*
 * Ties widgets to their accessible objects through a Source, which is stored on the widget and
 * freed with it. Attach stores the Source and sets the accessible type of the widget's class; when
 * the object is made, its initialize calls Adopt, which records the name, description and
 * selection that listeners start from. Later AccessibleChanged queues an idle Tell, which compares
 * the present state with that record and signals only the differences. Clicks go the other way:
 * ActLater queues an action for the main loop.
 */
#include "ui/accessible_objects.h"

#include <set>
#include <string>

#include "app/app.h"
#include "ui/accessible_source.h"
#include "ui/guard.h"

namespace zk {
namespace a11y {

Source::~Source() {
  if (idle) g_source_remove(idle);
  // The accessible object can outlive the widget; without this, its end would write null into the
  // freed Source.
  if (accessible) g_object_remove_weak_pointer(G_OBJECT(accessible), (gpointer*)&accessible);
  for (auto& [i, row] : rows) g_object_unref(row);
}

namespace {

enum class WidgetKind { Area, Panel, Line, Button };

GQuark SourceQuark() {
  static const GQuark q = g_quark_from_static_string("zk-accessible-source");
  return q;
}

// Mapped and inside its parents' bounds (a panel keeps buttons it does not
// show outside of them): what the accessible object calls showing.
bool OnScreen(GtkWidget* w) {
  if (!gtk_widget_get_mapped(w)) return false;
  AtkStateSet* set = atk_object_ref_state_set(gtk_widget_get_accessible(w));
  const bool showing = atk_state_set_contains_state(set, ATK_STATE_SHOWING);
  g_object_unref(set);
  return showing;
}

// An action waiting for the main loop, with the widget it was asked of.
struct Later {
  GtkWidget* widget;
  std::function<void()> act;
};

gboolean RunLater(gpointer data) {
  auto* later = static_cast<Later*>(data);
  // Looked at again because the widget may have been hidden between the request and this idle
  // call; the action is then dropped.
  if (OnScreen(later->widget)) RunGuarded(later->act);
  return G_SOURCE_REMOVE;
}

void DropLater(gpointer data) {
  auto* later = static_cast<Later*>(data);
  g_object_unref(later->widget);
  delete later;
}

}  // namespace

Source* SourceOf(GtkWidget* w) {
  return w ? static_cast<Source*>(g_object_get_qdata(G_OBJECT(w), SourceQuark())) : nullptr;
}

// Null also when the widget is gone: an assistive technology may hold the object longer than the
// widget lives, so callers test the result.
Source* SourceOf(AtkObject* o) {
  if (!o || !GTK_IS_ACCESSIBLE(o)) return nullptr;
  return SourceOf(gtk_accessible_get_widget(GTK_ACCESSIBLE(o)));
}

GtkWidget* WidgetOf(AtkObject* o) {
  return GTK_IS_ACCESSIBLE(o) ? gtk_accessible_get_widget(GTK_ACCESSIBLE(o)) : nullptr;
}

// ATK takes a name as a pointer it does not free, so the text must stay somewhere. The pointer
// holds until the next Keep on the same buffer, which is why name and description have one each.
const char* Keep(std::string& buffer, std::string text) {
  buffer = std::move(text);
  return buffer.c_str();
}

void Adopt(AtkObject* obj) {
  Source* src = SourceOf(obj);
  if (!src) return;
  src->accessible = obj;
  // Sets src->accessible to null when the object dies; Changed and Tell then do nothing.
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

// True means only that the action is queued; it runs after this call has returned. The reference
// taken on the widget keeps it alive until DropLater.
bool ActLater(GtkWidget* w, std::function<void()> act) {
  if (!w || !OnScreen(w) || !gtk_widget_is_sensitive(w)) return false;
  // A modal dialog holds the grab; the window under it takes no clicks.
  if (GtkWidget* grab = gtk_grab_get_current();
      grab && gtk_widget_get_toplevel(grab) != gtk_widget_get_toplevel(w))
    return false;
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, RunLater,
                  new Later{GTK_WIDGET(g_object_ref(w)), std::move(act)}, DropLater);
  return true;
}

namespace {

// --- Attaching and telling -------------------------------------------------

GType AccessibleTypeFor(WidgetKind kind) {
  switch (kind) {
    case WidgetKind::Area:
      return AreaType();
    case WidgetKind::Panel:
      return PanelType();
    case WidgetKind::Line:
      return LineType();
    case WidgetKind::Button:
      return ButtonType();
  }
  return G_TYPE_INVALID;
}

void Attach(Gtk::Widget& widget, WidgetKind kind, Source* src) {
  // The accessible type belongs to the widget's GType, not to one widget, so it is set once per
  // GType and the first kind attached decides. Two kinds must therefore not share a GType.
  static std::set<GType> done;
  const GType type = G_OBJECT_TYPE(widget.gobj());
  if (done.insert(type).second) {
    auto* klass = static_cast<GtkWidgetClass*>(g_type_class_ref(type));
    gtk_widget_class_set_accessible_type(klass, AccessibleTypeFor(kind));
    g_type_class_unref(klass);
  }
  // The widget owns src from here on; attaching a second time deletes the earlier Source.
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
  // The name is compared too, since row 3 may stay selected while another entry moves into it.
  // Nothing is then told of the old row, but selection-changed and the row's new states still go
  // out.
  if (selected == src.selected && selectedName == src.selectedName) return;
  if (src.selected && src.selected != selected) {
    // A row nobody asked for is not in rows, and no object is made just to say that it lost the
    // selection.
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
  // Cleared first: the source ends with this return, so ~Source must not remove it, and a change
  // during the telling can queue another Tell.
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
  // Several changes in one event leave one Tell waiting, which reads the final state.
  if (!src || !src->accessible || src->idle) return;
  src->idle = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, Tell, g_object_ref(widget), g_object_unref);
}

}  // namespace
}  // namespace a11y

using namespace a11y;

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
