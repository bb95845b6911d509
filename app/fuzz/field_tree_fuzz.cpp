// The console's field trees over arbitrary frames: the first byte is the row's protocol code, the rest the frame.
// The tree is built, put on display in the model and walked through the model as a tree view walks it.
#include <cstdlib>
#include <memory>

#include "pms_model.h"

namespace {

constexpr int kMaxDepth = 8;  // deeper than any tree: name, list, satellite, signal, field

void walk(const PMSModel& model, const QModelIndex& parent, int depth) {
  if (depth > kMaxDepth) std::abort();
  const int rows = model.rowCount(parent);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < model.columnCount(parent); ++column) {
      const QModelIndex index = model.index(row, column, parent);
      if (model.parent(index) != parent.sibling(parent.row(), 0)) std::abort();
      model.data(index).toString();
    }
    walk(model, model.index(row, 0, parent), depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int protocol = data[0];
  const QByteArray frame(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  PMSModel model;
  model.setRootItem(PMSModel::buildMessageTree(protocol, frame));
  walk(model, QModelIndex(), 0);
  return 0;
}
