// The console's arrangement: tab pages dragged between tab widgets, "Move to Other View", and the panes that a
// click on a splitter handle closes and reopens.
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSplitter>
#include <QTest>

#include "console_fixture.h"
#include "custom_tabwidget.h"
#include "dravo_com.h"
#include "dv_spliter.h"
#include "screens.h"
#include "wait_bound.h"

namespace {

// A second pane that asks for a known width.
class Pane : public QLabel {
 public:
  static constexpr int kHintWidth = 150;
  QSize sizeHint() const override { return {kHintWidth, 40}; }
};

// A drop of `data` on `target` at `position`; whether it was accepted.
bool drop(QWidget* target, QMimeData* data, const QPoint& position) {
  QDragEnterEvent enter(position, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent dropped(position, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &dropped);
  return dropped.isAccepted();
}

QMimeData* dragData(const QByteArray& source, const QByteArray& index) {
  auto* data = new QMimeData;
  if (!source.isNull()) data->setData(QStringLiteral("TabWidgetPtr"), source);
  if (!index.isNull()) data->setData(QStringLiteral("TabBarIndex"), index);
  return data;
}

QByteArray addressText(const QWidget* widget) { return QByteArray::number(reinterpret_cast<quintptr>(widget)); }

QStringList tabTexts(const QTabWidget* tabs) {
  QStringList texts;
  for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
  return texts;
}

void addPages(QTabWidget* tabs, const QStringList& texts) {
  for (const QString& text : texts) tabs->addTab(new QLabel(text), text);
}

void processDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class ConsoleTabs : public console_test::ConsoleTest {};

TEST_F(ConsoleTabs, ADroppedPageMovesOverAndTheEmptiedTabWidgetGoes) {
  CustomTabwidget target;
  addPages(&target, {"a"});
  QPointer<CustomTabwidget> source = new CustomTabwidget;
  addPages(source, {"b", "c"});
  source->setCurrentIndex(1);
  std::unique_ptr<QMimeData> data(dragData(addressText(source), "1"));
  EXPECT_TRUE(drop(&target, data.get(), {10, 40}));
  EXPECT_EQ(tabTexts(&target), QStringList({"a", "c"}));
  EXPECT_EQ(tabTexts(source), QStringList({"b"}));

  data.reset(dragData(addressText(source), "0"));
  EXPECT_TRUE(drop(&target, data.get(), {10, 40}));
  EXPECT_EQ(tabTexts(&target), QStringList({"a", "c", "b"}));
  processDeletes();
  EXPECT_TRUE(source.isNull());
}

TEST_F(ConsoleTabs, DropsThatNameNoLiveTabWidgetOrNoTabChangeNothing) {
  CustomTabwidget target;
  addPages(&target, {"a"});
  CustomTabwidget source;
  addPages(&source, {"b"});
  QLabel notATabWidget;
  const struct {
    const char* what;
    QByteArray source;
    QByteArray index;
  } cases[] = {
      {"an address no tab widget has", "12345", "0"},
      {"a widget that is no tab widget", addressText(&notATabWidget), "0"},
      {"no number", "0x7ffe", "0"},
      {"an index beyond the tabs", addressText(&source), "1"},
      {"a negative index", addressText(&source), "-1"},
      {"no source", QByteArray(), "0"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<QMimeData> data(dragData(c.source, c.index));
    EXPECT_FALSE(drop(&target, data.get(), {10, 40})) << c.what;
    EXPECT_FALSE(drop(target.tabBar(), data.get(), target.tabBar()->tabRect(0).center())) << c.what;
    EXPECT_EQ(tabTexts(&target), QStringList({"a"})) << c.what;
    EXPECT_EQ(tabTexts(&source), QStringList({"b"})) << c.what;
  }
  // A drag of something else is not even taken in.
  std::unique_ptr<QMimeData> text(new QMimeData);
  text->setText(QStringLiteral("hello"));
  EXPECT_FALSE(drop(&target, text.get(), {10, 40}));
}

TEST_F(ConsoleTabs, DropsOnATabBarReorderOrBringThePageToThatPlace) {
  CustomTabwidget tabs;
  addPages(&tabs, {"a", "b", "c"});
  tabs.resize(400, 200);
  tabs.show();
  QTabBar* bar = tabs.tabBar();
  std::unique_ptr<QMimeData> data(dragData(addressText(&tabs), "2"));
  EXPECT_TRUE(drop(bar, data.get(), bar->tabRect(0).center()));
  EXPECT_EQ(tabTexts(&tabs), QStringList({"c", "a", "b"}));

  QPointer<CustomTabwidget> other = new CustomTabwidget;
  addPages(other, {"d"});
  data.reset(dragData(addressText(other), "0"));
  EXPECT_TRUE(drop(bar, data.get(), bar->tabRect(1).center()));
  EXPECT_EQ(tabTexts(&tabs), QStringList({"c", "d", "a", "b"}));
  processDeletes();
  EXPECT_TRUE(other.isNull());
}

TEST_F(ConsoleTabs, MoveToOtherViewOpensTheCurrentPageInANewPaneThatOffersItAgain) {
  DRAVO_COM window;
  auto* first = window.findChild<CustomTabwidget*>();
  auto* splitter = qobject_cast<QSplitter*>(first->parentWidget());
  ASSERT_NE(splitter, nullptr);

  // Dropping a tab on its own page area offers the menu.
  std::unique_ptr<QMimeData> data(dragData(addressText(first), "0"));
  EXPECT_TRUE(drop(first, data.get(), {100, 100}));
  QMenu* menu = first->findChild<QMenu*>();
  EXPECT_TRUE(menu->isVisible());
  menu->close();

  first->setCurrentIndex(2);
  console_test::action(first, "Move to Other View")->trigger();
  ASSERT_EQ(splitter->count(), 2);
  auto* second = qobject_cast<CustomTabwidget*>(splitter->widget(1));
  EXPECT_EQ(tabTexts(first), QStringList({"Com Tool", "Protocol Package"}));
  EXPECT_EQ(tabTexts(second), QStringList({"Message Statistics"}));

  // A pane with one page keeps it; the new pane offers the move too.
  console_test::action(second, "Move to Other View")->trigger();
  EXPECT_EQ(splitter->count(), 2);
  first->setCurrentIndex(1);
  console_test::action(first, "Move to Other View")->trigger();
  ASSERT_EQ(splitter->count(), 3);
  console_test::action(second, "Move to Other View")->trigger();
  EXPECT_EQ(splitter->count(), 3);

  data.reset(dragData(addressText(splitter->widget(2)), "0"));
  EXPECT_TRUE(drop(second, data.get(), {100, 100}));
  processDeletes();
  ASSERT_EQ(splitter->count(), 2);
  EXPECT_EQ(tabTexts(second), QStringList({"Message Statistics", "Protocol Package"}));
  window.resize(1200, 500);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, dravo_test::kWaitMs));
  EXPECT_TRUE(saveScreen(&window, QStringLiteral("console-two-panes")));
}

class PaneSplitter : public console_test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    splitter.addWidget(new QLabel(QStringLiteral("main")));
    splitter.addWidget(new Pane);
    splitter.resize(kLength, 200);
    splitter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter, dravo_test::kWaitMs));
    splitter.setHandlePosition(-1);
  }
  int paneSize() const { return splitter.sizes().last(); }
  void click(int heldMs = 0) {
    QSplitterHandle* handle = splitter.handle(1);
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->rect().center(), heldMs);
  }

  static constexpr int kLength = 600;
  DV_Spliter splitter{Qt::Horizontal, QIcon(), QIcon()};
};

