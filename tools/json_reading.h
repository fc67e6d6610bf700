// What the readers of a browser's JSON files (the Chromium family's
// "Bookmarks" and "Local State") share.
#pragma once

#include <json-glib/json-glib.h>

#include <string>
#include <string_view>

namespace zk {

// A JSON file nested deeper than this is no file of a browser's; the parser
// would otherwise recurse once per level.
inline constexpr int kMaxJsonDepth = 512;

// How deeply the JSON text nests, strings skipped; stops counting past limit.
int JsonDepth(std::string_view json, int limit);

// The member name of o when it is a string; else empty.
std::string MemberText(JsonObject* o, const char* name);

struct JsonParserFree {
  void operator()(JsonParser* p) const { g_object_unref(p); }
};

}  // namespace zk
