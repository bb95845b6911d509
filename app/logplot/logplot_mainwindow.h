// The log plot window ("GNSS Log"): per-signal mean C/N0 or satellites in view, satellites used per system,
// per-band C/N0 percentiles and the fix status over the epochs the main window hands it, with a side panel
// of per-curve statistics and check boxes and a satellite filter. Default Mode keeps the last 100 epochs of
// a live stream; Specialized Analysis Mode keeps a whole file's history.
#pragma once

#include <QColor>
#include <QMainWindow>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "epoch_recording.h"

#include "log_plot_curves.h"
#include "log_plot_samples.h"
#include "nmea_s.h"
#include "plot_prompt.h"

class FilterOptionsDialog;
class QAbstractButton;
class QAction;
class QCPItemTracer;
class QCheckBox;
class QCustomPlot;
class QGridLayout;
class QLabel;
class QMenu;
class QMouseEvent;
class QTimer;
class Ui_logPlot_MainWindow;

namespace logplot {
struct ExportFormat;
}

class logPlot_MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kLiveWindow = 100;  // epochs a live stream keeps
  static constexpr int kRedrawMs = 1000;
  static constexpr int kSeriesMs = 500;

  explicit logPlot_MainWindow(QWidget* parent = nullptr);
  ~logPlot_MainWindow() override;

  // A whole batch, computed and drawn at once; epochs still queued are dropped.
  void setEpochList(QList<nmea_s> list, int antenna);
  // A whole recording as one batch, each epoch's record made as it is computed. When the recording was more
  // than one read-back holds, the window says how much of it it shows.
  void setEpochRecording(const EpochRecording& recording, int antenna);
  // A whole batch in place of the queue, kept whole, not computed yet.
  void queueEpochList(const QList<nmea_s>& list, int antenna);
  void queueEpochRecording(const EpochRecording& recording, int antenna);
  // One epoch for the queue that the series timer computes.
  void appendEpoch(const nmea_s& epoch, int antenna);
  // Empties the series for a new recording unless the main window feeds the window.
  void resetSeries();
  // Adapts the y-mode controls to the main window's mode (`defaultMode`: its Default Mode).
  void setAnalysisMode(bool defaultMode);
  void closeDatabase();
  void startTimers();
  void stopTimers();
  void setSidePanelVisible(bool show);
  // The save dialog and message boxes of the exports; the platform's dialogs unless replaced.
  void setPrompt(std::unique_ptr<PlotPrompt> replacement);
  // The two buttons of a first-run guide whose click writes the guide file; the guide connects its buttons'
  // clicks to `buttonClicked`.
  void setGuideButtons(QAbstractButton* first, QAbstractButton* second);

  // The steps of a redraw and of the intake, run by the timers, a batch and a mode change.
  void computeSeries();
  void refreshGraphs();
  void setupYAxis();
  void updateSignalCheckboxes();
  void applyCurveVisibility();
  void clearAllData();

  // What the window holds, for its tests and benchmarks.
  QCustomPlot* plot() const;
  int queuedEpochs() const { return queuedRecording.size() + static_cast<int>(epochs.size()); }
  // The note on how much of a recording the window shows; null until a recording was cut short.
  QLabel* recordingNote() const { return partialRecordingNote; }
  int epochsComputed() const { return epochCounter; }
  const std::vector<std::vector<logplot::SignalSample>>& signalSeries() const { return signalSamples; }
  const std::vector<std::vector<logplot::UsedSample>>& usedCounts() const { return usedSeries; }
  const std::vector<std::vector<logplot::CepSample>>& bandPercentiles() const { return cepSeries; }
  const std::map<double, double>& fixStatus() const { return fixStatusByEpoch; }
  const std::map<double, double>& epochTimes() const { return timeByEpoch; }
  const QVector<QVector<double>>& keysOfGraphs() const { return graphKeys; }
  const QVector<QVector<double>>& valuesOfGraphs() const { return graphValues; }
  const QVector<logplot::CurveStats>& statistics() const { return curveStats; }
  FilterOptionsDialog* filterOptions() const { return filterDialog; }
  // The base name of the last log file dropped on the window; it names the quick exports.
  const QString& droppedBaseName() const { return fileBaseName; }
  bool scatterChosen() const { return scatterMode; }
  // The group mean C/N0 of observations that pass the thresholds; NaN when none has a valid C/N0.
  double meanCn0(const std::vector<logplot::SignalObservation>& group) const;

  bool analysisMode = false;  // the main window's Specialized Analysis Mode
  bool sourceActive = true;   // the main window feeds the window
  bool closed = true;         // hidden by its close button or its menu action

 signals:
  void sigSQLCreate();
  void sigCloseSQL();
  void signalTimer(bool stime);
  void sigprogressBar(bool sigBar);

 public slots:
  void buttonClicked(QAbstractButton* butClicked);
  void mouseReleaseSlots();
  void OnClearAction();
  void OnResetAction();
  void OnCopyAction();
  void OnDatarComparisonAction();
  void myMoveMouseEvent(QMouseEvent* event);
  void timeToRePlotShow();
  void timeToDataPress();
  void clearDataOrigin();
  void on_radioButton_CNo_clicked();
  void on_radioButton_View_clicked();
  void on_radioButton_Used_clicked();
  void on_checkBox_GPSL1CA_clicked();
  void on_checkBox_GPSL5Q_clicked();
  void on_checkBox_GLG1CA_clicked();
  void on_checkBox_GaE5a_clicked();
  void on_checkBox_GaL1A_clicked();
  void on_checkBox_BDSB1I_clicked();
  void on_checkBox_BDSB2a_clicked();
  void on_checkBox_GQL1CA_clicked();
  void on_checkBox_GQL5Q_clicked();
  void on_checkBox_GIL5SPS_clicked();
  void on_checkBox_ALL_clicked();
  void on_actionAbout_DRAVOLog_triggered();
  void on_actionOpen_File_triggered();
  void on_checkBox_GPALL_clicked();
  void on_checkBox_GPSL1PY_clicked();
  void on_checkBox_GPSL1M_clicked();
  void on_checkBox_GPSL2PY_clicked();
  void on_checkBox_GPSL2CM_clicked();
  void on_checkBox_GPSL2CL_clicked();
  void on_checkBox_GPSL5I_clicked();
  void on_checkBox_GLALL_clicked();
  void on_checkBox_GLG1P_clicked();
  void on_checkBox_GLG2CA_clicked();
  void on_checkBox_GLG2P_clicked();
  void on_checkBox_GAALL_clicked();
  void on_checkBox_GaE5b_clicked();
  void on_checkBox_GaE5ab_clicked();
  void on_checkBox_GaE6A_clicked();
  void on_checkBox_GaE6BC_clicked();
  void on_checkBox_GaL1BC_clicked();
  void on_checkBox_GBALL_clicked();
  void on_checkBox_BDSB1Q_clicked();
  void on_checkBox_BDSB1C_clicked();
  void on_checkBox_BDSB1A_clicked();
  void on_checkBox_BDSB2b_clicked();
  void on_checkBox_BDSB2ab_clicked();
  void on_checkBox_BDSB3I_clicked();
  void on_checkBox_BDSB3Q_clicked();
  void on_checkBox_BDSB3A_clicked();
  void on_checkBox_BDSB2I_clicked();
  void on_checkBox_BDSB2Q_clicked();
  void on_checkBox_GQALL_clicked();
  void on_checkBox_GQL1CD_clicked();
  void on_checkBox_GQL1CP_clicked();
  void on_checkBox_GQLIS_clicked();
  void on_checkBox_GQL2CM_clicked();
  void on_checkBox_GQL2CL_clicked();
  void on_checkBox_GQL5I_clicked();
  void on_checkBox_GQL6E_clicked();
  void on_checkBox_GQL6D_clicked();
  void on_checkBox_GIALL_clicked();
  void on_checkBox_GISSPS_clicked();
  void on_checkBox_GIL5RS_clicked();
  void on_checkBox_GISRS_clicked();
  void on_checkBox_GIL1SPS_clicked();
  void on_checkBox_WAAS_clicked();
  void on_checkBox_SDCM_clicked();
  void on_checkBox_EGNOS_clicked();
  void on_checkBox_BDSBAS_clicked();
  void on_checkBox_MSAS_clicked();
  void on_checkBox_GAGAN_clicked();
  void on_actionline_Chart_triggered();
  void on_actionScatter_Plot_triggered();
  void on_actionPDF_triggered();
  void on_actionBMP_triggered();
  void on_actionJPG_triggered();
  void on_actionPNG_triggered();
  void on_checkBox_BlackLine_clicked();
  void on_actionPDF_2_triggered();
  void on_actionBMP_2_triggered();
  void on_actionJPG_2_triggered();
  void on_actionPNG_2_triggered();
  void on_checkBox_GrandMean_clicked();
  void on_actionHelp_triggered();
  void on_checkBox_Status_clicked();
  void on_actionFilter_options_triggered();
  void on_pushButton_clicked();
  void on_radioButton_FBCEP_clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void initCurveColours();
  void buildWidgetLists();
  void setupGraphs();
  void onPlotMousePress(QMouseEvent* event);
  // Shortcuts, entries and connections of the plot's right-button menu, each entry once.
  void prepareContextMenu();
  // The axes fitted to the visible graphs.
  void rescaleToVisibleGraphs();
  // One row of the cursor read-out for graph `index` at key `key`; empty when the graph holds no point there.
  QString readOutRow(int index, double key) const;
  void writeNoviceBootConfig();
  void chooseChartType(bool scatter);
  void saveWithDialog(const logplot::ExportFormat& format);
  void quickSave(const logplot::ExportFormat& format);
  // Saves the plot at its current size; true only when the whole file was written.
  bool savePlot(const logplot::ExportFormat& format, const QString& fileName);
  void styleCurveCheckbox(QCheckBox* box, int index, QLabel* signal, QLabel* mean, QLabel* maximum, QLabel* minimum,
                          QLabel* swatch);
  void onCurveBoxClicked(int index);
  void onAuxiliaryBoxClicked(QCheckBox* box, int graph);
  void appendSignalSample(int curve, const logplot::SignalSample& sample, int window);
  void computeEpoch(const nmea_s& epoch);
  void updateCurveLabels(QCheckBox* box, int index, QLabel* signal, const QString& name, QLabel* mean,
                         QLabel* maximum, QLabel* minimum);
  void layoutSignalCheckboxes();
  // Computes and draws a whole batch that `queue` puts in place of the queue.
  void drawBatch(const std::function<void()>& queue);
  void showRecordingShare(const EpochRecording& recording);
  // The end every y-mode switch shares: the graphs emptied and redrawn from the kept series.
  void redrawFromSeries();
  void clearGraphData();
  void resetSeriesStores();
  // Signal curves in Specialized Analysis Mode keep their history: each epoch once, the newest value.
  void mergeIntoGraph(int graph, const QVector<double>& keys, const QVector<double>& values);
  void buildTotalAverage(double min);
  // A per-system or per-band series as graph `graph`'s points, epoch 0 left out.
  template <typename Sample, typename Value>
  void drawSeries(const std::vector<Sample>& series, int graph, Value value);
  // The Used and FBCEP modes gather the first curves' boxes, renamed, in one grid of their container.
  void moveBoxesInto(QGridLayout* container, QGridLayout*& grid, const QStringList& texts, int columns);
  double modeThreshold() const;

  QString fileBaseName;
  QCPItemTracer* tracer = nullptr;
  QMenu* contextMenu = nullptr;
  QAction* clearAction = nullptr;
  QAction* refreshAction = nullptr;
  QAction* comparisonAction = nullptr;
  QVector<double> totalKeys;
  QVector<double> totalValues;
  QVector<QVector<double>> graphKeys;
  QVector<double> thresholdValues;
  QVector<double> statusKeys;
  QVector<double> statusValues;
  QVector<QVector<double>> graphValues;
  QVector<QColor> curveColours;
  QStringList curveNames;
  QStringList curveTextStyles;
  QStringList systemNames;
  QStringList cepNames;
  QStringList signalShortNames;
  bool scatterMode = false;
  std::map<double, double> fixStatusByEpoch;
  std::map<double, double> timeByEpoch;
  int epochCounter = 0;
  QTimer* redrawTimer = nullptr;
  QTimer* seriesTimer = nullptr;
  QVector<bool> autoChecked;
  bool grandMeanChosen = false;
  bool thresholdShown = false;
  bool recheckAll = false;
  QVector<logplot::CurveStats> curveStats;
  std::vector<std::vector<logplot::SignalSample>> signalSamples;
  std::vector<std::vector<logplot::CepSample>> cepSeries;
  std::vector<std::vector<logplot::UsedSample>> usedSeries;
  // A whole recording waiting to be computed, before `epochs`, which came after it.
  EpochRecording queuedRecording;
  std::vector<nmea_s> epochs;
  QLabel* partialRecordingNote = nullptr;
  QVector<QCheckBox*> curveCheckBoxes;
  QVector<QLabel*> cnoLabels;
  QVector<QLabel*> avgLabels;
  QVector<QLabel*> maxLabels;
  QVector<QLabel*> minLabels;
  QVector<QLabel*> swatchLabels;
  bool sidePanelToggle = true;
  FilterOptionsDialog* filterDialog = nullptr;
  int antennaIndex = 0;
  bool fullListLoaded = false;
  // Scratch of the intake, kept between epochs so that their storage is reused.
  logplot::EpochScratch scratch;
  // The grids the check boxes are regrouped in, made once.
  QGridLayout* systemGrid = nullptr;
  QGridLayout* bandGrid = nullptr;
  std::array<QGridLayout*, 3> signalGrids{};
  std::array<QAbstractButton*, 2> guideButtons{};
  std::unique_ptr<PlotPrompt> prompt;
  Ui_logPlot_MainWindow* ui = nullptr;
};
