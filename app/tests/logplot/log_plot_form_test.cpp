// The window's widget tree as the form builds it, the window's first state, its meta-object and the few
// interactions of its frame: the side panel, the close button, the filter action and drags.
#include <QApplication>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenuBar>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <optional>

#include "deferred_scroll_area.h"
#include "log_plot_fixture.h"
#include "wait_bound.h"

namespace logplot_test {
namespace {

struct BoxCell {
  const char* name;
  const char* text;
  QRgb colour;  // of the caption
  const char* layout;
  int row;
  int column;
  int span;
};

// The caption is drawn in `colour` whether the box is enabled or not; without one, in the program's text colours.
void expectCaptionColour(QCheckBox* box, std::optional<QRgb> colour) {
  box->ensurePolished();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled}) {
    const QRgb plain = QApplication::palette(box).color(group, QPalette::WindowText).rgb();
    EXPECT_EQ(box->palette().color(group, QPalette::WindowText).rgb(), colour.value_or(plain))
        << box->objectName().toStdString();
  }
}

// The curve boxes in the order the form makes them, group by group.
const BoxCell kCurveBoxes[] = {
    {"checkBox_GPSL5I", "L5-I", qRgb(85, 85, 255), "gridLayout_4", 2, 3, 1},
    {"checkBox_GPSL1CA", "L1C/A", qRgb(72, 61, 139), "gridLayout_4", 1, 1, 1},
    {"checkBox_GPSL1PY", "L1P(Y)", qRgb(0, 0, 205), "gridLayout_4", 1, 2, 1},
    {"checkBox_GPSL2PY", "L2P(Y)", qRgb(100, 149, 237), "gridLayout_4", 2, 0, 1},
    {"checkBox_GPSL2CM", "L2C-M", qRgb(0, 191, 255), "gridLayout_4", 2, 1, 1},
    {"checkBox_GPALL", "ALL", qRgb(85, 0, 221), "gridLayout_4", 1, 0, 1},
    {"checkBox_GPSL1M", "L1M", qRgb(30, 144, 255), "gridLayout_4", 1, 3, 1},
    {"checkBox_GPSL2CL", "L2C-L", qRgb(135, 206, 250), "gridLayout_4", 2, 2, 1},
    {"checkBox_GPSL5Q", "L5-Q", qRgb(173, 216, 230), "gridLayout_4", 3, 0, 1},
    {"checkBox_GLALL", "ALL", qRgb(136, 102, 0), "gridLayout_5", 0, 0, 1},
    {"checkBox_GLG1CA", "G1C/A", qRgb(221, 170, 0), "gridLayout_5", 0, 1, 1},
    {"checkBox_GLG1P", "G1P", qRgb(255, 221, 85), "gridLayout_5", 0, 2, 1},
    {"checkBox_GLG2CA", "G2C/A", qRgb(238, 238, 0), "gridLayout_5", 0, 3, 1},
    {"checkBox_GLG2P", "G2P", qRgb(189, 183, 107), "gridLayout_5", 1, 0, 1},
    {"checkBox_GAALL", "ALL", qRgb(0, 100, 0), "gridLayout_6", 0, 0, 1},
    {"checkBox_GaE5a", "E5a", qRgb(46, 139, 87), "gridLayout_6", 0, 1, 1},
    {"checkBox_GaE5b", "E5b", qRgb(60, 179, 113), "gridLayout_6", 0, 2, 1},
    {"checkBox_GaE5ab", "E5a+b", qRgb(154, 205, 50), "gridLayout_6", 0, 3, 1},
    {"checkBox_GaE6A", "E6A", qRgb(0, 255, 0), "gridLayout_6", 1, 0, 1},
    {"checkBox_GaE6BC", "E6BC", qRgb(124, 252, 0), "gridLayout_6", 1, 1, 1},
    {"checkBox_GaL1A", "L1A", qRgb(173, 255, 47), "gridLayout_6", 1, 2, 1},
    {"checkBox_GaL1BC", "L1BC", qRgb(144, 238, 144), "gridLayout_6", 1, 3, 1},
    {"checkBox_GBALL", "ALL", qRgb(136, 0, 0), "gridLayout_7", 0, 0, 1},
    {"checkBox_BDSB1I", "B1I", qRgb(204, 0, 0), "gridLayout_7", 0, 1, 1},
    {"checkBox_BDSB1Q", "B1Q", qRgb(255, 51, 51), "gridLayout_7", 0, 2, 1},
    {"checkBox_BDSB1C", "B1C", qRgb(255, 136, 136), "gridLayout_7", 0, 3, 1},
    {"checkBox_BDSB1A", "B1A", qRgb(164, 45, 0), "gridLayout_7", 1, 0, 1},
    {"checkBox_BDSB2a", "B2a", qRgb(255, 85, 17), "gridLayout_7", 1, 1, 1},
    {"checkBox_BDSB2b", "B2b", qRgb(255, 164, 136), "gridLayout_7", 1, 2, 1},
    {"checkBox_BDSB2ab", "B2a+b", qRgb(187, 85, 0), "gridLayout_7", 1, 3, 1},
    {"checkBox_BDSB3I", "B3I", qRgb(238, 119, 0), "gridLayout_7", 2, 0, 1},
    {"checkBox_BDSB3Q", "B3Q", qRgb(255, 170, 51), "gridLayout_7", 2, 1, 1},
    {"checkBox_BDSB3A", "B3A", qRgb(255, 187, 102), "gridLayout_7", 2, 2, 1},
    {"checkBox_BDSB2I", "B2I", qRgb(255, 221, 170), "gridLayout_7", 2, 3, 1},
    {"checkBox_BDSB2Q", "B2Q", qRgb(255, 204, 204), "gridLayout_7", 3, 0, 1},
    {"checkBox_GQALL", "ALL", qRgb(119, 0, 119), "gridLayout_8", 0, 0, 1},
    {"checkBox_GQL1CA", "L1C/A", qRgb(122, 0, 153), "gridLayout_8", 0, 1, 1},
    {"checkBox_GQL1CD", "L1C(D)", qRgb(255, 62, 255), "gridLayout_8", 0, 2, 1},
    {"checkBox_GQL1CP", "L1C(P)", qRgb(204, 0, 255), "gridLayout_8", 0, 3, 1},
    {"checkBox_GQLIS", "LIS", qRgb(227, 142, 255), "gridLayout_8", 1, 0, 1},
    {"checkBox_GQL2CM", "L2C-M", qRgb(85, 0, 136), "gridLayout_8", 1, 1, 1},
    {"checkBox_GQL2CL", "L2C-L", qRgb(153, 0, 255), "gridLayout_8", 1, 2, 1},
    {"checkBox_GQL5I", "L5-I", qRgb(210, 142, 255), "gridLayout_8", 1, 3, 1},
    {"checkBox_GQL5Q", "L5-Q", qRgb(232, 204, 255), "gridLayout_8", 2, 0, 1},
    {"checkBox_GQL6D", "L6D", qRgb(159, 136, 255), "gridLayout_8", 2, 1, 1},
    {"checkBox_GQL6E", "L6E", qRgb(153, 153, 255), "gridLayout_8", 2, 2, 1},
    {"checkBox_GIALL", "ALL", qRgb(140, 0, 68), "gridLayout_9", 0, 0, 1},
    {"checkBox_GIL5SPS", "L5-SPS", qRgb(255, 183, 221), "gridLayout_9", 0, 1, 1},
    {"checkBox_GISSPS", "S-SPS", qRgb(162, 0, 85), "gridLayout_9", 0, 2, 1},
    {"checkBox_GIL5RS", "L5-RS", qRgb(255, 0, 136), "gridLayout_9", 0, 3, 1},
    {"checkBox_GISRS", "S-RS", qRgb(255, 68, 170), "gridLayout_9", 1, 0, 1},
    {"checkBox_GIL1SPS", "L1-SPS", qRgb(255, 136, 194), "gridLayout_9", 1, 1, 2},
    {"checkBox_WAAS", "WAAS", qRgb(0, 0, 205), "gridLayout_10", 0, 0, 1},
    {"checkBox_SDCM", "SDCM", qRgb(255, 215, 0), "gridLayout_10", 0, 1, 1},
    {"checkBox_EGNOS", "EGNOS", qRgb(143, 188, 143), "gridLayout_10", 0, 2, 1},
    {"checkBox_BDSBAS", "BDSBAS", qRgb(255, 0, 0), "gridLayout_10", 0, 3, 1},
    {"checkBox_MSAS", "MSAS", qRgb(199, 21, 133), "gridLayout_10", 1, 0, 1},
    {"checkBox_GAGAN", "GAGAN", qRgb(128, 0, 128), "gridLayout_10", 1, 1, 1},
};

