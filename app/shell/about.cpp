#include "about.h"

#include <QKeyEvent>
#include <QLocale>
#include <QProcess>
#include <QTextCodec>
#include <QtDebug>

#include "child_program.h"
#include "lumo_base.h"
#include "ui_about.h"

namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QString kDateFormat = QStringLiteral("MMM dd yyyy");
const QString kDateTimeFormat = QStringLiteral("MMM dd yyyy HH:mm:ss");
const QString kVersionGap = QStringLiteral("    ");

QString versionLine(const QString& version, const QString& build) {
  return version + kVersionGap + QStringLiteral("Build: %1").arg(build);
}

}  // namespace

About::About(QWidget* parent) : QDialog(parent), ui(new Ui::About) {
  ui->setupUi(this);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_DeleteOnClose, true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setWindowTitle(tr("About"));
  QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
  ui->label_VersionBuild->setText(versionLine(QStringLiteral("Version: %1.%2").arg(kMajor).arg(kMinor),
                                              kEnglish.toString(buildDateTime(), kDateFormat)));
  ui->label_banquan->setText(QString(QChar(0x24B8)) + QStringLiteral(" Nolvex. All rights reserved."));
}

About::~About() { delete ui; }

QDateTime About::buildDateTime() {
  QString text;
  for (const QString& part : QString::fromLatin1(__DATE__).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    text += part + QLatin1Char(' ');
  }
  text += QString::fromLatin1(__TIME__);
  return kEnglish.toDateTime(text, QStringLiteral("MMM d yyyy hh:mm:ss"));
}

QString About::libraryBuildText(const QString& compileTime) {
  return kEnglish.toString(QDateTime::fromString(compileTime, QStringLiteral("yyyyMMdd-HHmmss")), kDateTimeFormat);
}

void About::showVersions() {
  ui->label_FW->setText(QStringLiteral("dravo_flash Version: ") +
                        readChildVersion(dv::childProgramPath(QStringLiteral("firmware"), QStringLiteral("dravo_flash")),
                                         false));
  ui->label_lumo->setText(QStringLiteral("LUMO Version: V") + QString::fromLatin1(LUMO_Get_Version_String()) +
                          QLatin1Char(' ') + libraryBuildText(QString::fromLatin1(LUMO_Get_Compile_Time())));
  ui->label_Caster->setText(
      readChildVersion(dv::childProgramPath(QStringLiteral("ntrip_caster"), QStringLiteral("ntrip_caster")), true) +
      QLatin1Char(' ') + kEnglish.toString(buildDateTime(), kDateTimeFormat));
}

QString About::readChildVersion(const QString& program, bool raw) {
  // Destroyed on return, which ends a child that is still running.
  QProcess process;
  process.start(program, {}, QIODevice::ReadWrite);
  if (!process.waitForStarted(kChildWaitMs)) {
    qWarning("Failed to start process");
    return {};
  }
  process.write("ver\r\n");
  if (!process.waitForReadyRead(kChildWaitMs)) {
    qWarning("Failed to read version info");
    return {};
  }
  const QByteArray output = process.readAll();
  if (raw) return QString::fromLocal8Bit(output).trimmed();
  process.waitForFinished(kChildWaitMs);
  const QString text = QString::fromLocal8Bit(output).trimmed();
  const int start = text.indexOf(QLatin1Char('V'));
  if (start < 0) {
    qWarning("Version info not found in output");
    return {};
  }
  // The line ends at "\r\n", or at a bare "\n" as programs here write it.
  const int end = text.indexOf(QLatin1Char('\n'), start);
  return text.mid(start, end < 0 ? -1 : end - start).trimmed();
}

void About::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Q && event->modifiers() == (Qt::ControlModifier | Qt::AltModifier)) {
    ui->label_VersionBuild->setText(versionLine(QStringLiteral("Version: %1.%2.%3").arg(kMajor).arg(kMinor).arg(kPatch),
                                                kEnglish.toString(buildDateTime(), kDateTimeFormat)));
  }
  // Every other key is swallowed: Escape does not close the box.
}
