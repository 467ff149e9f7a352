#include "engine/text/script_node.h"

#include "engine/core/tagged_object.h"

namespace ovn {
namespace {

// Elements that never hold content.
constexpr const char16_t* kEmptyElements[] = {u"wait_return", u"symbol", u"v_center", u"skip"};

bool isEmptyElement(const SimpleStringWide& name) {
  for (const char16_t* empty : kEmptyElements) {
    if (name.equals(empty)) return true;
  }
  return false;
}

bool sameName(const SimpleStringWide& a, const SimpleStringWide& b) {
  if (a.length() != b.length()) return false;
  for (std::uint64_t i = 0; i < a.length(); ++i) {
    if (a.c_str()[i] != b.c_str()[i]) return false;
  }
  return true;
}

void deleteNode(ScriptNode* node) {
  node->~ScriptNode();
  memory::release(node);
}

// One level of a tree walk: the container and the next child to visit.
struct Frame {
  const ScriptContainer* container;
  std::uint32_t next;
};

}  // namespace

SimpleStringWide ScriptNode::getPlainText() const {
  SimpleStringWide out;
  appendPlainText(out);
  return out;
}

SimpleStringWide ScriptNode::getAttribute(std::uint32_t index) const {
  return index < attributes.count() ? attributes[index] : SimpleStringWide();
}

ScriptContainer::~ScriptContainer() {
  // Children's children are moved up to a work list first, so no
  // destructor deletes more than leaves.
  SimpleVector<ScriptNode*> pending = children;
  children.clear();
  while (pending.count() > 0) {
    ScriptNode* node = pending[pending.count() - 1];
    pending.eraseAt(pending.count() - 1);
    if (node->kind == kElement) {
      auto* container = static_cast<ScriptContainer*>(node);
      for (ScriptNode* child : container->children) pending.push(child);
      container->children.clear();
    }
    deleteNode(node);
  }
}

void ScriptContainer::appendPlainText(SimpleStringWide& out) const {
  SimpleVector<Frame> stack;
  stack.push({this, 0});
  while (stack.count() > 0) {
    Frame& top = stack[stack.count() - 1];
    if (top.next >= top.container->children.count()) {
      stack.eraseAt(stack.count() - 1);
      continue;
    }
    const ScriptNode* child = top.container->children[top.next++];
    if (child->kind == kElement) {
      stack.push({static_cast<const ScriptContainer*>(child), 0});
    } else {
      child->appendPlainText(out);
    }
  }
}

void ScriptContainer::appendMarkup(SimpleStringWide& out) const {
  SimpleVector<Frame> stack;
  stack.push({this, 0});
  while (stack.count() > 0) {
    Frame& top = stack[stack.count() - 1];
    if (top.next >= top.container->children.count()) {
      const ScriptContainer* done = top.container;
      stack.eraseAt(stack.count() - 1);
      if (stack.count() > 0) {
        out.appendCStr(u"</");
        out.append(done->name.c_str(), done->name.length());
        out.appendCStr(u">");
      }
      continue;
    }
    const ScriptNode* child = top.container->children[top.next++];
    if (child->kind != kElement) {
      child->appendMarkup(out);
      continue;
    }
    out.appendCStr(u"<");
    out.append(child->name.c_str(), child->name.length());
    if (child->attributes.count() > 0) {
      out.appendCStr(u"/");
      for (std::uint32_t a = 0; a < child->attributes.count(); ++a) {
        if (a > 0) out.appendCStr(u"|");
        out.append(child->attributes[a].c_str(), child->attributes[a].length());
      }
    }
    out.appendCStr(u">");
    stack.push({static_cast<const ScriptContainer*>(child), 0});
  }
}

void ScriptContainer::findByName(const char16_t* name, SimpleVector<ScriptNode*>& out) const {
  if (!name) return;
  SimpleVector<Frame> stack;
  stack.push({this, 0});
  while (stack.count() > 0) {
    Frame& top = stack[stack.count() - 1];
    if (top.next >= top.container->children.count()) {
      stack.eraseAt(stack.count() - 1);
      continue;
    }
    ScriptNode* child = top.container->children[top.next++];
    if (child->name.equals(name)) out.push(child);
    if (child->kind == kElement) stack.push({static_cast<const ScriptContainer*>(child), 0});
  }
}

SimpleVector<ScriptNode*> ScriptContainer::collectByName(const char16_t* name) const {
  SimpleVector<ScriptNode*> out;
  findByName(name, out);
  return out;
}

ScriptTextNode::ScriptTextNode(const char16_t* characters, std::uint64_t length) : ScriptNode(u"_text", kText) {
  text.assign(characters, length);
}

void ScriptDocument::parse(const char16_t* text) {
  if (!text) return;
  ScriptContainer* current = this;
  SimpleStringWide pending;
  std::int32_t visible = 0;
  std::uint32_t made = 0;
  auto flush = [&] {
    if (pending.length() == 0) return;
    if (made < kMaxNodes) {
      auto* node = memory::createTagged<ScriptTextNode>("ScriptTextNode", memory::getCurrentAllocator(), pending.c_str(), pending.length());
      if (node) {
        node->parent = current;
        current->children.push(node);
        ++made;
      }
    }
    pending.assign(nullptr, 0);
  };
  std::uint64_t at = 0;
  while (text[at] != 0) {
    const char16_t ch = text[at];
    if (ch != u'<') {
      pending.append(&text[at], 1);
      if (ch != u'\n') ++visible;
      ++at;
      continue;
    }
    flush();
    if (text[at + 1] == u'/') {
      const std::uint64_t start = at + 2;
      std::uint64_t end = start;
      while (text[end] != 0 && text[end] != u'>') ++end;
      SimpleStringWide name;
      name.assign(text + start, end - start);
      at = text[end] == 0 ? end : end + 1;
      for (ScriptNode* node = current; node; node = node->parent) {
        if (!sameName(node->name, name)) continue;
        current = node->parent ? static_cast<ScriptContainer*>(node->parent) : static_cast<ScriptContainer*>(node);
        break;
      }
      continue;
    }
    const std::uint64_t start = at + 1;
    std::uint64_t end = start;
    while (text[end] != 0 && text[end] != u'/' && text[end] != u'>') ++end;
    SimpleStringWide name;
    name.assign(text + start, end - start);
    SimpleStringWide arguments;
    at = end;
    if (text[at] == u'/') {
      ++at;
      std::int32_t depth = 0;
      const std::uint64_t argStart = at;
      while (text[at] != 0) {
        if (text[at] == u'<') {
          ++depth;
        } else if (text[at] == u'>' && --depth < 0) {
          break;
        }
        ++at;
      }
      arguments.assign(text + argStart, at - argStart);
    }
    if (text[at] == u'>') ++at;
    if (made >= kMaxNodes) continue;
    auto* element = memory::createTagged<ScriptContainer>("ScriptContainer", memory::getCurrentAllocator(), u"");
    if (!element) continue;
    ++made;
    element->name = name;
    std::uint64_t piece = 0;
    for (std::uint64_t i = 0; i <= arguments.length(); ++i) {
      if (i < arguments.length() && arguments.c_str()[i] != u'|') continue;
      if (i > piece) element->attributes.push(arguments.substr(piece, i));
      piece = i + 1;
    }
    element->position = visible;
    element->parent = current;
    current->children.push(element);
    if (!isEmptyElement(name)) current = element;
  }
  flush();
}

}  // namespace ovn