TEST_F(PaneSplitter, AQuickClickTogglesThePaneAndReopensItAtItsRememberedSize) {
  EXPECT_EQ(paneSize(), 0);
  click();
  // Never opened: the pane's size hint, handle included.
  EXPECT_EQ(paneSize(), Pane::kHintWidth - DV_Spliter::kHandleWidth);
  splitter.setHandlePosition(kLength - 300);
  click();
  EXPECT_EQ(paneSize(), 0);
  click();
  EXPECT_EQ(paneSize(), 300 - DV_Spliter::kHandleWidth);
  // A slow click is a drag that went nowhere.
  click(Spliter_Handle::kClickMs + 50);
  EXPECT_EQ(paneSize(), 300 - DV_Spliter::kHandleWidth);
}

TEST_F(PaneSplitter, ShowingAndHidingThePaneKeepsItsSize) {
  splitter.setHandlePosition(kLength - 200);
  splitter.emitVisible(false);
  EXPECT_TRUE(splitter.widget(1)->isHidden());
  splitter.emitVisible(true);
  EXPECT_FALSE(splitter.widget(1)->isHidden());
  EXPECT_EQ(paneSize(), 200 - DV_Spliter::kHandleWidth);
  // The handle alone counts as closed: a click opens the pane.
  splitter.setHandlePosition(kLength - DV_Spliter::kHandleWidth);
  click();
  EXPECT_EQ(paneSize(), 200 - DV_Spliter::kHandleWidth);
}

}  // namespace
