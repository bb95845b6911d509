// The survey-in page: the WGS-84 conversions against positions computed once with an independent geodesy
// tool, the survey-in start and its status sentences, saved points and the fixed base position.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <array>
#include <cmath>

#include "configuration_window.h"
#include "reference_position.h"
#include "screens.h"

namespace {

using namespace dv::test;

constexpr double kPi = 3.141592653589793;
constexpr double kMillimetre = 0.001;
constexpr double kDegreesPerMillimetre = 1e-8;  // about a millimetre on the ground

// Latitude, longitude in degrees, height in metres and their ECEF position, as computed by the tool.
const struct {
  Geodetic lla;
  Cartesian ecef;
} kOracle[] = {
    {{30, 95, 0}, {-481819.31349724, 5507219.95375401, 3170373.73538364}},  // the static test receiver
    {{0, 0, 0}, {6378137.0, 0.0, 0.0}},
    {{37.7749, -122.4194, 52.5}, {-2706197.09380121, -4261094.51903624, 3885757.64946800}},
    {{-33.8688, 151.2093, -12.25}, {-4646042.35803045, 2553201.44357148, -3534365.56107367}},
    {{51.5074, -0.1278, 8848.86}, {3983501.91051709, -8885.33837538, 4975800.83867671}},
    {{89.9, 10, 100}, {10999.87588734, 1939.57490338, 6356842.56695701}},
    {{-60, -179.5, 2000}, {-3197982.81290082, -27908.37320530, -5502209.18474621}},
};

TEST(ReferencePosition, ConvertsBothWaysWithinAMillimetre) {
  for (const auto& point : kOracle) {
    SCOPED_TRACE(testing::Message() << point.lla.latitude << " " << point.lla.longitude << " " << point.lla.height);
    const Cartesian ecef = geodeticToEcef(point.lla);
    EXPECT_NEAR(ecef.x, point.ecef.x, kMillimetre);
    EXPECT_NEAR(ecef.y, point.ecef.y, kMillimetre);
    EXPECT_NEAR(ecef.z, point.ecef.z, kMillimetre);
    const Geodetic back = ecefToGeodetic(point.ecef);
    EXPECT_NEAR(back.latitude * 180 / kPi, point.lla.latitude, kDegreesPerMillimetre);
    EXPECT_NEAR(back.longitude * 180 / kPi, point.lla.longitude, kDegreesPerMillimetre);
    EXPECT_NEAR(back.height, point.lla.height, kMillimetre);
  }
}

TEST(ReferencePosition, PolesAndTheCentre) {
  const struct {
    Cartesian ecef;
    Geodetic radians;
    double heightTolerance;
  } kCases[] = {
      {{0, 0, 6356752.314245}, {kPi / 2, 0, 0}, 1e-6},   // north pole
      {{0, 0, -6356752.314245}, {-kPi / 2, 0, 0}, 1e-6},  // south pole
      {{6378137, 0, 0}, {0, 0, 0}, 0},                    // on the equator: no iteration
      {{0, 0, 0}, {-kPi / 2, 0, -6378137}, 0},            // the centre counts as the south
  };
  for (const auto& row : kCases) {
    const Geodetic result = ecefToGeodetic(row.ecef);
    EXPECT_DOUBLE_EQ(result.latitude, row.radians.latitude) << row.ecef.z;
    EXPECT_DOUBLE_EQ(result.longitude, row.radians.longitude) << row.ecef.z;
    EXPECT_NEAR(result.height, row.radians.height, row.heightTolerance) << row.ecef.z;
  }
}

struct SurveyWindow : Window {
  SurveyWindow() : sentences(&window, qOverload<const QByteArray&>(&configurationAll::sendData)) {}
  QList<QByteArray> sentText() const {
    QList<QByteArray> texts;
    for (const auto& arguments : sentences) texts << arguments.at(0).toByteArray();
    return texts;
  }
  QStringList edits(std::initializer_list<const char*> names) const {
    QStringList texts;
    for (const char* name : names) texts << text(name);
    return texts;
  }
  QSignalSpy sentences;
};

const std::initializer_list<const char*> kResultEdits{"lineEdit_AutoLongitude", "lineEdit_AutoLatitude",
                                                      "lineEdit_AutoAltitude",  "lineEdit_AutoX",
                                                      "lineEdit_AutoY",         "lineEdit_AutoZ"};
const std::initializer_list<const char*> kManualEdits{"lineEdit_ManualLon", "lineEdit_ManualLat", "lineEdit_ManualAlt",
                                                      "lineEdit_ManualX",   "lineEdit_ManualY",   "lineEdit_ManualZ"};
const QStringList kNoPosition{"", "", "", "", "", ""};
// The static test receiver as the page shows it: latitude first.
const QStringList kStaticReceiver{"30.00000000",      "95.00000000",      "0.00000000",
                                  "-481819.31349724", "5507219.95375401", "3170373.73538364"};

// Texts with 8 decimals of the expected numbers (a height of a few nanometres below 0 shows its sign).
void expectShows(const QStringList& shown, const QStringList& expected) {
  ASSERT_EQ(shown.size(), expected.size());
  for (int i = 0; i < shown.size(); ++i) {
    EXPECT_NEAR(shown[i].toDouble(), expected[i].toDouble(), 1e-7) << shown[i].toStdString();
    EXPECT_EQ(shown[i].section('.', 1).size(), 8) << shown[i].toStdString();
  }
}

std::unique_ptr<LUMO_PRVLSVINSTATUS_O_T> status(uint8_t state, double done, double duration,
                                                const Cartesian& position = {}) {
  auto reply = record<LUMO_PRVLSVINSTATUS_O_T>();
  reply->state.value = state;
  reply->obs.value = done;
  reply->cfg_dur.value = duration;
  reply->mean_x.value = position.x;
  reply->mean_y.value = position.y;
  reply->mean_z.value = position.z;
  return reply;
}

TEST(SurveyPage, StartingASurveyInSendsTheModeAndSwitchesTheStatusOn) {
  SurveyWindow w;
  w.window.updatePRVLSVINSTATUS(status(2, 1, 1, kOracle[0].ecef).get());
  w.find<QLineEdit>("lineEdit_miniDuration")->setText("600");
  w.click("pushButton_AutoSurvey");
  EXPECT_EQ(w.sentText(), (QList<QByteArray>{"$PRVLSETRECVMODE,1,600,0,0,0,0*5C\r\n",
                                             "$PRVLCFGMSGRATE,W,PRVLSVINSTATUS,1,1*58\r\n"}));
  EXPECT_EQ(w.edits(kResultEdits), kNoPosition);
  EXPECT_TRUE(w.find<QTextEdit>("textEdit")->toPlainText().isEmpty());
  EXPECT_TRUE(w.sent.isEmpty());
}

TEST(SurveyPage, StatusSentencesMoveTheBarAndTheLastFillsTheResult) {
  const struct {
    const char* name;
    uint8_t state;
    double done;
    double duration;
    int value;
    const char* text;
  } kCases[] = {
      {"a quarter", 1, 150, 600, 2500, "25.00%"},
      {"done", 2, 600, 600, 10000, "100.00%"},
      {"not surveying", 0, 150, 600, 0, "0.00%"},
      {"no duration", 1, 150, 0, 0, "0.00%"},
      {"nothing at all", 1, 0, 0, 0, "0.00%"},
      {"a third", 1, 1, 3, 3333, "33.33%"},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.name);
    SurveyWindow w;
    w.window.updatePRVLSVINSTATUS(status(1, 600, 600).get());  // the bar elsewhere before
    w.window.updatePRVLSVINSTATUS(status(row.state, row.done, row.duration, kOracle[0].ecef).get());
    auto* bar = w.find<QProgressBar>("progressBar");
    EXPECT_EQ(bar->value(), row.value);
    EXPECT_EQ(bar->text(), row.text);
    if (row.state == 2) {
      expectShows(w.edits(kResultEdits), kStaticReceiver);
    } else {
      EXPECT_EQ(w.edits(kResultEdits), kNoPosition);
    }
    EXPECT_TRUE(w.sentences.isEmpty());
  }
}

