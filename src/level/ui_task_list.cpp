// The HUD's task list: one row per prop kind, counting the props still standing. It only
// displays; the level's completion is decided by the level controller's wave counters.

#include <string>

#include "level/ui_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/constants.h"

namespace game {
namespace {

constexpr size_t kNameChild = 0;
constexpr size_t kCountChild = 1;

rh::Text* rowText(const itemInfo& entry, size_t child) {
  rh::SceneObject* row = entry.item.get();
  if (!row || row->transform().childCount() <= child) return nullptr;
  return row->transform().child(child).object().getComponent<rh::Text>();
}

bool isKnownKind(ItemId itemId) {
  const int value = static_cast<int>(itemId);
  return value >= 0 && value < kItemIdCount;
}

}  // namespace

itemInfo* UIController::findItem(ItemId itemId) {
  for (itemInfo& entry : itemList) {
    if (entry.itemId == itemId) return &entry;
  }
  return nullptr;
}

void UIController::setRowCount(const itemInfo& entry) {
  if (rh::Text* count = rowText(entry, kCountChild)) count->text = std::to_string(entry.itemCount);
}

void UIController::showFinishedRow(const itemInfo& entry) {
  if (rh::SceneObject* row = entry.item.get()) {
    if (rh::Image* background = row->getComponent<rh::Image>()) background->sprite = completeTaskBg;
  }
  for (size_t child : {kNameChild, kCountChild}) {
    if (rh::Text* text = rowText(entry, child)) text->colour = completedTaskColor;
  }
}

// Called by each task prop as it starts, in any order; rows appear in the order their kinds
// are first registered.
void UIController::InitialiseItem(ItemId itemId) {
  if (!isKnownKind(itemId)) {
    rh::Log::error("UIController: InitialiseItem with unknown prop kind " +
                   std::to_string(static_cast<int>(itemId)) + "; ignored");
    return;
  }
  const auto kind = static_cast<size_t>(itemId);
  rh::Log::info(rh::EnumNames<ItemId>::names[kind]);

  if (itemInfo* entry = findItem(itemId)) {
    entry->itemCount += 1;
    setRowCount(*entry);
    return;
  }

  itemInfo entry;
  entry.itemCount = 1;
  entry.itemName = Constants::itemName()[kind];
  entry.itemId = itemId;
  if (itemsListTemplate && itemListParent) {
    entry.item = &engine().instantiate(*itemsListTemplate, itemListParent.get());
  } else {
    rh::Log::error(std::string("UIController: no ") +
                   (itemsListTemplate ? "itemListParent" : "itemsListTemplate") +
                   "; the task list counts \"" + entry.itemName + "\" without a row");
  }
  itemList.push_back(entry);

  rh::Text* name = rowText(entry, kNameChild);
  rh::Text* count = rowText(entry, kCountChild);
  if (entry.item && (!name || !count)) {
    rh::Log::error(
        "UIController: the task-list row needs a name text (child 0) and a count text (child 1)");
  }
  if (name) name->text = entry.itemName;
  if (count) count->text = "1";
}

// Called by a task prop when it breaks. A kind that never registered is ignored.
void UIController::ItemDestroyed(ItemId itemId) {
  itemInfo* entry = findItem(itemId);
  if (!entry) return;
  if (entry->itemCount > 0) entry->itemCount -= 1;
  setRowCount(*entry);
  if (entry->itemCount == 0) showFinishedRow(*entry);  // the row stays in the list
}

}  // namespace game
