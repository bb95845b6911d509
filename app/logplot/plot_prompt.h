// The modal dialogs of the plot's exports, behind an interface so that tests can answer them.
#pragma once

#include <QString>

class QWidget;

class PlotPrompt {
 public:
  virtual ~PlotPrompt() = default;
  // A file name to save under; empty when cancelled.
  virtual QString saveFileName() = 0;
  // An information box with a single OK button; returns when it is closed.
  virtual void inform(QWidget* parent, const QString& title, const QString& text) = 0;
};

// The platform's dialogs.
class PlotDialogs : public PlotPrompt {
 public:
  QString saveFileName() override;
  void inform(QWidget* parent, const QString& title, const QString& text) override;
};
