// "NMEA2KML": up to eight recorded NMEA logs in a table, each with its track colour; "Generate" writes a KML
// track beside every log and can open the written files in the desktop globe viewer.
#pragma once

#include <QDialog>
#include <QMap>
#include <QStringList>
#include <memory>

#include "analysis_prompt.h"
#include "kml_track_converter.h"

class QProgressBar;
class QComboBox;
class QTableWidget;
namespace Ui {
class convert_KML;
}

class convert_KML : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxFiles = 8;

  // `prompt` answers the file pickers and warnings (the platform's dialogs when null); `settingsPath` is the
  // settings file (the program's when empty).
  explicit convert_KML(QWidget* parent = nullptr, std::unique_ptr<AnalysisPrompt> prompt = nullptr,
                       const QString& settingsPath = QString());
  ~convert_KML() override;

  // Appends one file row: colour chooser, progress bar, tag and name.
  void addFileRow(QTableWidget* table, const QString& baseName, const QString& fileName, int progress,
                  int colourIndex);
  // Converts every listed log and opens the written files when asked.
  void generateKml();
  // The viewer's executable, or empty when none was found or picked.
  QString findGoogleEarth();
  // Starts the viewer with the KML files that exist.
  void openInGoogleEarth(const QStringList& kmlPaths);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private slots:
  void on_pushButton_AddNMEA_clicked();
  void on_pushButton_Clear_clicked();
  void on_pushButton_Generate_clicked();

 private:
  // Keeps what fits of `paths` (warning when not all do) and adds their rows.
  void addInputs(QStringList paths);
  void setControlsEnabled(bool enabled);
  QProgressBar* progressBarOf(int row) const;
  QComboBox* colourChooserOf(int row) const;
  QString settingsFile() const;

  QMap<int, QString> kmlColours;
  QStringList writtenKmlPaths;
  QString viewerPath;
  int nextColourIndex = 0;
  std::unique_ptr<Ui::convert_KML> ui;
  QStringList inputPaths;
  KmlTrackConverter converter;
  std::unique_ptr<AnalysisPrompt> prompt;
  QString settingsPath;
};
