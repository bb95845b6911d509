// Reaching into a command row as a user does: its data input and the editors of its settings popup.
#pragma once

#include <QComboBox>
#include <QSpinBox>
#include <QWidgetAction>

#include "q_text_input.h"
#include "script_send_item.h"

namespace console_test {

inline QTextInput* dataInput(const Script_Send_Item* row) { return row->findChild<QTextInput*>(); }

// The editor `name` of the row's settings popup ("formatBox", "checksumBox", "suffixBox", "delayBox").
template <typename Editor>
Editor* rowSetting(const Script_Send_Item* row, const char* name) {
  return row->findChild<QWidgetAction*>()->defaultWidget()->findChild<Editor*>(QLatin1String(name));
}

// Chooses the text format, checksum kind and line ending as a user does in the popup.
inline void chooseSettings(const Script_Send_Item* row, int format, int checksum, int suffix) {
  rowSetting<QComboBox>(row, "formatBox")->setCurrentIndex(format);
  rowSetting<QComboBox>(row, "checksumBox")->setCurrentIndex(checksum);
  rowSetting<QComboBox>(row, "suffixBox")->setCurrentIndex(suffix);
}

}  // namespace console_test
