/*
 * Reveals a label's text one character at a time. onCreated hides the characters and starts the
 * type() sequence, which raises the label's visible count step by step; the text itself is not
 * changed.
 */
#include "ui/typer_writer.h"

#include <vector>

#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8.h"

namespace game {

void TyperWriter::describe(rh::FieldTable<TyperWriter>& f) {
  f.field("txt", &TyperWriter::txt);
  f.field("story", &TyperWriter::story);
  f.field("textTimer", &TyperWriter::textTimer);
}

void TyperWriter::onCreated() {
  txt = object().getComponent<rh::Text>();
  rh::Text* label = txt.get();
  if (!label) return;
  story = label->text;
  label->visibleCharacters = 0;
  startSequence(type());
}

rh::Sequence TyperWriter::type() {
  // Whole code points of what the player reads (the text in the current language): a
  // character of several bytes never shows half-made.
  std::vector<char32_t> characters;
  const std::string typed = txt.get() ? txt.get()->shownText() : story;
  rh::decodeUtf8(typed, characters);
  const int count = static_cast<int>(characters.size());
  for (int shown = 1; shown <= count; ++shown) {
    // Fetched anew after each wait, because the label may have gone in the meantime; the sequence
    // then ends.
    rh::Text* typing = txt.get();
    if (!typing) co_return;
    typing->visibleCharacters = shown;
    co_await rh::waitRealTime(textTimer);
  }
  // Replaces the count with -1 once typing is over. An empty text skips the loop and comes
  // straight here, which undoes the 0 set in onCreated.
  if (rh::Text* done = txt.get()) done->visibleCharacters = -1;
  if (count > 0) {
    // The two numbers differ for text beyond ASCII: "é" as one code point counts as 1 character
    // and 2 bytes.
    rh::Log::info("TyperWriter: \"" + object().name() + "\" typed " + std::to_string(count) +
                  " characters (" + std::to_string(typed.size()) + " bytes)");
  }
}

}  // namespace game