TEST(SurveyPage, SavedPointsAreNumberedByRowCountAndCopiedByDoubleClick) {
  SurveyWindow w;
  auto* list = w.find<QListView>("listView");
  auto* model = qobject_cast<QStandardItemModel*>(list->model());
  w.click("pushButton_clear_Item");  // nothing chosen: nothing removed
  w.click("pushButton_save");
  w.window.updatePRVLSVINSTATUS(status(2, 1, 1, kOracle[0].ecef).get());
  w.click("pushButton_save");
  list->setCurrentIndex(model->index(0, 0));
  w.click("pushButton_clear_Item");
  w.click("pushButton_save");
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->item(0)->text(), "Point #1");
  EXPECT_EQ(model->item(1)->text(), "Point #1");

  emit list->doubleClicked(model->index(0, 0));
  EXPECT_EQ(w.edits(kManualEdits), w.edits(kResultEdits));
  expectShows(w.edits(kManualEdits), kStaticReceiver);
  EXPECT_TRUE(w.find<QRadioButton>("radioButton_xyz")->isChecked());

  model->appendRow(new QStandardItem("not a point"));  // no saved position under it
  emit list->doubleClicked(model->index(2, 0));
  EXPECT_EQ(w.edits(kManualEdits), kNoPosition);
  EXPECT_TRUE(w.sentences.isEmpty());
}