const char* const kMethods[] = {
    "sigSQLCreate",
    "sigCloseSQL",
    "signalTimer",
    "sigprogressBar",
    "buttonClicked",
    "mouseReleaseSlots",
    "OnClearAction",
    "OnResetAction",
    "OnCopyAction",
    "OnDatarComparisonAction",
    "myMoveMouseEvent",
    "timeToRePlotShow",
    "timeToDataPress",
    "clearDataOrigin",
    "on_radioButton_CNo_clicked",
    "on_radioButton_View_clicked",
    "on_radioButton_Used_clicked",
    "on_checkBox_GPSL1CA_clicked",
    "on_checkBox_GPSL5Q_clicked",
    "on_checkBox_GLG1CA_clicked",
    "on_checkBox_GaE5a_clicked",
    "on_checkBox_GaL1A_clicked",
    "on_checkBox_BDSB1I_clicked",
    "on_checkBox_BDSB2a_clicked",
    "on_checkBox_GQL1CA_clicked",
    "on_checkBox_GQL5Q_clicked",
    "on_checkBox_GIL5SPS_clicked",
    "on_checkBox_ALL_clicked",
    "on_actionAbout_DRAVOLog_triggered",
    "on_actionOpen_File_triggered",
    "on_checkBox_GPALL_clicked",
    "on_checkBox_GPSL1PY_clicked",
    "on_checkBox_GPSL1M_clicked",
    "on_checkBox_GPSL2PY_clicked",
    "on_checkBox_GPSL2CM_clicked",
    "on_checkBox_GPSL2CL_clicked",
    "on_checkBox_GPSL5I_clicked",
    "on_checkBox_GLALL_clicked",
    "on_checkBox_GLG1P_clicked",
    "on_checkBox_GLG2CA_clicked",
    "on_checkBox_GLG2P_clicked",
    "on_checkBox_GAALL_clicked",
    "on_checkBox_GaE5b_clicked",
    "on_checkBox_GaE5ab_clicked",
    "on_checkBox_GaE6A_clicked",
    "on_checkBox_GaE6BC_clicked",
    "on_checkBox_GaL1BC_clicked",
    "on_checkBox_GBALL_clicked",
    "on_checkBox_BDSB1Q_clicked",
    "on_checkBox_BDSB1C_clicked",
    "on_checkBox_BDSB1A_clicked",
    "on_checkBox_BDSB2b_clicked",
    "on_checkBox_BDSB2ab_clicked",
    "on_checkBox_BDSB3I_clicked",
    "on_checkBox_BDSB3Q_clicked",
    "on_checkBox_BDSB3A_clicked",
    "on_checkBox_BDSB2I_clicked",
    "on_checkBox_BDSB2Q_clicked",
    "on_checkBox_GQALL_clicked",
    "on_checkBox_GQL1CD_clicked",
    "on_checkBox_GQL1CP_clicked",
    "on_checkBox_GQLIS_clicked",
    "on_checkBox_GQL2CM_clicked",
    "on_checkBox_GQL2CL_clicked",
    "on_checkBox_GQL5I_clicked",
    "on_checkBox_GQL6E_clicked",
    "on_checkBox_GQL6D_clicked",
    "on_checkBox_GIALL_clicked",
    "on_checkBox_GISSPS_clicked",
    "on_checkBox_GIL5RS_clicked",
    "on_checkBox_GISRS_clicked",
    "on_checkBox_GIL1SPS_clicked",
    "on_checkBox_WAAS_clicked",
    "on_checkBox_SDCM_clicked",
    "on_checkBox_EGNOS_clicked",
    "on_checkBox_BDSBAS_clicked",
    "on_checkBox_MSAS_clicked",
    "on_checkBox_GAGAN_clicked",
    "on_actionline_Chart_triggered",
    "on_actionScatter_Plot_triggered",
    "on_actionPDF_triggered",
    "on_actionBMP_triggered",
    "on_actionJPG_triggered",
    "on_actionPNG_triggered",
    "on_checkBox_BlackLine_clicked",
    "on_actionPDF_2_triggered",
    "on_actionBMP_2_triggered",
    "on_actionJPG_2_triggered",
    "on_actionPNG_2_triggered",
    "on_checkBox_GrandMean_clicked",
    "on_actionHelp_triggered",
    "on_checkBox_Status_clicked",
    "on_actionFilter_options_triggered",
    "on_pushButton_clicked",
    "on_radioButton_FBCEP_clicked",
};

