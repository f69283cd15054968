/*
 * Keeps the label's translated text until its source or the table changes, and decodes the part to
 * draw.
 */
#include "platform/ui/text.h"

#include "platform/ui/string_table.h"
#include "platform/ui/utf8.h"

namespace rh {

const std::string& Text::shownText() const {
  const StringTable& table = StringTable::of(engine());
  if (shownGeneration_ != table.generation() || shownFor_ != text) {
    shownFor_ = text;
    table.translate(text, shown_);
    shownGeneration_ = table.generation();
  }
  return shown_;
}

void Text::codePoints(std::vector<char32_t>& out) const {
  const size_t before = out.size();
  decodeUtf8(shownText(), out);
  // The limit counts only what this call appended; code points already in `out` stay.
  if (visibleCharacters >= 0 && out.size() - before > static_cast<size_t>(visibleCharacters)) {
    out.resize(before + static_cast<size_t>(visibleCharacters));
  }
}

}  // namespace rh
