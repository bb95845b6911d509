// The entry points: paths and wild cards, compressed files, standard input, and the dispatch of one file to its
// body.
#include "lumo_rinex.h"

#include "debug.hpp"
#include "rinex.hpp"
#include "rinex_arrays.hpp"
#include "rinex_clock.hpp"
#include "rinex_fields.hpp"
#include "rinex_nav.hpp"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace lumo::rinex {
namespace {

constexpr int kMaxNames = 1024;
constexpr int kNameBytes = LUMO_PATH_SIZE;
constexpr int kStationNameChars = 4;
constexpr double kFirstUnsupportedVersion = 4.0;
constexpr int kStdinReceiver = 1;

// Navigation system of each navigation file type; N takes it from the version line.
int nav_system(const Header& header) {
  switch (header.type) {
    case 'G': return LUMO_SYS_GLO;
    case 'H': return LUMO_SYS_SBS;
    case 'J': return LUMO_SYS_QZS;
    case 'L': return LUMO_SYS_GAL;
    default: return header.nav_system;
  }
}

// The extension of a path's last element, with its dot; empty when it has none.
std::string extension(const std::string& name) {
  const size_t slash = name.find_last_of("/");
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : name.substr(dot);
}

// The files LUMO_rtk_uncompress would write for a compressed name: it overwrites them and the reader then
// deletes them, so a user's file of such a name must stop the uncompressing.
std::vector<std::string> uncompressed_names(const char* path) {
  static const char* const kCompressed[] = {".z", ".Z", ".gz", ".GZ", ".zip", ".ZIP"};
  std::vector<std::string> names;
  std::string name = path;
  std::string ext = extension(name);
  for (const char* c : kCompressed) {
    if (ext == c) {
      name.resize(name.size() - ext.size());
      names.push_back(name);
      ext = extension(name);
      break;
    }
  }
  if (ext == ".tar") {
    names.push_back(name.substr(0, name.size() - ext.size()));
  } else if ((ext.size() > 3 && (ext[3] == 'd' || ext[3] == 'D')) || ext == ".crx" || ext == ".CRX") {
    std::string rinex = name;
    rinex[name.size() - ext.size() + 3] = ext[3] == 'D' ? 'O' : 'o';
    names.push_back(rinex);
  }
  return names;
}

bool any_exists(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (::access(name.c_str(), F_OK) == 0) return true;
  }
  return false;
}

int readrnxfile(const char* path, const StreamRequest& request, char* type) {
  LUMO_trace(3, "readrnxfile: file=%s flag=%d index=%d\n", path, request.clock ? 1 : 0, request.index);
  if (request.sta) std::memset(request.sta, 0, sizeof(*request.sta));
  if (any_exists(uncompressed_names(path))) {
    LUMO_trace(2, "rinex file uncompact error: %s\n", path);
    return 0;
  }
  char copy[kNameBytes];
  const int uncompressed = LUMO_rtk_uncompress(path, copy);
  if (uncompressed < 0) {
    LUMO_trace(2, "rinex file uncompact error: %s\n", path);
    return 0;
  }
  const char* name = uncompressed > 0 ? copy : path;
  std::FILE* fp = std::fopen(name, "r");
  int stat = 0;
  if (fp) {
    stat = readrnxfp(fp, request, type);
    std::fclose(fp);
  } else {
    LUMO_trace(2, "rinex file open error: %s\n", name);
  }
  if (uncompressed > 0) std::remove(copy);
  return stat;
}

// Up to kMaxNames names of kNameBytes each, in one block.
struct NameList {
  std::unique_ptr<char[]> block;
  char* names[kMaxNames];

  bool allocate() {
    block.reset(new (std::nothrow) char[static_cast<size_t>(kMaxNames) * kNameBytes]);
    if (!block) return false;
    for (int i = 0; i < kMaxNames; ++i) names[i] = block.get() + static_cast<size_t>(i) * kNameBytes;
    return true;
  }
};

// An empty station name becomes the first characters of the file name.
void name_station(LUMO_STA_S* sta, const char* path) {
  if (!sta || sta->name[0]) return;
  const char* base = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  field_text(base, static_cast<int>(std::strlen(base)), 0, kStationNameChars, sta->name, sizeof(sta->name));
}

}  // namespace