TEST(LogPlotForm, BuildsWithoutUnboundSlots) {
  static QStringList warnings;
  warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg) warnings << text;
      });
  {
    ConfigInFolder config;
    logPlot_MainWindow window;
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(LogPlotTest, MetaObjectDeclaresItsSignalsAndSlotsInOrder) {
  const QMetaObject& meta = logPlot_MainWindow::staticMetaObject;
  ASSERT_EQ(meta.methodCount() - meta.methodOffset(), static_cast<int>(std::size(kMethods)));
  for (int i = 0; i < static_cast<int>(std::size(kMethods)); ++i) {
    const QMetaMethod method = meta.method(meta.methodOffset() + i);
    EXPECT_EQ(method.name(), QByteArray(kMethods[i])) << i;
    EXPECT_EQ(method.methodType(), i < 4 ? QMetaMethod::Signal : QMetaMethod::Slot) << i;
  }
  EXPECT_EQ(QByteArray(meta.className()), "logPlot_MainWindow");
}

TEST_F(LogPlotTest, CurveBoxesSitInTheirGroupsWithTheirColours) {
  QObject* group = nullptr;
  int childIndex = 0;
  for (const BoxCell& cell : kCurveBoxes) {
    auto* box = widget<QCheckBox>(cell.name);
    auto* layout = widget<QGridLayout>(cell.layout);
    ASSERT_TRUE(box && layout);
    if (box->parent() != group) {
      group = box->parent();
      childIndex = 0;
    }
    // Creation order: the group's check boxes in the order of the table.
    QList<QCheckBox*> siblings = group->findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(siblings.value(childIndex++), box) << cell.name;
    EXPECT_EQ(box->text(), QString::fromUtf8(cell.text));
    expectCaptionColour(box, cell.colour);
    EXPECT_FALSE(box->isEnabled()) << cell.name;
    EXPECT_FALSE(box->isChecked()) << cell.name;
    EXPECT_EQ(box->font().family(), "Microsoft YaHei UI");
    EXPECT_EQ(box->font().weight(), 75);
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    layout->getItemPosition(layout->indexOf(box), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(std::make_tuple(row, column, columnSpan), std::make_tuple(cell.row, cell.column, cell.span))
        << cell.name;
  }
  // The four boxes outside the groups.
  struct Outside {
    const char* name;
    const char* text;
    std::optional<QRgb> colour;
    int row, column, pointSize;
  };
  for (const Outside& o : {Outside{"checkBox_ALL", "Enable", std::nullopt, 0, 0, -1},
                           Outside{"checkBox_Status", "Status", qRgb(0, 255, 255), 0, 1, 9},
                           Outside{"checkBox_BlackLine", "Threshold", qRgb(220, 20, 60), 1, 0, -1},
                           Outside{"checkBox_GrandMean", "TotalAverage", qRgb(0, 0, 0), 1, 1, 9}}) {
    auto* box = widget<QCheckBox>(o.name);
    auto* grid = widget<QGridLayout>("gridLayout_11");
    EXPECT_EQ(box->text(), o.text);
    expectCaptionColour(box, o.colour);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(box->isChecked());
    int row = -1, column = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(box), &row, &column, &rs, &cs);
    EXPECT_EQ(std::make_pair(row, column), std::make_pair(o.row, o.column)) << o.name;
    if (o.pointSize > 0) {
      EXPECT_EQ(box->font().pointSize(), o.pointSize);
    }
  }
  EXPECT_EQ(window->findChildren<QCheckBox*>().size(), 62);
  // The groups of the page in the order the form makes them.
  QStringList groups;
  for (QObject* child : widget<QWidget>("scrollAreaWidgetContents_5")->children()) {
    if (qobject_cast<QGroupBox*>(child) || qobject_cast<QCheckBox*>(child)) groups << child->objectName();
  }
  EXPECT_EQ(groups, (QStringList{"groupBox_SystemID", "groupBox_QZSS", "groupBox_GLONASS", "groupBox_SBAS",
                                 "groupBox_Galileo", "checkBox_BlackLine", "groupBox_NAVIC", "checkBox_ALL",
                                 "groupBox_FrequencyBands", "groupBox_GPS", "groupBox_BDS", "checkBox_GrandMean",
                                 "checkBox_Status"}));
  EXPECT_EQ(widget<QGridLayout>("gridLayout_13")->count(), 0);
  EXPECT_EQ(widget<QGridLayout>("gridLayout_14")->count(), 0);
}

TEST_F(LogPlotTest, StatisticsGridHasARowPerCurve) {
  auto* grid = widget<QGridLayout>("gridLayout_3");
  const auto nameAt = [&](int row, int column) {
    QLayoutItem* item = grid->itemAtPosition(row, column);
    if (item == nullptr) return QString();
    return item->widget() != nullptr ? item->widget()->objectName() : QStringLiteral("spacer");
  };
  EXPECT_EQ(nameAt(0, 0), "label");
  EXPECT_EQ(nameAt(0, 3), "label_MIN");
  EXPECT_EQ(nameAt(0, 4), QString());
  for (int n = 0; n < 58; ++n) {
    const int row = n <= 53 ? n + 1 : QVector<int>{56, 59, 61, 62}[n - 54];
    const QString number = QString::number(n);
    EXPECT_EQ(nameAt(row, 0), "label_CNo_" + number);
    EXPECT_EQ(nameAt(row, 1), "label_AVG_" + number);
    EXPECT_EQ(nameAt(row, 2), "label_MAX_" + number);
    EXPECT_EQ(nameAt(row, 3), "label_MIN_" + number);
    EXPECT_EQ(nameAt(row, 4), "label_C_" + QString::number(n + 1));
    EXPECT_EQ(widget<QLabel>(("label_C_" + QString::number(n + 1)).toLatin1())->maximumSize(), QSize(29, 15));
  }
  for (int row : {55, 57, 58, 60}) {
    for (int column = 0; column < 5; ++column) EXPECT_EQ(nameAt(row, column), QString()) << row;
  }
  EXPECT_EQ(nameAt(63, 2), "spacer");
  EXPECT_EQ(grid->count(), 295);
  EXPECT_EQ(widget<QLabel>("label")->maximumSize(), QSize(66, 29));
  EXPECT_EQ(widget<QLabel>("label_MAX")->maximumSize(), QSize(65, 29));
  EXPECT_EQ(widget<QLabel>("label_AVG_1")->font().family(), "Microsoft JhengHei UI");
  EXPECT_EQ(widget<QLabel>("label_MAX_4")->font().pointSize(), 9);
  EXPECT_EQ(widget<QLabel>("label_MIN_4")->font().weight(), 50);
  EXPECT_EQ(widget<QLabel>("label_CNo_0")->textInteractionFlags(), Qt::NoTextInteraction);
  EXPECT_EQ(widget<QLabel>("label_CNo_0")->minimumHeight(), 25);
  EXPECT_EQ(widget<QLabel>("label")->font().weight(), 75);
}

TEST_F(LogPlotTest, FrameMenusAndFirstState) {
  EXPECT_EQ(window->windowTitle(), "DRAVOLog");
  EXPECT_EQ(window->size(), QSize(1308, 680));
  EXPECT_EQ(window->font().family(), "Microsoft YaHei UI");
  QStringList actions;
  for (QAction* action : window->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!action->objectName().isEmpty()) actions << action->objectName();
  }
  EXPECT_EQ(actions.mid(0, 14),
            (QStringList{"actionOpen_File", "actionAbout_DRAVOLog", "actionHelp", "actionline_Chart",
                         "actionScatter_Plot", "actionPDF", "actionBMP", "actionJPG", "actionPNG", "actionPDF_2",
                         "actionBMP_2", "actionJPG_2", "actionPNG_2", "actionFilter_options"}));
  EXPECT_EQ(widget<QAction>("actionOpen_File")->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(widget<QAction>("actionFilter_options")->font().family(), "Arial");
  const auto entries = [](QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return texts;
  };
  auto* bar = window->menuBar();
  QStringList titles;
  QStringList shown;
  for (QAction* a : bar->actions()) {
    titles << a->text();
    if (a->isVisible()) shown << a->text();
  }
  EXPECT_EQ(titles, (QStringList{"File", "View", "Setting", "Help"}));
  EXPECT_EQ(shown, (QStringList{"File", "Setting"}));  // File holds the exports
  EXPECT_FALSE(widget<QAction>("actionOpen_File")->isVisible());
  EXPECT_EQ(entries(widget<QMenu>("menuFile")), (QStringList{"Open File", "|", "Save", "|", "Save As", "|"}));
  EXPECT_EQ(entries(widget<QMenu>("menuview")), (QStringList{"Line Chart", "|", "Scatter Chart", "|"}));
  EXPECT_EQ(entries(widget<QMenu>("menuHelp")), (QStringList{"Help...", "|", "About DRAVOLog", "|"}));
  EXPECT_EQ(entries(widget<QMenu>("menuSave")), (QStringList{"PDF", "BMP", "JPG", "PNG"}));

  auto* tabs = widget<QTabWidget>("tabWidget");
  EXPECT_TRUE(tabs->isHidden());
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(tabs->tabText(0), "Plots");
  EXPECT_EQ(tabs->tabText(1), "Signals");
  EXPECT_EQ(tabs->maximumWidth(), 347);
  EXPECT_EQ(widget<QPushButton>("pushButton")->text(), ">");
  EXPECT_TRUE(widget<QRadioButton>("radioButton_CNo")->isChecked());
  EXPECT_EQ(widget<QRadioButton>("radioButton_CNo")->font().pointSize(), 10);
  EXPECT_TRUE(widget<QRadioButton>("radioButton_FBCEP")->isHidden());
  for (const char* hidden : {"groupBox_SystemID", "groupBox_FrequencyBands"}) {
    EXPECT_TRUE(widget<QGroupBox>(hidden)->isHidden()) << hidden;
  }
  EXPECT_TRUE(widget<QCheckBox>("checkBox_GrandMean")->isHidden());

  QCustomPlot* plot = window->plot();
  ASSERT_EQ(plot->graphCount(), 61);
  for (int i = 0; i < 61; ++i) {
    EXPECT_EQ(plot->graph(i)->name(), logplot::curveTables().names.at(i)) << i;
    EXPECT_EQ(plot->graph(i)->valueAxis(), i == 59 ? plot->yAxis2 : plot->yAxis) << i;
  }
  EXPECT_EQ(plot->graph(13)->pen().color().name(), "#bdb76b");
  EXPECT_FALSE(plot->graph(60)->visible());
  EXPECT_EQ(plot->yAxis->label(), "C/No(dB-Hz)");
  EXPECT_EQ(plot->yAxis2->label(), "Status(0=No Fix/1=Fix)");
  EXPECT_TRUE(plot->yAxis2->visible());
  EXPECT_TRUE(window->closed);
}

TEST_F(LogPlotTest, SidePanelButtonAndTheMainWindowAgree) {
  auto* button = widget<QPushButton>("pushButton");
  auto* tabs = widget<QTabWidget>("tabWidget");
  button->click();
  EXPECT_EQ(button->text(), "<");
  EXPECT_FALSE(tabs->isHidden());
  window->setSidePanelVisible(true);
  button->click();
  EXPECT_EQ(button->text(), ">");
  EXPECT_TRUE(tabs->isHidden());
  window->setSidePanelVisible(false);
  button->click();
  EXPECT_FALSE(tabs->isHidden());
}

// The side panel's pages take their white background when first shown, and keep it.
TEST_F(LogPlotTest, TheSidePanelPagesTakeTheirBackgroundWhenFirstShown) {
  const QString white = QStringLiteral("background-color: rgb(255, 255, 255);");
  auto* plots = widget<QScrollArea>("scrollArea_CNo");
  auto* signalPage = widget<QScrollArea>("scrollArea");
  window->show();
  EXPECT_TRUE(plots->styleSheet().isEmpty());
  window->setSidePanelVisible(true);
  EXPECT_EQ(plots->styleSheet(), white);
  EXPECT_TRUE(signalPage->styleSheet().isEmpty());
  widget<QTabWidget>("tabWidget")->setCurrentIndex(1);
  EXPECT_EQ(signalPage->styleSheet(), white);
  window->setSidePanelVisible(false);
  window->setSidePanelVisible(true);
  EXPECT_EQ(plots->styleSheet(), white);
  EXPECT_EQ(signalPage->styleSheet(), white);
}

// The side panel's pages take their content when the panel is first shown: a window given a recording before
// that shows both pages as a window whose pages had their content from the start.
TEST_F(LogPlotTest, APanelFilledBeforeItsFirstShowLooksAsOneFilledFromTheStart) {
  const QVector<nmea_s> epochs = view_test::zedF9pEpochs();
  logPlot_MainWindow fromStart;
  for (const char* page : {"scrollArea_CNo", "scrollArea"}) {
    static_cast<DeferredScrollArea*>(fromStart.findChild<QScrollArea*>(QLatin1String(page)))->takeContent();
  }
  for (logPlot_MainWindow* fed : {&fromStart, window.get()}) {
    fed->analysisMode = true;  // a whole file, in the mode that shows every y mode
    fed->setAnalysisMode(false);
    fed->resize(1308, 680);
    fed->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fed, dravo_test::kWaitMs));
    fed->setEpochList(epochs.toList(), 0);
    fed->setSidePanelVisible(true);
  }
  // The panel is as wide as its widest page needs: both pages hold their content once it is shown.
  EXPECT_EQ(widget<QScrollArea>("scrollArea_CNo")->widget(), widget<QWidget>("scrollAreaWidgetContents"));
  EXPECT_EQ(widget<QScrollArea>("scrollArea")->widget(), widget<QWidget>("scrollAreaWidgetContents_5"));
  QTabWidget* panels[] = {fromStart.findChild<QTabWidget*>(QStringLiteral("tabWidget")),
                          widget<QTabWidget>("tabWidget")};
  // Each y mode lays the boxes of the Signals page out anew.
  for (const char* mode : {"radioButton_CNo", "radioButton_View", "radioButton_Used", "radioButton_FBCEP"}) {
    for (QTabWidget* panel : panels) panel->findChild<QRadioButton*>(QLatin1String(mode))->click();
    for (const int page : {0, 1}) {
      for (QTabWidget* panel : panels) panel->setCurrentIndex(page);
      QCoreApplication::processEvents();  // the pages' layouts settle
      EXPECT_EQ(panels[1]->grab().toImage(), panels[0]->grab().toImage()) << mode << " " << page;
    }
  }
}

