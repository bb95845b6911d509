// The RTCM 3 trees of recorded frames show the values pyrtcm lists for the same frames
// (lumo/tests/data/pyrtcm/expected-values.txt), wherever the tree shows the listed field.
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "field_tree_dump.h"
#include "lumo_rtcm3.h"
#include "pms_model.h"

namespace {

// A listed field and the tree node that shows it; `convert` turns the listed value into the tree's, where the
// listing gives raw bits of a field the tree shows scaled.
struct Alias {
  const char* listed;
  const char* path;
  double (*convert)(double) = nullptr;
};

const std::vector<Alias> kStation = {
    {"DF003", "staid"},  {"DF021", "itrf"},   {"DF022", "gpInd"},   {"DF023", "glInd"},  {"DF024", "gaInd"},
    {"DF141", "staInd"}, {"DF025", "ecef_x"}, {"DF142", "sroi"},    {"DF001_1", "bdsInd"}, {"DF026", "ecef_y"},
    {"DF364", "qcInd"},  {"DF027", "ecef_z"}, {"DF028", "ant_h"}};

const std::map<int, std::vector<Alias>> kAliases = {
    {1005, kStation},
    {1006, kStation},
    {1013, {{"DF003", "staid"}, {"DF051", "mjd"}, {"DF052", "tod"}, {"DF053", "num_msgs"}, {"DF054", "leaps"}}},
    {1019, {{"DF009", "satid"}, {"DF076", "week"},  {"DF077", "sva"},     {"DF078", "code"}, {"DF079", "idot"},
            {"DF071", "iode"},  {"DF081", "toc"},   {"DF082", "f2"},      {"DF083", "f1"},   {"DF084", "f0"},
            {"DF085", "iodc"},  {"DF086", "crs"},   {"DF087", "delta_n"}, {"DF088", "M0"},   {"DF089", "cuc"},
            {"DF090", "e"},     {"DF091", "cus"},   {"DF092", "sqrtA"},   {"DF093", "toes"}, {"DF094", "cic"},
            {"DF095", "OMG0"},  {"DF096", "cis"},   {"DF097", "i0"},      {"DF098", "crc"},  {"DF099", "omg"},
            {"DF100", "OMGd"},  {"DF101", "tgd"},   {"DF102", "svh"},     {"DF103", "flag"}, {"DF137", "fit"}}},
    {1020,
     {{"DF038", "satid"},
      {"DF040", "frq"},
      {"DF104", "svh"},
      {"DF105", "svh_a"},
      {"DF106", "p1"},
      // tk as its 12 bits: hours, minutes, 30-second flag
      {"DF107", "tk/tk_h", [](double raw) { return std::floor(raw / 128); }},
      {"DF107", "tk/tk_m", [](double raw) { return std::fmod(std::floor(raw / 2), 64); }},
      {"DF107", "tk/tk_s", [](double raw) { return std::fmod(raw, 2) * 30; }},
      {"DF108", "bn"},
      {"DF109", "p2"},
      {"DF110", "tb", [](double raw) { return raw * 15; }},
      {"DF111", "vel/vel-X"},
      {"DF112", "pos/pos-X"},
      {"DF113", "acc/acc-X"},
      {"DF114", "vel/vel-Y"},
      {"DF115", "pos/pos-Y"},
      {"DF116", "acc/acc-Y"},
      {"DF117", "vel/vel-Z"},
      {"DF118", "pos/pos-Z"},
      {"DF119", "acc/acc-Z"},
      {"DF120", "p3"},
      {"DF121", "gamn", [](double raw) { return raw * 0x1p-40; }},
      {"DF122", "m_p"},
      {"DF123", "m_ln"},
      {"DF124", "taun", [](double raw) { return raw * 0x1p-30; }},
      {"DF125", "dtaun", [](double raw) { return raw * 0x1p-30; }},
      {"DF126", "age"},
      {"DF127", "m_p4"},
      {"DF128", "m_ft"},
      {"DF129", "m_nt"},
      {"DF130", "m_m"},
      {"DF131", "avalid_d"},
      {"DF132", "na"},
      {"DF133", "tc", [](double raw) { return raw * 0x1p-31; }},
      {"DF134", "m_n4", [](double raw) { return raw * 4; }},
      {"DF135", "tgps", [](double raw) { return raw * 0x1p-30; }},
      {"DF136", "m_ln_fft_str"},
      {"DF001_7", "reserved"}}},
    {1029, {{"DF003", "staid"}, {"DF051", "mjd"}, {"DF138", "num_chs"}, {"DF139", "num_utf8"}, {"DF140", "UTF-8"}}},
    {1042, {{"DF488", "satid"}, {"DF489", "week"}, {"DF490", "sva"},     {"DF491", "idot"}, {"DF492", "iode"},
            {"DF493", "toc"},   {"DF494", "af2"},  {"DF495", "af1"},     {"DF496", "af0"},  {"DF497", "iodc"},
            {"DF498", "crs"},   {"DF499", "delta_n"}, {"DF500", "M0"},   {"DF501", "cuc"},  {"DF502", "e"},
            {"DF503", "cus"},   {"DF504", "a"},    {"DF505", "toe"},     {"DF506", "cic"},  {"DF507", "OMG0"},
            {"DF508", "cis"},   {"DF509", "i0"},   {"DF510", "crc"},     {"DF511", "omg"},  {"DF512", "OMGd"},
            {"DF513", "tgd1"},  {"DF514", "tgd2"}, {"DF515", "svh"}}},
    {1046, {{"DF252", "satid"}, {"DF289", "week"}, {"DF290", "iode"},    {"DF286", "sva"},  {"DF292", "idot"},
            {"DF293", "toc"},   {"DF294", "af2"},  {"DF295", "af1"},     {"DF296", "af0"},  {"DF297", "crs"},
            {"DF298", "delta_n"}, {"DF299", "M0"}, {"DF300", "cuc"},     {"DF301", "e"},    {"DF302", "cus"},
            {"DF303", "a"},     {"DF304", "toe"},  {"DF305", "cic"},     {"DF306", "OMG0"}, {"DF307", "cis"},
            {"DF308", "i0"},    {"DF309", "crc"},  {"DF310", "omg"},     {"DF311", "OMGd"}, {"DF312", "tgd1"},
            {"DF313", "tgd2"},  {"DF316", "e5b_hs"}, {"DF317", "e5b_dvs"}, {"DF287", "e1_hs"}, {"DF288", "e1_dvs"}}},
};

// Shown values by node path ("parent/child"); the value as the delegate shows it, "" for an empty cell.
using Shown = QMap<QString, QString>;

void collect(const PMSItem* node, const QString& prefix, Shown& shown) {
  for (const PMSItem* child : node->children()) {
    const QString path = prefix.isEmpty() ? child->name() : prefix + QLatin1Char('/') + child->name();
    shown.insert(path, child->value().toString());
    collect(child, path, shown);
  }
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// PRN numbering of the listing: SBAS from 120 and QZSS from 193, the others from 1.
int prnOffset(uint32_t number) {
  switch (LUMO_GetRTCMMSMSYS(number)) {
    case LUMO_RTCM3_SYS_SBAS: return 119;
    case LUMO_RTCM3_SYS_QZSS: return 192;
    default: return 0;
  }
}

// An MSM7 tree under the listing's names: header, satellites in order, and cells in order.
Shown msmShown(const PMSItem* root, uint32_t number) {
  Shown tree;
  collect(root, QString(), tree);
  Shown out;
  const char* header[][2] = {{"DF003", "staid"},   {"DF393", "sync"},    {"DF409", "iods"}, {"DF001_7", "time_s"},
                             {"DF411", "clk_str"}, {"DF412", "clk_ext"}, {"DF417", "smooth"}, {"DF418", "tint_s"}};
  for (const auto& entry : header) out.insert(QLatin1String(entry[0]), tree.value(QLatin1String(entry[1])));
  const double epoch = tree.value(QStringLiteral("epo_t")).toDouble();
  for (const char* key : {"DF004", "DF248", "DF427", "DF428", "DF546"}) {
    out.insert(QLatin1String(key), tree.value(QStringLiteral("epo_t")));
  }
  out.insert(QStringLiteral("DF416"), QString::number(std::floor(epoch / (1 << 27)), 'f', 0));  // GLONASS day and time
  out.insert(QStringLiteral("DF034"), QString::number(std::fmod(epoch, 1 << 27), 'f', 0));
  const PMSItem* list = nullptr;
  for (const PMSItem* node : root->children()) {
    if (node->name() == QLatin1String("svsize")) list = node;
  }
  int satellites = 0;
  int cells = 0;
  for (const PMSItem* satellite : list->children()) {
    const QString k = twoDigits(++satellites);
    const int prn = satellite->name().section(QLatin1Char(':'), 1).toInt() + prnOffset(number);
    out.insert(QStringLiteral("PRN_") + k, QString::number(prn));
    for (const PMSItem* node : satellite->children()) {
      const QString value = node->value().toString();
      if (node->name() == QLatin1String("rng")) out.insert(QStringLiteral("DF397_") + k, value);
      if (node->name() == QLatin1String("ex")) out.insert(QStringLiteral("ExtSatInfo_") + k, value);
      if (node->name() == QLatin1String("rng_m")) out.insert(QStringLiteral("DF398_") + k, value);
      if (node->name() == QLatin1String("rate")) out.insert(QStringLiteral("DF399_") + k, value);
      if (!node->name().startsWith(QLatin1String("sigid:"))) continue;
      const QString c = QLatin1Char('_') + twoDigits(++cells);
      out.insert(QStringLiteral("CELLPRN") + c, QString::number(prn));
      const char* cellKeys[][2] = {{"pse", "DF405"}, {"pha", "DF406"}, {"lock", "DF407"},
                                   {"half", "DF420"}, {"cnr", "DF408"}, {"rrf", "DF404"}};
      for (const PMSItem* field : node->children()) {
        for (const auto& entry : cellKeys) {
          if (field->name() == QLatin1String(entry[0])) {
            out.insert(QLatin1String(entry[1]) + c, field->value().toString());
          }
        }
      }
    }
  }
  out.insert(QStringLiteral("NSat"), QString::number(satellites));
  out.insert(QStringLiteral("NCell"), QString::number(cells));
  return out;
}

struct Listed {
  QString stream;
  int number;
  std::vector<std::pair<QString, QString>> fields;
};

std::vector<Listed> readListing() {
  QFile file(QStringLiteral(LUMO_TEST_DATA_DIR "/pyrtcm/expected-values.txt"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QRegularExpression pair(QStringLiteral("([A-Za-z0-9_]+)=([^,)]*)"));
  std::vector<Listed> listing;
  for (const QByteArray& bytes : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(bytes);
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    Listed listed{line.section(QLatin1Char(' '), 0, 0), line.section(QLatin1Char('('), 1).section(QLatin1Char(','), 0, 0).toInt(), {}};
    for (auto it = pair.globalMatch(line); it.hasNext();) {
      const auto match = it.next();
      listed.fields.emplace_back(match.captured(1), match.captured(2));
    }
    listing.push_back(listed);
  }
  return listing;
}

// What a tree shows of the listed fields: {listed key, shown value, conversion of the listed value}.
struct Comparison {
  QString listed;
  QString shown;
  double (*convert)(double);
};

std::vector<Comparison> comparisons(const PMSItem* root, int number) {
  std::vector<Comparison> out;
  if (kAliases.count(number)) {
    Shown tree;
    collect(root, QString(), tree);
    for (const Alias& alias : kAliases.at(number)) {
      const QString path = QLatin1String(alias.path);
      if (tree.contains(path)) out.push_back({QLatin1String(alias.listed), tree.value(path), alias.convert});
    }
  } else if (!root->children().isEmpty() && root->children().first()->unit() == QLatin1String("MSM7")) {
    const Shown shown = msmShown(root, static_cast<uint32_t>(number));
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) out.push_back({it.key(), it.value(), nullptr});
  }
  return out;
}

QVector<field_tree::Frame> streamFrames(const QString& stream) {
  QFile file(QStringLiteral(LUMO_TEST_DATA_DIR "/pyrtcm/") + stream);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << stream.toStdString();
  return field_tree::rtcm3FramesOf(file.readAll());
}

// The listed kinds the console draws a tree for: the station, ephemeris, time and text messages it knows, and
// the MSM4 and MSM7 messages.
bool drawnAsTree(int number) {
  constexpr int kFirstMsm = 1071;
  constexpr int kLastMsm = 1137;
  if (number >= kFirstMsm && number <= kLastMsm) return number % 10 == 4 || number % 10 == 7;
  static const std::set<int> kOthers = {1005, 1006, 1013, 1019, 1020, 1029, 1042, 1044, 1046};
  return kOthers.count(number) != 0;
}

TEST(FieldTreePyrtcm, RecordedFramesShowTheListedValues) {
  const std::vector<Listed> listing = readListing();
  ASSERT_FALSE(listing.empty());
  std::map<QString, QVector<field_tree::Frame>> streams;
  std::map<QString, int> next;
  int framesWithTrees = 0;
  for (const Listed& listed : listing) {
    if (!streams.count(listed.stream)) streams[listed.stream] = streamFrames(listed.stream);
    const QVector<field_tree::Frame>& frames = streams[listed.stream];
    int& at = next[listed.stream];
    while (at < frames.size() && frames[at].kind != QString::number(listed.number)) ++at;
    ASSERT_LT(at, frames.size()) << listed.stream.toStdString() << " has no further " << listed.number;
    const field_tree::Frame& frame = frames[at++];
    const std::unique_ptr<PMSItem> root(PMSModel::buildMessageTree(frame.protocol, frame.bytes));
    const std::vector<Comparison> shown = comparisons(root.get(), listed.number);
    if (root->children().isEmpty()) continue;  // a message without a tree (1045)
    ++framesWithTrees;
    int compared = 0;
    for (const auto& [key, text] : listed.fields) {
      for (const Comparison& comparison : shown) {
        if (comparison.listed != key) continue;
        ++compared;
        bool numeric = false;
        double expected = text.toDouble(&numeric);
        if (!numeric) {
          EXPECT_EQ(comparison.shown, text) << listed.number << " " << key.toStdString();
          continue;
        }
        if (comparison.convert != nullptr) expected = comparison.convert(expected);
        bool shownNumeric = false;
        const double value = comparison.shown.toDouble(&shownNumeric);
        EXPECT_TRUE(shownNumeric) << listed.number << " " << key.toStdString() << " shows nothing";
        EXPECT_LE(std::fabs(value - expected), 1e-9 * std::max(1.0, std::fabs(expected)))
            << listed.stream.toStdString() << " " << listed.number << " " << key.toStdString() << " shows "
            << comparison.shown.toStdString() << ", listed " << text.toStdString();
      }
    }
    EXPECT_GT(compared, 4) << listed.number;
  }
  EXPECT_EQ(framesWithTrees,
            std::count_if(listing.begin(), listing.end(), [](const Listed& listed) { return drawnAsTree(listed.number); }));
}

}  // namespace
