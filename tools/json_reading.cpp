/*
 * Measures nesting by scanning the raw text, so a caller can turn down a file that is too deep
 * before parsing it, and reads string members from parsed objects.
 */
#include "tools/json_reading.h"

#include <algorithm>

namespace zk {

// How deeply the JSON text nests, strings skipped; stops counting past limit.
int JsonDepth(std::string_view json, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      // Steps over the escaped character, so \" does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

std::string MemberText(JsonObject* o, const char* name) {
  JsonNode* n = json_object_get_member(o, name);
  // A number, null, object or array gives empty text, just as a missing member does.
  if (!n || JSON_NODE_TYPE(n) != JSON_NODE_VALUE || json_node_get_value_type(n) != G_TYPE_STRING)
    return {};
  return json_node_get_string(n);
}

}  // namespace zk
