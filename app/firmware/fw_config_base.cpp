#include "fw_config_base.h"

#include <QAbstractButton>
#include <QAction>

#include "dv_global.h"

QFWConfigBase::QFWConfigBase(QWidget* parent)
    : QMainWindow(parent), settings(dv_global::instance()->configPath(), QSettings::IniFormat) {}

QFWConfigBase::~QFWConfigBase() = default;

QStringList QFWConfigBase::arguments(int, QString, QString, unsigned) { return {}; }

QString QFWConfigBase::downloadMode() { return {}; }

unsigned QFWConfigBase::downloadRate() { return kNoRate; }

void QFWConfigBase::setConfigEnabled(bool) {}

void QFWConfigBase::loadSettings() {}

void QFWConfigBase::saveSettings() {}

QString QFWConfigBase::settingKey(const QString& key) {
  return QStringLiteral("flashtool%1/%2").arg(dv_global::instance()->currentModuleStr(), key);
}

QVariant QFWConfigBase::readSetting(const QString& key) { return settings.value(settingKey(key)); }

void QFWConfigBase::writeSetting(const QString& key, const QVariant& value) {
  settings.setValue(settingKey(key), value);
}

unsigned fixedDownloadRate() {
  constexpr unsigned kRate = 460800;
  return kRate;
}

void keepChecked(QAction* action) {
  QObject::connect(action, &QAction::toggled, action, [action](bool on) {
    if (!on) action->setChecked(true);
  });
}

namespace {

struct ButtonLabel {
  QMessageBox::StandardButton button;
  const char* label;
};

constexpr ButtonLabel kButtonLabels[] = {
    {QMessageBox::Ok, QT_TR_NOOP("Ok")},
    {QMessageBox::Save, QT_TR_NOOP("Save")},
    {QMessageBox::SaveAll, QT_TR_NOOP("Save all")},
    {QMessageBox::Open, QT_TR_NOOP("Open")},
    {QMessageBox::Yes, QT_TR_NOOP("Yes")},
    {QMessageBox::YesToAll, QT_TR_NOOP("Yes to all")},
    {QMessageBox::No, QT_TR_NOOP("No")},
    {QMessageBox::NoToAll, QT_TR_NOOP("No to all")},
    {QMessageBox::Abort, QT_TR_NOOP("Abort")},
    {QMessageBox::Retry, QT_TR_NOOP("Retry")},
    {QMessageBox::Ignore, QT_TR_NOOP("Ignore")},
    {QMessageBox::Close, QT_TR_NOOP("Close")},
    {QMessageBox::Cancel, QT_TR_NOOP("Cancel")},
    {QMessageBox::Discard, QT_TR_NOOP("Discard")},
    {QMessageBox::Help, QT_TR_NOOP("Help")},
    {QMessageBox::Apply, QT_TR_NOOP("Apply")},
    {QMessageBox::Reset, QT_TR_NOOP("Reset")},
    {QMessageBox::RestoreDefaults, QT_TR_NOOP("Restore defaults")},
};

}  // namespace

int showMessageBox(QString text, QString informativeText, QString title, QMessageBox::StandardButtons& buttons) {
  QMessageBox box;
  box.setAutoFillBackground(true);
  box.setStandardButtons(buttons);
  box.setWindowTitle(title);
  box.setText(QStringLiteral("<h3>") + text + QStringLiteral("</h3>"));
  box.setInformativeText(informativeText);
  for (const ButtonLabel& entry : kButtonLabels) {
    if (buttons.testFlag(entry.button)) box.button(entry.button)->setText(QObject::tr(entry.label));
  }
  return box.exec();
}
