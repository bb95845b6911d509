// The "RTCM Analysis" view offscreen: stored form values, the truth row, the run record a press of "Run"
// makes, progress texts, the locked form during a run, the view destroyed while a run goes on, and the worker
// thread's own signal stack.
#include "analysis_recordings.hpp"
#include "rtcm_analysis_view.h"
#include "screens.h"
#include "sim_static.hpp"
#include "wait_bound.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <set>

namespace {

// Answers the view's dialogs with prepared paths.
class AnsweringPrompt : public AnalysisPrompt {
 public:
  explicit AnsweringPrompt(QStringList* answers, QStringList* filters) : answers(answers), filters(filters) {}
  QString openFile(QWidget*, const QString&, const QString&, const QString& filter) override {
    *filters << filter;
    return answers->isEmpty() ? QString() : answers->takeFirst();
  }
  QStringList openFiles(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  void warning(QWidget*, const QString&, const QString&) override {}
  QString existingDirectory(QWidget*, const QString&) override {
    *filters << "folder";
    return answers->isEmpty() ? QString() : answers->takeFirst();
  }

 private:
  QStringList* answers;
  QStringList* filters;
};

class AnalysisView : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString settingsPath = dir.filePath("Config/Config.ini");
  QStringList answers, filters;

  std::unique_ptr<QRTCM_Analysis> open() {
    return std::make_unique<QRTCM_Analysis>(nullptr, std::make_unique<AnsweringPrompt>(&answers, &filters),
                                            settingsPath);
  }
  template <typename T>
  static T* child(QWidget* view, const char* name) {
    T* found = view->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
};

TEST_F(AnalysisView, FirstStartAndStoredValues) {
  {
    const auto view = open();
    EXPECT_EQ(child<QComboBox>(view.get(), "analysisTypeCombo")->currentText(), "Dynamic");
    const QMetaEnum types = QMetaEnum::fromType<QRTCM_Analysis::RtcmAnalysisType>();
    EXPECT_STREQ(types.name(), "RtcmAnalysisType");
    EXPECT_EQ(types.keyToValue("ZeroBaseLine"), 1);
    EXPECT_EQ(child<QLabel>(view.get(), "analysisTypeLabel")->text(), "Analysis Type:      ");
    EXPECT_EQ(child<QCheckBox>(view.get(), "snrCheck")->text().size(), 40);
    EXPECT_FALSE(child<QCheckBox>(view.get(), "snrCheck")->isChecked());
    EXPECT_EQ(child<QLineEdit>(view.get(), "roverEdit")->placeholderText(), "Rover");
    EXPECT_TRUE(child<QLineEdit>(view.get(), "satellitesEdit")->text().isEmpty());
    EXPECT_EQ(child<QSpinBox>(view.get(), "azimuthSpin")->maximum(), 99);
    view->resize(570, 540);
    saveScreen(view.get(), "rtcm_analysis");
  }
  {
    QSettings settings(settingsPath, QSettings::IniFormat);
    QRTCM_Analysis_Param stored;
    stored.type = rtcm_analysis::ZeroBaseLine;
    stored.rover_path = "/data/rover file ü.rtcm3";
    stored.snr_enable = true;
    stored.snr_min = 12.7;
    stored.satellites_text = "-G02";
    stored.spare_value = 7;
    storeAnalysisParam(settings, stored);
  }
  const auto view = open();
  EXPECT_EQ(child<QComboBox>(view.get(), "analysisTypeCombo")->currentIndex(), 1);
  EXPECT_FALSE(child<QLineEdit>(view.get(), "truthEdit")->isEnabled());
  EXPECT_FALSE(child<QPushButton>(view.get(), "truthButton")->isEnabled());
  EXPECT_EQ(child<QSpinBox>(view.get(), "snrSpin")->value(), 12);
  EXPECT_TRUE(child<QCheckBox>(view.get(), "snrCheck")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(view.get(), "satellitesCheck")->isChecked());
  EXPECT_EQ(child<QLineEdit>(view.get(), "satellitesEdit")->text(), "-G02");
  EXPECT_EQ(view->runRecord().rover_path, "/data/rover file ü.rtcm3");
  child<QComboBox>(view.get(), "analysisTypeCombo")->setCurrentIndex(0);
  EXPECT_TRUE(child<QLineEdit>(view.get(), "truthEdit")->isEnabled());
  QSettings settings(settingsPath, QSettings::IniFormat);
  EXPECT_EQ(loadAnalysisParam(settings).type, rtcm_analysis::Dynamic);
  EXPECT_EQ(loadAnalysisParam(settings).spare_value, 7);
}

TEST_F(AnalysisView, DialogsTypedPathsAndTheRunRecord) {
  const auto view = open();
  answers = QStringList{"/chosen/rover", ""};
  QTest::mouseClick(child<QPushButton>(view.get(), "roverButton"), Qt::LeftButton);
  QTest::mouseClick(child<QPushButton>(view.get(), "reportButton"), Qt::LeftButton);
  EXPECT_EQ(filters, (QStringList{"Rover Station (*)", "folder"}));
  EXPECT_EQ(child<QLineEdit>(view.get(), "roverEdit")->text(), "/chosen/rover");
  EXPECT_EQ(view->runRecord().rover_path, "/chosen/rover");

  child<QLineEdit>(view.get(), "baseEdit")->setText("/typed/base");
  child<QCheckBox>(view.get(), "satellitesCheck")->setChecked(true);
  child<QLineEdit>(view.get(), "satellitesEdit")->setText("-G02 -R02");
  child<QCheckBox>(view.get(), "elevationCheck")->setChecked(true);
  child<QSpinBox>(view.get(), "elevationSpin")->setValue(15);
  QSignalSpy runs(view.get(), &QRTCM_Analysis::run_w);
  QTest::mouseClick(child<QPushButton>(view.get(), "runButton"), Qt::LeftButton);
  ASSERT_EQ(runs.count(), 1);
  const dv::rtcm_stas_param& r = view->runRecord();
  EXPECT_EQ(r.base_path, "/typed/base");
  EXPECT_EQ(r.satellites, (std::vector<std::string>{"", "G02", "R02"}));
  EXPECT_TRUE(r.satellites_enable);
  EXPECT_TRUE(r.limits.elevation_enable);
  EXPECT_EQ(r.limits.elevation_min, 15.0);
  QSettings settings(settingsPath, QSettings::IniFormat);
  EXPECT_EQ(loadAnalysisParam(settings).base_path, "/typed/base");
  EXPECT_EQ(loadAnalysisParam(settings).satellites_text, "-G02 -R02");
}

TEST_F(AnalysisView, ProgressTexts) {
  const auto view = open();
  auto* bar = child<QProgressBar>(view.get(), "progressBar");
  const struct {
    double progress;
    const char* phase;
    int value;
    const char* text;
  } cases[] = {{0.375, "Data Time Alignment", 37, "Data Time Alignment progress : 37.5%"},
               {0.29, "Generate QC Report", 28, "Generate QC Report progress : 29.0%"}};
  for (const auto& c : cases) {
    QMetaObject::invokeMethod(view.get(), "onProgress", Q_ARG(double, c.progress), Q_ARG(QString, c.phase));
    EXPECT_EQ(bar->value(), c.value) << c.phase;
    EXPECT_EQ(bar->text(), c.text);
  }
}

TEST_F(AnalysisView, TheFormIsLockedWhileARunLasts) {
  const auto& files = analysis_recordings::recordings(sim_static::truth_ecef());
  const QString reports = dir.filePath("reports");
  QDir().mkpath(reports);
  {
    QSettings settings(settingsPath, QSettings::IniFormat);
    QRTCM_Analysis_Param stored;
    stored.type = rtcm_analysis::ZeroBaseLine;
    stored.rover_path = stored.base_path = QString::fromStdString(files.base);
    stored.scene_path = QString::fromStdString(files.scenes);
    stored.report_dir = reports;
    storeAnalysisParam(settings, stored);
  }
  auto view = open();
  const QList<QWidget*> inputs = view->findChildren<QWidget*>(QRegularExpression("(Edit|Button|Check|Spin|Combo)$"));
  ASSERT_EQ(inputs.size(), 5 * 2 + 5 * 2 + 2 + 1 + 1);
  QTest::mouseClick(child<QPushButton>(view.get(), "runButton"), Qt::LeftButton);
  for (QWidget* w : inputs) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(child<QProgressBar>(view.get(), "progressBar")->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>(view.get(), "runButton")->isEnabled(); }, 60000));
  for (QWidget* w : inputs) {
    const bool truthRow = w->objectName().startsWith("truth");
    EXPECT_EQ(w->isEnabled(), !truthRow) << w->objectName().toStdString();
  }
  EXPECT_TRUE(child<QPlainTextEdit>(view.get(), "logView")->toPlainText().endsWith("[INFO]Generat Reports Finished!"));
  EXPECT_EQ(QDir(reports).entryList(QStringList{"*.xlsx"}).size(), 1);

