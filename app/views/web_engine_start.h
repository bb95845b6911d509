// What ends the program if the web engine starts: the engine exits the process when it runs as root with its
// sandbox on, and aborts it when its helper program is nowhere it looks. Both are known before the engine is
// loaded, so the map can say why it shows no page instead.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the engine reads at its start.
struct WebEngineStartConditions {
  bool asRoot = false;
  QProcessEnvironment environment;
  QStringList arguments;
  // Where the engine looks for its helper program when its variable names no file that exists.
  QStringList helperFolders;
};

// This process's conditions.
WebEngineStartConditions currentWebEngineStartConditions();

// The end of "The online map is not available ..." that says what would end the program if the engine started
// under `conditions`; empty when nothing known does. The program never switches the sandbox off itself: a page
// runs a remote script, which must not run unsandboxed with root's rights unless the user said so.
QString webEngineStartObstacle(const WebEngineStartConditions& conditions);

// The line the map shows in place of its page.
QString mapUnavailableNotice(const QString& obstacle);
