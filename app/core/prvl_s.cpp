#include "prvl_s.h"

void prvl_s::clear() {
  cleared = true;
  for (auto* text : {&egmrText, &versionText, &extraText1, &extraText2}) text->clear();
  epeValue5.reset();
  epeValue6.reset();
  for (auto* value : {&insMode, &drcalStatus, &drcalSolution, &drpvaSolution}) value->reset();
  for (auto& value : protValues) value.reset();
}