  // Destroyed while a run goes on: the run ends first, then the view goes.
  ASSERT_TRUE(QDir(reports).removeRecursively() && QDir().mkpath(reports));
  QTest::mouseClick(child<QPushButton>(view.get(), "runButton"), Qt::LeftButton);
  view.reset();
  EXPECT_EQ(QDir(reports).entryList(QStringList{"*.xlsx"}).size(), 1);
}

// Asks one thread of this process, by a signal sent to it alone, whether it has a signal stack of its own.
namespace signal_stack {

std::atomic<int> answer{-1};

void answerOnThisThread(int) {
  stack_t current{};
  answer = ::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0 ? 1 : 0;
}

std::set<pid_t> threadsOfThisProcess() {
  std::set<pid_t> threads;
  for (const QString& id : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    threads.insert(id.toInt());
  }
  return threads;
}

// 1 with a stack of its own, 0 without, -1 when the thread did not answer in time.
int ofThread(pid_t thread) {
  struct sigaction ask {}, previous{};
  ask.sa_handler = answerOnThisThread;
  sigemptyset(&ask.sa_mask);
  ::sigaction(SIGURG, &ask, &previous);
  answer = -1;
  ::syscall(SYS_tgkill, ::getpid(), thread, SIGURG);
  const bool answered = QTest::qWaitFor([] { return answer != -1; }, dravo_test::kWaitMs);
  ::sigaction(SIGURG, &previous, nullptr);
  return answered ? answer.load() : -1;
}

}  // namespace signal_stack

TEST_F(AnalysisView, ItsWorkerThreadHasASignalStackForTheCrashHandler) {
  const std::set<pid_t> before = signal_stack::threadsOfThisProcess();
  const auto view = open();
  // A run that ends at once: the worker thread has set itself up and waits for the next run.
  child<QLineEdit>(view.get(), "reportEdit")->setText(dir.filePath("missing"));
  QTest::mouseClick(child<QPushButton>(view.get(), "runButton"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>(view.get(), "runButton")->isEnabled(); },
                              dravo_test::kWaitMs));
  std::set<pid_t> started;
  for (const pid_t thread : signal_stack::threadsOfThisProcess()) {
    if (before.count(thread) == 0) started.insert(thread);
  }
  ASSERT_FALSE(started.empty());
  for (const pid_t thread : started) EXPECT_EQ(signal_stack::ofThread(thread), 1) << "thread " << thread;
}

}  // namespace
