// A canonical text of a widget tree: one line per named object in creation order (class, name, parent and the
// properties that the form sets), and for each layout one line per item with its cell (widgets, spacers with
// their size and policies, nested layouts). Qt's own inner objects (unnamed or named "qt_...") are left out.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace dv::test {

inline QString quoted(const QString& text) {
  QString escaped = text;
  escaped.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("\n"), QLatin1String("\\n"));
  return QLatin1Char('"') + escaped + QLatin1Char('"');
}

inline QString sizeText(const QSize& size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

inline QString policyText(QSizePolicy::Policy policy) {
  switch (policy) {
    case QSizePolicy::Fixed: return QStringLiteral("Fixed");
    case QSizePolicy::Minimum: return QStringLiteral("Minimum");
    case QSizePolicy::Maximum: return QStringLiteral("Maximum");
    case QSizePolicy::Preferred: return QStringLiteral("Preferred");
    case QSizePolicy::Expanding: return QStringLiteral("Expanding");
    case QSizePolicy::MinimumExpanding: return QStringLiteral("MinimumExpanding");
    case QSizePolicy::Ignored: return QStringLiteral("Ignored");
  }
  return QString::number(policy);
}

inline QString layoutItemText(QLayoutItem* item) {
  if (QWidget* widget = item->widget()) return QStringLiteral("widget ") + widget->objectName();
  if (QLayout* layout = item->layout()) return QStringLiteral("layout ") + layout->objectName();
  if (QSpacerItem* spacer = item->spacerItem()) {
    return QStringLiteral("spacer %1 %2/%3")
        .arg(sizeText(spacer->sizeHint()), policyText(spacer->sizePolicy().horizontalPolicy()),
             policyText(spacer->sizePolicy().verticalPolicy()));
  }
  return QStringLiteral("item");
}

inline void dumpLayout(QLayout* layout, QStringList& lines) {
  const QMargins m = layout->contentsMargins();
  lines << QStringLiteral("  margins %1,%2,%3,%4 spacing %5")
               .arg(m.left())
               .arg(m.top())
               .arg(m.right())
               .arg(m.bottom())
               .arg(layout->spacing());
  auto* grid = qobject_cast<QGridLayout*>(layout);
  for (int i = 0; i < layout->count(); ++i) {
    QString cell = QString::number(i);
    if (grid != nullptr) {
      int row = 0, column = 0, rows = 0, columns = 0;
      grid->getItemPosition(i, &row, &column, &rows, &columns);
      cell = QStringLiteral("(%1,%2,%3,%4)").arg(row).arg(column).arg(rows).arg(columns);
    }
    lines << QStringLiteral("  ") + cell + QLatin1Char(' ') + layoutItemText(layout->itemAt(i));
  }
}

inline QString widgetState(QWidget* widget) {
  QStringList parts;
  if (!widget->isEnabled()) parts << QStringLiteral("disabled");
  if (widget->minimumSize() != QSize(0, 0)) parts << QStringLiteral("min ") + sizeText(widget->minimumSize());
  if (widget->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
    parts << QStringLiteral("max ") + sizeText(widget->maximumSize());
  }
  if (widget->testAttribute(Qt::WA_SetLayoutDirection)) {
    parts << (widget->layoutDirection() == Qt::LeftToRight ? QStringLiteral("ltr") : QStringLiteral("rtl"));
  }
  const QSizePolicy policy = widget->sizePolicy();
  if (qobject_cast<QGroupBox*>(widget) != nullptr &&
      (policy.horizontalPolicy() != QSizePolicy::Preferred || policy.verticalPolicy() != QSizePolicy::Preferred)) {
    parts << QStringLiteral("policy %1/%2").arg(policyText(policy.horizontalPolicy()), policyText(policy.verticalPolicy()));
  }
  return parts.join(QLatin1Char(' '));
}

inline QString contentText(QObject* object) {
  QStringList parts;
  if (auto* combo = qobject_cast<QComboBox*>(object)) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << quoted(combo->itemText(i));
    parts << QStringLiteral("items [%1] current %2").arg(items.join(QLatin1String(", "))).arg(combo->currentIndex());
  } else if (auto* spin = qobject_cast<QSpinBox*>(object)) {
    parts << QStringLiteral("range %1..%2 value %3").arg(spin->minimum()).arg(spin->maximum()).arg(spin->value());
    if (!spin->suffix().isEmpty()) parts << QStringLiteral("suffix ") + quoted(spin->suffix());
  } else if (auto* edit = qobject_cast<QLineEdit*>(object)) {
    parts << QStringLiteral("text ") + quoted(edit->text());
    if (!edit->placeholderText().isEmpty()) parts << QStringLiteral("placeholder ") + quoted(edit->placeholderText());
    if (edit->maxLength() != 32767) parts << QStringLiteral("maxLength %1").arg(edit->maxLength());
    if (edit->isReadOnly()) parts << QStringLiteral("readOnly");
    if (edit->alignment() != (Qt::AlignLeft | Qt::AlignVCenter)) parts << QStringLiteral("alignment %1").arg(edit->alignment());
  } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
    parts << quoted(button->text());
    if (button->isCheckable()) parts << (button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked"));
  } else if (auto* label = qobject_cast<QLabel*>(object)) {
    parts << quoted(label->text());
  } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
    parts << QStringLiteral("title ") + quoted(group->title());
  } else if (auto* progress = qobject_cast<QProgressBar*>(object)) {
    parts << QStringLiteral("range %1..%2 value %3 alignment %4 inverted %5")
                 .arg(progress->minimum())
                 .arg(progress->maximum())
                 .arg(progress->value())
                 .arg(progress->alignment())
                 .arg(progress->invertedAppearance());
  } else if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) titles << tabs->widget(i)->objectName() + QLatin1Char('=') + quoted(tabs->tabText(i));
    parts << QStringLiteral("tabs [%1] current %2").arg(titles.join(QLatin1String(", "))).arg(tabs->currentIndex());
  } else if (auto* stack = qobject_cast<QStackedWidget*>(object)) {
    parts << QStringLiteral("pages %1 current %2").arg(stack->count()).arg(stack->currentIndex());
  } else if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
    parts << QStringLiteral("columns %1 headers %2 %3 sorting %4 expandsOnDoubleClick %5 tabKeys %6 scroll %7/%8")
                 .arg(tree->columnCount())
                 .arg(quoted(tree->headerItem()->text(0)), quoted(tree->headerItem()->text(1)))
                 .arg(tree->isSortingEnabled())
                 .arg(tree->expandsOnDoubleClick())
                 .arg(tree->tabKeyNavigation())
                 .arg(tree->verticalScrollBarPolicy())
                 .arg(tree->horizontalScrollBarPolicy());
  } else if (auto* text = qobject_cast<QTextEdit*>(object)) {
    parts << (text->isReadOnly() ? QStringLiteral("readOnly") : QStringLiteral("editable"));
  } else if (auto* splitter = qobject_cast<QSplitter*>(object)) {
    parts << (splitter->orientation() == Qt::Horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical"));
  } else if (auto* frame = qobject_cast<QFrame*>(object)) {
    if (frame->frameShape() == QFrame::HLine) parts << QStringLiteral("hline");
    if (frame->frameShadow() == QFrame::Sunken) parts << QStringLiteral("sunken");
  }
  return parts.join(QLatin1Char(' '));
}

inline QStringList dumpForm(QDialog* root) {
  QStringList lines;
  lines << QStringLiteral("QDialog %1 size %2 font %3 title %4 icon %5")
               .arg(root->objectName(), sizeText(root->size()), quoted(root->font().family()),
                    quoted(root->windowTitle()), root->windowIcon().isNull() ? QStringLiteral("none") : QStringLiteral("set"));
  for (QObject* object : root->findChildren<QObject*>()) {
    const QString name = object->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
    QString line = QStringLiteral("%1 %2 in %3").arg(QString::fromLatin1(object->metaObject()->className()), name,
                                                     object->parent()->objectName());
    if (auto* widget = qobject_cast<QWidget*>(object)) {
      const QString state = widgetState(widget);
      if (!state.isEmpty()) line += QStringLiteral(" [") + state + QLatin1Char(']');
    }
    const QString content = contentText(object);
    if (!content.isEmpty()) line += QLatin1Char(' ') + content;
    lines << line;
    if (auto* layout = qobject_cast<QLayout*>(object)) dumpLayout(layout, lines);
  }
  return lines;
}

}  // namespace dv::test
