// JSON: parses arbitrary bytes as a document; whatever parses is written
// compact and indented, and both texts must parse again to the same tree
// (reals to within the two decimals they are written with); then the parsed
// tree is edited with elements made by code.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/json.h"
#include "fuzz/check.h"

namespace {

using ovn::fuzz::require;

void requireSameTree(const ovn::JsonElement* a, const ovn::JsonElement* b) {
  if (!a || !b) {
    require(a == b);
    return;
  }
  require(a->type() == b->type());
  switch (a->type()) {
    case ovn::JsonElement::kString:
      require(a->getString() == b->getString());
      break;
    case ovn::JsonElement::kNumber: {
      const auto* x = static_cast<const ovn::JsonValue*>(a);
      const auto* y = static_cast<const ovn::JsonValue*>(b);
      require(x->isInteger() == y->isInteger());
      if (x->isInteger()) {
        require(x->intValue() == y->intValue());
      } else {
        const float slack = 0.0051f + 1e-6f * std::fabs(x->floatValue());
        require(std::fabs(x->floatValue() - y->floatValue()) <= slack);
      }
      break;
    }
    case ovn::JsonElement::kBool:
      require(a->getBool() == b->getBool());
      break;
    case ovn::JsonElement::kArray: {
      const ovn::JsonArray* x = a->asArray();
      const ovn::JsonArray* y = b->asArray();
      require(x->count() == y->count());
      for (std::uint32_t i = 0; i < x->count(); ++i) requireSameTree(x->getItem(i), y->getItem(i));
      break;
    }
    case ovn::JsonElement::kObject: {
      const ovn::JsonObject* x = a->asObject();
      const ovn::JsonObject* y = b->asObject();
      require(x->count() == y->count());
      for (std::uint32_t i = 0; i < x->count(); ++i) {
        require(x->members()[i].key.value() == y->members()[i].key.value());
        requireSameTree(x->members()[i].value, y->members()[i].value);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The engine's texts end at their NUL.
  std::string text(reinterpret_cast<const char*>(data), size);
  const char* end = text.c_str() + text.size();

  ovn::JsonDocument document;
  const char* stop = document.parse(text.c_str());
  require(stop && stop >= text.c_str() && stop <= end);
  require(document.line() >= 1);

  // The other entry points take the same bytes.
  ovn::JsonValue number;
  number.parse(text.c_str());
  ovn::JsonArray context;
  ovn::JsonElement* value = nullptr;
  ovn::JsonElement::parseValue(&context, &value, text.c_str());
  delete value;
  ovn::JsonElement::parseValue(&context, nullptr, text.c_str());

  if (document.error()) return 0;
  require(document.root() != nullptr);

  std::string compact;
  document.write(compact);
  std::string indented;
  document.writeFormatted(indented, 0, false);

  ovn::JsonDocument fromCompact;
  fromCompact.parse(compact.c_str());
  require(!fromCompact.error());
  ovn::JsonDocument fromIndented;
  fromIndented.parse(indented.c_str());
  require(!fromIndented.error());
  requireSameTree(document.root(), fromCompact.root());

  // Both texts carry the same number texts, so they read back identically.
  std::string again;
  fromCompact.write(again);
  std::string againIndented;
  fromIndented.write(againIndented);
  require(again == againIndented);

  // Edits mix elements made by code into the parsed tree, which the
  // document must then destroy with its own.
  ovn::JsonElement* root = document.root();
  root->setComment("edited");
  if (ovn::JsonArray* array = root->asArray()) {
    array->append(new ovn::JsonString("made by code, longer than a short text"));
    if (array->count() > 1) array->removeAt(0);
  } else if (ovn::JsonObject* object = root->asObject()) {
    object->setFromText("made", "[1,{\"a\":null}]");
    if (object->count() > 1) object->remove(object->members()[0].key.value().data());
  }
  return 0;
}
