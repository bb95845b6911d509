// A log plot window whose save dialog and message boxes a test answers, its exports reached through the
// visible File menu as a user reaches them, and the saved files read back: images with the image readers, PDFs
// with the PDF tools of poppler-utils.
#pragma once

#include <QDragEnterEvent>
#include <QImageReader>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "log_plot_fixture.h"
#include "plot_prompt.h"

namespace logplot_test {

inline constexpr int kToolMs = 30000;
using Messages = QList<QPair<QString, QString>>;

// Answers the save dialog with the next queued name (none left: cancelled) and records every message.
class PromptDouble : public PlotPrompt {
 public:
  PromptDouble(QStringList& names, Messages& messages) : names(names), messages(messages) {}
  QString saveFileName() override { return names.isEmpty() ? QString() : names.takeFirst(); }
  void inform(QWidget*, const QString& title, const QString& text) override { messages.append({title, text}); }

 private:
  QStringList& names;
  Messages& messages;
};

// The output of one of poppler's tools on `file`; empty when it did not run through.
inline QString popplerOutput(const char* tool, const QStringList& arguments) {
  QProcess process;
  process.start(QStandardPaths::findExecutable(QString::fromLatin1(tool)), arguments);
  if (!process.waitForFinished(kToolMs) || process.exitCode() != 0) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

class ExportingTest : public LogPlotTest {
 protected:
  void SetUp() override {
    LogPlotTest::SetUp();
    window->setPrompt(std::make_unique<PromptDouble>(names, messages));
    window->analysisMode = true;
    window->resize(1308, 680);
    window->show();
    QCoreApplication::processEvents();  // the layout gives the plot its size
  }

  // An entry of a submenu of the menu bar's "File", each step visible to the user.
  QAction* fileEntry(const char* submenu, const char* format) {
    QMenu* file = nullptr;
    for (QAction* entry : window->menuBar()->actions()) {
      if (entry->isVisible() && entry->text() == "File") file = entry->menu();
    }
    EXPECT_NE(file, nullptr);
    // Missing entries fail the test; a stand-in action lets it go on.
    if (file == nullptr) return new QAction(window.get());
    for (QAction* entry : file->actions()) {
      if (!entry->isVisible() || entry->menu() == nullptr || entry->text() != submenu) continue;
      for (QAction* action : entry->menu()->actions()) {
        if (action->isVisible() && action->isEnabled() && action->text() == format) return action;
      }
    }
    ADD_FAILURE() << submenu << " " << format;
    return new QAction(window.get());
  }

  void dropFile(const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &event);
  }

  // The file holds the plot at its on-screen size in the format: an image of the plot widget's pixels, or a
  // PDF of one page of as many points.
  void expectSaved(const QString& path, const char* format) {
    QCustomPlot* plot = window->plot();
    if (QByteArray(format) == "PDF") {
      const QString info = popplerOutput("pdfinfo", {path});
      EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
      const QString size = QStringLiteral("Page size:\\s+%1 x %2 pts").arg(plot->width()).arg(plot->height());
      EXPECT_TRUE(info.contains(QRegularExpression(size))) << info.toStdString();
      return;
    }
    QImageReader reader(path);
    const QByteArray expected = QByteArray(format) == "JPG" ? "jpeg" : QByteArray(format).toLower();
    EXPECT_EQ(reader.format(), expected) << path.toStdString();
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), plot->size()) << path.toStdString();
  }

  QStringList names;
  Messages messages;
};

}  // namespace logplot_test
