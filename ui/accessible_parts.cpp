// The accessible objects of the painted parts: the paint areas (the three
// lists, the image viewer, the frames), the painted buttons, the panels and
// the one-line text boxes, each a GTK accessible that reads its Source.
#include <string>

#include "app/app.h"
#include "ui/accessible_source.h"
#include "ui/widgets.h"

extern "C" {

// These structs add no fields to GTK's own: what the objects remember is in the widget's Source.
// The parent must stay first, because GObject casts a pointer between the two types.
struct ZkArea {
  GtkWidgetAccessible parent;
};
struct ZkAreaClass {
  GtkWidgetAccessibleClass parent_class;
};

// The base has to suit the widget: GTK accepts for a widget class only an accessible type derived
// from the one it already has.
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

// Deriving from the entry's accessible keeps GTK's own reading of the text and the caret; only the
// name is replaced.
struct ZkLine {
  GtkEntryAccessible parent;
};
struct ZkLineClass {
  GtkEntryAccessibleClass parent_class;
};

}  // extern "C"

namespace zk::a11y {
namespace {

// --- Paint areas: the lists, the image viewer, the frames ------------------

void AreaSelectionInit(AtkSelectionIface* iface);
void AreaImageInit(AtkImageIface* iface);

// Both interfaces belong to the type, so the frames and the image viewer answer as selections too,
// and a list as an image. The selection functions therefore test for a list themselves.
G_DEFINE_TYPE_WITH_CODE(ZkArea, zk_area, GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, AreaSelectionInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_IMAGE, AreaImageInit))

void AreaInitialize(AtkObject* obj, gpointer data) {
  // GTK's part runs first, since Adopt asks the object for its name and description at once.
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
  // A name set on the object from outside wins, and the base returns it. Without a Source, as once
  // the widget is gone, GTK's answer is given as well.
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
  // The index may date from before the list shrank: with 12 rows, 0 to 11 give a row, while -1 and
  // 12 give null.
  if (i < 0 || i >= AccessibleRowCount(*src->app, src->c)) return nullptr;
  // The reference RowObject returns passes to the caller, who releases it.
  return RowObject(src, i);
}

AtkStateSet* AreaStates(AtkObject* obj) {
  AtkStateSet* set = ATK_OBJECT_CLASS(zk_area_parent_class)->ref_state_set(obj);
  Source* src = SourceOf(obj);
  // A list's rows are made when asked for: no one should walk them all.
  if (src && IsAccessibleList(src->c)) atk_state_set_add_state(set, ATK_STATE_MANAGES_DESCENDANTS);
  return set;
}

// A list has at most one selected row here. With row 3 selected the count is 1, SelectionRef gives
// row 3 for index 0, and SelectionHas is true for 3 alone.
gint SelectionCount(AtkSelection* selection) {
  Source* src = SourceOf(ATK_OBJECT(selection));
  if (!src || !IsAccessibleList(src->c)) return 0;
  return AccessibleSelectedRow(*src->app, src->c) ? 1 : 0;
}

// Here i counts the selected rows, not the rows of the list, so only 0 can name one.
AtkObject* SelectionRef(AtkSelection* selection, gint i) {
  Source* src = SourceOf(ATK_OBJECT(selection));
  if (!src || !IsAccessibleList(src->c) || i != 0) return nullptr;
  const auto row = AccessibleSelectedRow(*src->app, src->c);
  return row ? RowObject(src, *row) : nullptr;
}

gboolean SelectionHas(AtkSelection* selection, gint i) {
  Source* src = SourceOf(ATK_OBJECT(selection));
  if (!src || !IsAccessibleList(src->c)) return FALSE;
  // With nothing selected the empty optional equals no index, so the answer is FALSE.
  return AccessibleSelectedRow(*src->app, src->c) == i;
}

void AreaSelectionInit(AtkSelectionIface* iface) {
  // Only the reading functions are filled in; ATK answers a request to change the selection with
  // false.
  iface->get_selection_count = SelectionCount;
  iface->ref_selection = SelectionRef;
  iface->is_child_selected = SelectionHas;
}

// Goes through AreaDescription and so shares its buffer; both calls keep the same text there.
const char* ImageDescription(AtkImage* image) {
  return AreaDescription(ATK_OBJECT(image));
}

void AreaImageInit(AtkImageIface* iface) {
  iface->get_image_description = ImageDescription;
}

void zk_area_class_init(ZkAreaClass* klass) {
  auto* atk = ATK_OBJECT_CLASS(klass);
  // Functions not set here stay GTK's own, copied from the parent class before this runs.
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
  // Until the buttons are created there is no text to read. The role is then a push button and the
  // name null, which Adopt records as empty, so a later Tell finds the real name changed.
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
  // b is a local copy, so its text goes through Keep; a pointer into b would be dead on return.
  return src && b ? Keep(src->nameBuf, b->name) : nullptr;
}

const char* ButtonDescription(AtkObject* obj) {
  if (obj->description) return obj->description;
  Source* src = SourceOf(obj);
  const auto b = ButtonOf(obj);
  return src && b ? Keep(src->descriptionBuf, b->description) : nullptr;
}

// A status text or a separator offers no click, and neither does a button before the buttons are
// created.
bool Pressable(AtkObject* obj) {
  const auto b = ButtonOf(obj);
  return b && (b->kind == ButtonKind::PushButton || b->kind == ButtonKind::Message);
}

// A pressable button's "click": the same handler a mouse press on it runs.
struct ButtonAction {
  static constexpr const char* kAction = "click";
  static bool Ready(AtkObject* obj) { return Pressable(obj); }
  static GtkWidget* Widget(AtkObject* obj) { return WidgetOf(obj); }
  // An empty function means there is nothing to press: the widget is gone, is no PaintedButton or
  // has no handler.
  static std::function<void()> Act(AtkObject* obj) {
    GtkWidget* w = WidgetOf(obj);
    auto* button = w ? dynamic_cast<PaintedButton*>(Glib::wrap(w)) : nullptr;
    if (!button || !button->onPress) return nullptr;
    return [button] {
      // Tested again, since this may run later than it was made and the handler may be gone by
      // then.
      if (button->onPress) button->onPress();
    };
  }
};

void ButtonActionInit(AtkActionIface* iface) {
  SingleActionInit<ButtonAction>(iface);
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
  // The widget exists here, since the Source was found through it. One that is no Panel gives an
  // empty caption.
  auto* panel = dynamic_cast<Panel*>(Glib::wrap(WidgetOf(obj)));
  return AccessiblePanel(*src->app, src->c, panel ? panel->caption() : std::string());
}

void PanelInitialize(AtkObject* obj, gpointer data) {
  ATK_OBJECT_CLASS(zk_panel_parent_class)->initialize(obj, data);
  Adopt(obj);
}

// The popup is an alert so that a screen reader can speak it without the focus moving there.
// Without a Source the answer is a plain panel.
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
  // An empty name becomes null, so the panel counts as unnamed rather than named with an empty
  // text; Tell treats both alike.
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
  // Unlike a panel's name, the label is passed on even when it is empty.
  return Keep(src->nameBuf, AccessibleLineLabel(*src->app, src->c));
}

void zk_line_class_init(ZkLineClass* klass) {
  auto* atk = ATK_OBJECT_CLASS(klass);
  atk->initialize = LineInitialize;
  atk->get_name = LineName;
}

void zk_line_init(ZkLine*) {}

}  // namespace

// The get_type functions are local to this file, so AccessibleTypeFor reaches them through these
// four. The first call of each registers its type with GObject.
GType AreaType() {
  return zk_area_get_type();
}
GType ButtonType() {
  return zk_button_get_type();
}
GType PanelType() {
  return zk_panel_get_type();
}
GType LineType() {
  return zk_line_get_type();
}

}  // namespace zk::a11y