TEST_F(LogPlotTest, ClosingStopsTheTimersAndHides) {
  window->show();
  window->startTimers();
  window->closed = false;
  QSignalSpy timer(window.get(), &logPlot_MainWindow::signalTimer);
  QSignalSpy database(window.get(), &logPlot_MainWindow::sigCloseSQL);
  window->close();
  ASSERT_EQ(timer.size(), 1);
  EXPECT_FALSE(timer[0][0].toBool());
  EXPECT_EQ(database.size(), 1);
  EXPECT_TRUE(window->closed);
  EXPECT_TRUE(window->isHidden());
  for (QTimer* t : window->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) EXPECT_FALSE(t->isActive());
}

TEST_F(LogPlotTest, FilterActionShowsTheDialogAndDragsNeedUrls) {
  widget<QAction>("actionFilter_options")->trigger();
  EXPECT_TRUE(window->filterOptions()->isVisible());
  EXPECT_FALSE(window->filterOptions()->isModal());
  for (const bool withUrl : {true, false}) {
    QMimeData data;
    if (withUrl) {
      data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/run.1.txt"))});
    } else {
      data.setText(QStringLiteral("text"));
    }
    QDragEnterEvent event(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(!withUrl);
    QCoreApplication::sendEvent(window.get(), &event);
    EXPECT_EQ(event.isAccepted(), withUrl);
  }
}

TEST_F(LogPlotTest, ARightPressOnThePlotOffersItsMenuOnce) {
  QMenu* menu = nullptr;
  for (QMenu* candidate : window->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (candidate->objectName().isEmpty()) menu = candidate;
  }
  ASSERT_NE(menu, nullptr);
  window->resize(1308, 680);
  window->show();
  const auto press = [&](Qt::MouseButton button) {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(200, 200), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(window->plot(), &event);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(200, 200), button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->plot(), &release);
  };
  press(Qt::LeftButton);
  EXPECT_TRUE(menu->actions().isEmpty());
  press(Qt::RightButton);
  press(Qt::RightButton);
  QStringList entries;
  for (QAction* action : menu->actions()) entries << action->text();
  EXPECT_EQ(entries, (QStringList{"Clear", "Refresh", "Comparison"}));
  EXPECT_EQ(menu->actions()[0]->shortcut(), QKeySequence(Qt::CTRL + Qt::Key_Delete));
  EXPECT_TRUE(menu->actions()[2]->isChecked());
  menu->hide();
}

}  // namespace
}  // namespace logplot_test
