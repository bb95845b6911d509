#include "status_bar_set.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

#include "startup.h"

const QString statusBarSet::kClockFormat = QStringLiteral("MM/dd/yyyy hh:mm:ss   ");

namespace {
const QString kNotFound = QStringLiteral(" Not Found");
const QString kProgressStyle = QStringLiteral(
    "QProgressBar {   text-align: center;   font-family: Microsoft YaHei UI;   font-size: 12px;   color: white;"
    "   font-weight: bold;   width: 100%;}");

// Texts from the module or the port: characters, never markup.
QLabel* plainLabel() {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  return label;
}

QString labelled(const QString& name, const QString& text) { return name + (text.isEmpty() ? kNotFound : text); }
}  // namespace

statusBarSet::statusBarSet(QObject* parent)
    : QObject(parent),
      m_clock(new QTimer(this)),
      m_dtrBox(new QCheckBox(QStringLiteral("DTR"))),
      m_rtsBox(new QCheckBox(QStringLiteral("RTS"))),
      m_statusLabel(plainLabel()),
      m_snLabel(plainLabel()),
      m_fwLabel(plainLabel()),
      m_subLabel(plainLabel()),
      m_clockLabel(plainLabel()),
      m_progressBar(new QProgressBar) {
  connect(m_clock, &QTimer::timeout, this, &statusBarSet::showTime);
  m_clock->start(kClockMs);
  m_progressBar->setRange(0, 100);
  m_progressBar->setValue(0);
  m_progressBar->setFormat(QStringLiteral("Parsing...%p%"));
  m_progressBar->setFixedWidth(kProgressWidth);
  m_progressBar->setStyleSheet(kProgressStyle);
  m_progressBar->hide();
}

// Once installed, the widgets belong to the status bar.
statusBarSet::~statusBarSet() {
  if (m_installed) return;
  for (QWidget* widget : std::initializer_list<QWidget*>{m_dtrBox, m_rtsBox, m_statusLabel, m_snLabel, m_fwLabel,
                                                          m_subLabel, m_clockLabel, m_progressBar}) {
    delete widget;
  }
}

void statusBarSet::install(QStatusBar* bar) {
  m_installed = true;
  m_statusLabel->setText(QStringLiteral(" "));
  m_snLabel->setText(QStringLiteral("SN: Not Found"));
  m_fwLabel->setText(QStringLiteral("FW: Not Found"));
  m_subLabel->clear();
  for (QWidget* widget : std::initializer_list<QWidget*>{m_dtrBox, m_rtsBox, m_statusLabel, m_snLabel, m_fwLabel,
                                                          m_subLabel}) {
    bar->addWidget(widget, 0);
  }
  bar->addPermanentWidget(m_progressBar);
  QFont clockFont(QString::fromLatin1(kProgramFontFamily));
  clockFont.setPointSize(kClockPointSize);
  m_clockLabel->setFont(clockFont);
  bar->addPermanentWidget(m_clockLabel);
  bar->setSizeGripEnabled(false);
  m_subLabel->hide();
  m_progressBar->hide();
}

void statusBarSet::showTime() { m_clockLabel->setText(QDateTime::currentDateTime().toString(kClockFormat)); }

void statusBarSet::setStatusText(const QString& text) { m_statusLabel->setText(text); }

void statusBarSet::setFW(const QString& text) { m_fwLabel->setText(labelled(QStringLiteral("FW:"), text)); }

void statusBarSet::setSN(const QString& text) { m_snLabel->setText(labelled(QStringLiteral("SN:"), text)); }

void statusBarSet::setSUB(const QString& text) {
  m_subLabel->setText(text.isEmpty() ? QString() : QStringLiteral("SUB:") + text);
  m_subLabel->setVisible(!text.isEmpty());
}

void statusBarSet::setProgress(int value, bool fileParsing) {
  m_progressBar->show();
  m_progressBar->setValue(value);
  m_progressBar->setFormat(fileParsing ? QStringLiteral("File Data Parsing...%p%")
                                       : QStringLiteral("Chart Data Rawing...%p%"));
}
