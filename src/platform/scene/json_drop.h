#pragma once
// Frees a JSON document from the leaves up.
//
// The library's destructor guards against any depth of nesting: before it frees a list or an object it
// moves every value in it onto a stack of its own, and then every value inside those, so each value is
// moved twice and destroyed three times. Our documents are shallow (the readers bound their nesting),
// so here each list and object is emptied after its children are, and the library frees only empty
// containers. Below kDropDepth the library's destructor takes what is left, whatever its depth.

namespace tw {

namespace json_drop_detail {

inline constexpr int kDropDepth = 64;

template <class J>
void emptyTree(J& j, int depth) {
  if (auto* items = j.template get_ptr<typename J::array_t*>()) {
    if (depth < kDropDepth)
      for (J& item : *items)
        if (item.is_structured()) emptyTree(item, depth + 1);
    items->clear();
  } else if (auto* members = j.template get_ptr<typename J::object_t*>()) {
    if (depth < kDropDepth)
      for (auto& member : *members)
        if (member.second.is_structured()) emptyTree(member.second, depth + 1);
    members->clear();
  }
}

}  // namespace json_drop_detail

/// Frees `j`'s contents and leaves it null; where a document is done with, in place of its destructor.
template <class J>
void dropJson(J& j) {
  json_drop_detail::emptyTree(j, 0);
  j = nullptr;
}

}  // namespace tw
