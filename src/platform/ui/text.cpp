#include "platform/ui/text.h"

#include "platform/ui/utf8.h"

namespace rh {

void Text::codePoints(std::vector<char32_t>& out) const {
  decodeUtf8(text, out);
}

}  // namespace rh
