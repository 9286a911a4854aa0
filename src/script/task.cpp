/*
 * Gives a tree node a fresh task record, built before the node is touched so a failed allocation
 * leaves the node unchanged.
 */
#include "script/task.h"

#include <new>

#include "core/errors.h"

namespace mv {

TaskRecord* new_task_record(Engine& engine, Node* node) {
  try {
    auto record = std::make_unique<TaskRecord>();
    TaskRecord* task = record.get();
    node->record = std::move(record);
    return task;
  } catch (const std::bad_alloc&) {
    report(engine, 100010, 1);
    return nullptr;
  }
}

}  // namespace mv
