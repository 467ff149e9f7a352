/*
 * Parses text with angle-bracket tags into a tree of elements and text runs, and walks that tree
 * to gather plain text, write the tags back or look nodes up by name. parse scans the text once
 * and hangs each new node under the element that is open at that point. The walks keep their own
 * stack of frames in place of call recursion. A node's kind decides which class it is cast to, so
 * kind and class must agree. Destroying a container deletes the nodes below it, so pointers gained
 * from a search last no longer than that.
 */
#include "engine/text/script_node.h"

#include <string>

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

// A string's length is counted up to its end at every call: taken once.
bool sameName(const SimpleStringWide& a, const SimpleStringWide& b) {
  const std::uint64_t length = a.length();
  if (length != b.length()) return false;
  for (std::uint64_t i = 0; i < length; ++i) {
    if (a.c_str()[i] != b.c_str()[i]) return false;
  }
  return true;
}

void deleteNode(ScriptNode* node) {
  node->~ScriptNode();
  memory::release(node);
}

void appendTo(std::u16string& buffer, const SimpleStringWide& text) {
  if (text.length() > 0) buffer.append(text.c_str(), text.length());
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
      // The children now sit in pending, so the list is emptied before deleteNode runs; otherwise
      // the container's own destructor would delete the same nodes a second time.
      container->children.clear();
    }
    deleteNode(node);
  }
}

// Both walks gather into one buffer and append it once: appending to the
// output piece by piece would copy it again for every piece.
void ScriptContainer::appendPlainText(SimpleStringWide& out) const {
  std::u16string buffer;
  SimpleVector<Frame> stack;
  stack.push({this, 0});
  while (stack.count() > 0) {
    // top refers into the stack's storage, so next is advanced before a push or an erase, and top
    // must not be used after either.
    Frame& top = stack[stack.count() - 1];
    if (top.next >= top.container->children.count()) {
      stack.eraseAt(stack.count() - 1);
      continue;
    }
    const ScriptNode* child = top.container->children[top.next++];
    if (child->kind == kElement) {
      stack.push({static_cast<const ScriptContainer*>(child), 0});
    } else {
      appendTo(buffer, static_cast<const ScriptTextNode*>(child)->text);
    }
  }
  out.append(buffer.data(), buffer.size());
}

void ScriptContainer::appendMarkup(SimpleStringWide& out) const {
  std::u16string buffer;
  SimpleVector<Frame> stack;
  stack.push({this, 0});
  while (stack.count() > 0) {
    Frame& top = stack[stack.count() - 1];
    if (top.next >= top.container->children.count()) {
      const ScriptContainer* done = top.container;
      stack.eraseAt(stack.count() - 1);
      // The bottom frame is the node the walk began at. It gets no tags of its own, so the result
      // is its content alone.
      if (stack.count() > 0) {
        buffer += u"</";
        appendTo(buffer, done->name);
        buffer += u">";
      }
      continue;
    }
    const ScriptNode* child = top.container->children[top.next++];
    if (child->kind != kElement) {
      appendTo(buffer, static_cast<const ScriptTextNode*>(child)->text);
      continue;
    }
    buffer += u"<";
    appendTo(buffer, child->name);
    if (child->attributes.count() > 0) {
      buffer += u"/";
      for (std::uint32_t a = 0; a < child->attributes.count(); ++a) {
        if (a > 0) buffer += u"|";
        appendTo(buffer, child->attributes[a]);
      }
    }
    buffer += u">";
    stack.push({static_cast<const ScriptContainer*>(child), 0});
  }
  out.append(buffer.data(), buffer.size());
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
    // Text nodes are tested too, by the name _text that their constructor gives them; the starting
    // node is not. A node is added before its children are visited, which gives document order.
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
  // The pending text run: text[runStart, at), always contiguous.
  std::uint64_t runStart = 0;
  std::int32_t visible = 0;
  std::uint32_t made = 0;
  std::uint64_t at = 0;
  // Turns the pending run into a text node under current, so it must run before current changes.
  // At the node limit, or when the allocation fails, the run is skipped but runStart still moves
  // on, so a later run does not take up its characters.
  auto flush = [&] {
    if (at == runStart) return;
    if (made < kMaxNodes) {
      auto* node = memory::createTagged<ScriptTextNode>("ScriptTextNode", memory::getCurrentAllocator(),
                                                        text + runStart, at - runStart);
      if (node) {
        node->parent = current;
        current->children.push(node);
        ++made;
      }
    }
    runStart = at;
  };
  while (text[at] != 0) {
    const char16_t ch = text[at];
    if (ch != u'<') {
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
      // Searches from the innermost open element outwards. Closing an outer element also closes
      // those opened inside it: with b open inside a, a closing tag for a makes a's parent
      // current. The root has no parent and stays current.
      for (ScriptNode* node = current; node; node = node->parent) {
        if (!sameName(node->name, name)) continue;
        current = node->parent ? static_cast<ScriptContainer*>(node->parent) : static_cast<ScriptContainer*>(node);
        break;
      }
      runStart = at;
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
      // Arguments may hold whole tags. For a, an inner tag and then c, the inner opening bracket
      // raises depth to 1, its closing bracket brings it back to 0, and the outer closing bracket
      // takes it to -1 and ends the scan.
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
    // The tag is consumed by now, so when no element can be made the content after it joins the
    // current element.
    runStart = at;
    if (made >= kMaxNodes) continue;
    auto* element = memory::createTagged<ScriptContainer>("ScriptContainer", memory::getCurrentAllocator(), u"");
    if (!element) continue;
    ++made;
    element->name = name;
    // Counted once: a string's length is counted up to its end at every call.
    const std::uint64_t argumentsLength = arguments.length();
    std::uint64_t piece = 0;
    // Runs one step past the last character so that the final piece is cut as well. Empty pieces
    // are left out: a||b gives the two attributes a and b.
    for (std::uint64_t i = 0; i <= argumentsLength; ++i) {
      if (i < argumentsLength && arguments.c_str()[i] != u'|') continue;
      if (i > piece) element->attributes.push(arguments.substr(piece, i));
      piece = i + 1;
    }
    element->position = visible;
    element->parent = current;
    current->children.push(element);
    // An empty element does not become current, so what follows is its sibling. The closing tag
    // that appendMarkup writes for it then matches no open element when parsed again.
    if (!isEmptyElement(name)) current = element;
  }
  flush();
}

}  // namespace ovn