int readrnxfp(std::FILE* fp, const StreamRequest& request, char* type) {
  LUMO_trace(3, "readrnxfp: flag=%d index=%d\n", request.clock ? 1 : 0, request.index);
  std::unique_ptr<LineReader> lines(new (std::nothrow) LineReader(fp));
  if (!lines) return 0;
  Header header;
  FileReport report;
  int stat = 0;
  if (read_header(*lines, header, request.nav, request.sta)) {
    *type = header.type;
    // A clock file is for LUMO_readrnxc only, every other file for LUMO_readrnxt only.
    const bool wanted = request.clock == (header.type == 'C');
    if (header.version >= kFirstUnsupportedVersion) {
      LUMO_trace(2, "unsupported rinex type ver=%.2f type=%c\n", header.version, header.type);
    } else if (wanted) {
      switch (header.type) {
        case 'C': stat = readrnxclk(*lines, request.opt, request.index, request.nav); break;
        case 'O':
          stat =
              readrnxobs(*lines, header, request.window, request.opt, request.index, request.obs, request.sta, report);
          break;
        case 'N':
        case 'G':
        case 'H':
        case 'J':
        case 'L':
          stat = readrnxnav(*lines, request.opt, header.version, nav_system(header), request.nav, report);
          break;
        default: LUMO_trace(2, "unsupported rinex type ver=%.2f type=%c\n", header.version, header.type); break;
      }
    }
  }
  report.overlong_lines = lines->overlong();
  report.emit(request.export_name);
  return stat;
}

}  // namespace lumo::rinex

using lumo::rinex::StreamRequest;

extern "C" LUMO_EXPORT int LUMO_readrnxt(const char* file, int rcv, LUMO_TIME_S ts, LUMO_TIME_S te, double tint,
                                         const char* opt, LUMO_OBS_S* obs, LUMO_NAV_S* nav, LUMO_STA_S* sta) {
  static const char* const kName = "LUMO_readrnxt";
  LUMO_trace(3, "LUMO_readrnxt: file=%s rcv=%d\n", file ? file : "", rcv);
  if (!file) return lumo::fail(0, "%s returning 0: pointer NULL.\n", kName);
  StreamRequest request{{ts, te, tint}, opt ? opt : "", false, rcv, obs, nav, sta, kName};
  char type = ' ';
  if (!*file) {
    request.index = lumo::rinex::kStdinReceiver;
    return lumo::rinex::readrnxfp(stdin, request, &type);
  }
  lumo::rinex::NameList list;
  if (!list.allocate()) return -1;
  const int n = LUMO_expath(file, list.names, lumo::rinex::kMaxNames);
  int stat = 0;
  int last = -1;
  for (int i = 0; i < n && stat >= 0; ++i) {
    type = ' ';
    stat = lumo::rinex::readrnxfile(list.names[i], request, &type);
    last = i;
  }
  if (last >= 0 && type == 'O') lumo::rinex::name_station(sta, list.names[last]);
  return stat;
}

extern "C" LUMO_EXPORT int LUMO_readrnxc(const char* file, LUMO_NAV_S* nav) {
  static const char* const kName = "LUMO_readrnxc";
  LUMO_trace(3, "LUMO_readrnxc: file=%s\n", file ? file : "");
  if (!file || !nav) return lumo::fail(0, "%s returning 0: pointer NULL.\n", kName);
  lumo::rinex::NameList list;
  if (!list.allocate()) return 0;
  const int n = LUMO_expath(file, list.names, lumo::rinex::kMaxNames);
  StreamRequest request{{}, "", true, 0, nullptr, nav, nullptr, kName};
  for (int i = 0; i < n; ++i) {
    request.index = i;
    char type = ' ';
    if (lumo::rinex::readrnxfile(list.names[i], request, &type) == 0) return 0;
  }
  lumo::rinex::combpclk(nav);
  return nav->nc;
}

extern "C" LUMO_EXPORT void LUMO_free_rnxctr(LUMO_RNXCTR_S* rnx) {
  LUMO_trace(3, "LUMO_free_rnxctr:\n");
  if (!rnx) return;
  lumo::rinex::release(rnx->obs.data, rnx->obs.n, rnx->obs.nmax);
  lumo::rinex::release(rnx->nav.eph, rnx->nav.n, rnx->nav.nmax);
  lumo::rinex::release(rnx->nav.geph, rnx->nav.ng, rnx->nav.ngmax);
  lumo::rinex::release(rnx->nav.seph, rnx->nav.ns, rnx->nav.nsmax);
}