TEST(SurveyPage, AssignSendsTheFixedBasePositionInEcef) {
  const struct {
    const char* name;
    bool lla;
    QStringList typed;  // the three edits of the chosen form
    QStringList ecef;   // the ECEF edits afterwards
    QStringList shownLla;  // the LLA edits afterwards, where the case checks them
    const char* sent;
  } kCases[] = {
      {"LLA on the equator", true, {"0", "0", "0"}, {"6378137.00000000", "0.00000000", "0.00000000"}, {},
       "$PRVLSETRECVMODE,2,90,0,6378137.00000000,0.00000000,0.00000000*41\r\n"},
      {"LLA text that is no number reads 0", true, {"-", "0", "0"},
       {"6378137.00000000", "0.00000000", "0.00000000"}, {},
       "$PRVLSETRECVMODE,2,90,0,6378137.00000000,0.00000000,0.00000000*41\r\n"},
      {"LLA of the static receiver", true, {"30", "95", "0"}, kStaticReceiver.mid(3), {},
       "$PRVLSETRECVMODE,2,90,0,-481819.31349724,5507219.95375401,3170373.73538364*5F\r\n"},
      {"ECEF rewritten with 8 decimals", false, {"1", "1", "1"}, {"1.00000000", "1.00000000", "1.00000000"}, {},
       "$PRVLSETRECVMODE,2,90,0,1.00000000,1.00000000,1.00000000*4F\r\n"},
      {"ECEF of the static receiver", false, {"-481819.31349724", "5507219.95375401", "3170373.73538364"},
       kStaticReceiver.mid(3), kStaticReceiver.mid(0, 3),
       "$PRVLSETRECVMODE,2,90,0,-481819.31349724,5507219.95375401,3170373.73538364*5F\r\n"},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.name);
    SurveyWindow w;
    w.find<QRadioButton>(row.lla ? "radioButton_lla" : "radioButton_xyz")->click();
    const std::array<const char*, 3> names =
        row.lla ? std::array<const char*, 3>{"lineEdit_ManualLon", "lineEdit_ManualLat", "lineEdit_ManualAlt"}
                : std::array<const char*, 3>{"lineEdit_ManualX", "lineEdit_ManualY", "lineEdit_ManualZ"};
    for (int i = 0; i < 3; ++i) w.find<QLineEdit>(names[static_cast<std::size_t>(i)])->setText(row.typed[i]);
    w.click("pushButton_assign");
    EXPECT_EQ(w.sentText(), QList<QByteArray>{row.sent});
    EXPECT_EQ(w.edits(kManualEdits).mid(3), row.ecef);
    if (!row.shownLla.isEmpty()) expectShows(w.edits(kManualEdits).mid(0, 3), row.shownLla);
  }
}

TEST(SurveyPage, AnEmptyEditOfTheChosenFormWarnsAndSendsNothing) {
  for (const bool lla : {true, false}) {
    SCOPED_TRACE(lla ? "LLA" : "ECEF");
    SurveyWindow w;
    w.find<QRadioButton>(lla ? "radioButton_lla" : "radioButton_xyz")->click();
    // The edits of the other form are full: only the chosen form counts.
    for (const char* name : kManualEdits) w.find<QLineEdit>(name)->setText("1");
    w.find<QLineEdit>(lla ? "lineEdit_ManualAlt" : "lineEdit_ManualZ")->clear();
    QString seen;
    QTimer poll;  // the box is modal: closed from its own event loop
    QObject::connect(&poll, &QTimer::timeout, [&seen] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        seen = box->windowTitle() + ": " + box->text();
        box->accept();
      }
    });
    poll.start(10);
    w.click("pushButton_assign");
    poll.stop();
    EXPECT_EQ(seen, "Data Warning: Please enter the valid coordinates.");
    EXPECT_TRUE(w.sentences.isEmpty());
  }
}

TEST(SurveyPage, TheRadioButtonsChooseTheEditableForm) {
  SurveyWindow w;
  for (const char* choice : {"radioButton_lla", "radioButton_xyz", "radioButton_lla"}) {
    w.find<QRadioButton>(choice)->click();
    const bool lla = QByteArray(choice) == "radioButton_lla";
    EXPECT_EQ(w.find("lineEdit_ManualLon")->isEnabled(), lla);
    EXPECT_EQ(w.find("lineEdit_ManualAlt")->isEnabled(), lla);
    EXPECT_EQ(w.find("lineEdit_ManualX")->isEnabled(), !lla);
    EXPECT_EQ(w.find("lineEdit_ManualZ")->isEnabled(), !lla);
  }
}

TEST(SurveyPage, PictureOfASurveyedPosition) {
  SurveyWindow w;
  w.window.resize(1365, 830);
  w.window.updatePRVLSVINSTATUS(status(2, 600, 600, kOracle[0].ecef).get());
  w.click("pushButton_save");
  w.find<QStackedWidget>("stackedWidget")->setCurrentWidget(w.find("page_PRVLSVINSTATUS"));
  EXPECT_TRUE(saveScreen(&w.window, QStringLiteral("configuration_survey_in")));
}

}  // namespace
