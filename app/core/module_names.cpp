#include "module_names.h"

#include <string>
#include <unordered_map>

namespace dv {

// Family followed by the variant in parentheses; the flasher lists the same names without the parentheses.
const std::array<const char*, kModuleIdCount> kModuleNames = {
    "None",
    // 1-13
    "HX31T(AA)", "HX31T(AB)", "HX31T(AC)", "HX31T(AD)", "HX31T(AE)", "HX31T(AF)", "HX31T(AG)", "HX31T(AH)",
    "HX31T(AI)", "HX31T(AJ)", "HX31T(AK)", "HX31T(AL)", "HX31T(AM)",
    // 14-25
    "HX23T(AA)", "HX23T(AB)", "HX23T(AC)", "HX23T(AD)", "HX23T(LA)", "HX23T(LB)", "HX23T(LC)", "HX23T(NA)",
    "HX23T(NB)", "HX23T(NC)", "HX24T(AA)", "HX24T(AB)",
    // 26-39
    "HX2T(EA)", "HX2T(BA)", "HX2T(CA)", "HX2T(DA)", "HX2T(AA)", "HX2T(BS)", "HX21T(AL)", "HX21T(BA)",
    "HX22T(A)", "HX2T(AI)", "HX2T(FA)", "HX2T(GA)", "HX21T(CA)", "HX25T(AA)",
    // 40-48
    "HX26T(AA)", "HX26T(AB)", "HX27T(AA)", "HX28T(AA)", "HX28T(AB)", "HX32T(AA)", "HX33T(AA)", "HX33T(AB)",
    "HX33T(AC)",
    // 49-67
    "HX10T(AA)", "HX10T(BA)", "HX10T(BC)", "HX10T(CA)", "HX10T(DA)", "HX13T(00)", "HX13T(AA)", "HX13T(AB)",
    "HX13T(BA)", "HX13T(BB)", "HX13T(CA)", "HX13T(DA)", "HX15T(AA)", "HX15T(AB)", "HX16T(AA)", "HX16T(AB)",
    "HX17T(AA)", "HX18T(AA)", "HX17T(AB)",
    // 68-78
    "HX14T(DRAA)", "HX14T(DRAB)", "HX14T(DRAC)", "HX14T(DRAD)", "HX14T(DRAE)", "HX14T(DRAF)", "HX14T(DRAG)",
    "HX14T(DRAH)", "HX14T(DRAI)", "HX14T(DRAJ)", "HX14T(DRAK)",
    // 79-96
    "HX8T(AA)", "HX8T(AD)", "HX8T(AF)", "HX8T(AH)", "HX8T(AI)", "HX8T(AN)", "HX8T(AJ)", "HX8T(AJ-FTM)",
    "HX8T(AK)", "HX8T(AM)", "HX8T(AP)", "HX8T(AQ)", "HX8T(AR)", "HX8T(AS)", "HX8T(TA)", "HX8T(HD)",
    "HX11T(AA)", "HX12T(IA)",
    // 97-104
    "HX8T(AB)", "HX5T(00)", "HXEVB(00)", "HX9T(00)", "HX3T(00)", "HX6T(03)", "HX4T(00)", "HX1T(03)",
};

const std::array<const char*, kUnlistedModuleCount> kUnlistedModuleNames = {
    "HX31T(BA)",
    "HX31T(BB)",
    "HX31T(BC)",
};

}  // namespace dv

dv::module_Info moduleInfoFromName(const QString& name) {
  static const std::unordered_map<std::string, dv::module_Info> table = [] {
    std::unordered_map<std::string, dv::module_Info> ids;
    for (std::size_t id = 0; id < dv::kModuleNames.size(); ++id) {
      ids.emplace(dv::kModuleNames[id], static_cast<dv::module_Info>(id));
    }
    return ids;
  }();
  const auto found = table.find(name.toUtf8().toStdString());
  return found == table.end() ? dv::module_None : found->second;
}
