// The restart commands of a module model, as its entry in the module catalogue gives them.
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <array>

// Positions in `ModelCommands`; position 0 never holds a command.
enum ModelCommand { NoModelCommand = 0, ColdStart = 1, WarmStart = 2, HotStart = 3, FullColdStart = 4, Reboot = 5 };
constexpr int kModelCommandCount = 6;
using ModelCommands = std::array<QByteArray, kModelCommandCount>;

struct ModelEntry {
  bool found = false;
  ModelCommands commands;  // empty where the entry names no command
  bool offlineAgnss = false;
  bool onlineAgnss = false;
};

// The first entry of the catalogue's "Model" array whose "name" is exactly `model`.
ModelEntry findModelEntry(const QJsonDocument& catalogue, const QString& model);
