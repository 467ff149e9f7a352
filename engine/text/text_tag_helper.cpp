#include "engine/text/text_tag_helper.h"

namespace ovn {

bool TextTagHelper::removeTag(const char*) { return false; }

}  // namespace ovn
