#include "search_bar.h"

#include <QBoxLayout>
#include <QStyle>

#include "icon_on_first_use.h"
#include "ui_search_bar.h"

namespace {
constexpr int kBarWidth = 200;
constexpr int kBarHeight = 70;
const char kMatchCaseIcon[] = ":/images/google/match_case_FILL0_wght400_GRAD0_opsz48.svg";
const char kRegularExpressionIcon[] = ":/images/google/regular_expression_FILL0_wght400_GRAD0_opsz48.svg";
const char kFilterIcon[] = ":/images/google/filter_alt_FILL0_wght400_GRAD0_opsz48.svg";
const char kSaveIcon[] = ":/images/google/save.svg";
}  // namespace

Search_Bar::Search_Bar(QWidget* parent)
    : QFrame(parent), ui(new Ui::Search_Bar), m_regularExpressionButton(new QToolButton(this)) {
  ui->setupUi(this);
  ui->matchCaseButton->setIcon(iconOnFirstUse(QLatin1String(kMatchCaseIcon)));
  ui->filterButton->setIcon(iconOnFirstUse(QLatin1String(kFilterIcon)));
  ui->saveButton->setIcon(iconOnFirstUse(QLatin1String(kSaveIcon)));
  setFixedSize(kBarWidth, kBarHeight);

  m_regularExpressionButton->setText(tr("Regular Expressions"));
  m_regularExpressionButton->setToolTip(tr("Regular Expressions"));
  m_regularExpressionButton->setIcon(iconOnFirstUse(QLatin1String(kRegularExpressionIcon)));
  m_regularExpressionButton->setCheckable(true);
  m_regularExpressionButton->hide();

  connect(ui->searchBox, &QComboBox::currentTextChanged, this, &Search_Bar::searchTextChanged);
  connect(ui->matchCaseButton, &QToolButton::toggled, this, &Search_Bar::matchCaseChanged);
  connect(m_regularExpressionButton, &QToolButton::toggled, this, &Search_Bar::regularExpressChanged);
  connect(ui->filterButton, &QToolButton::toggled, this, [this](bool on) {
    emit filterChanged(on);
    if (!on) ui->saveButton->setChecked(false);
  });
  connect(ui->saveButton, &QToolButton::toggled, this, &Search_Bar::onSaveToggled);
}

Search_Bar::~Search_Bar() { delete ui; }

void Search_Bar::hideSaveButton() { ui->saveButton->hide(); }

void Search_Bar::focusSearchBox() { ui->searchBox->setFocus(Qt::OtherFocusReason); }

void Search_Bar::onSaveToggled(bool on) {
  emit saveChanged(on);
  // The search cannot change under a running file.
  for (QWidget* control : {static_cast<QWidget*>(ui->searchBox), static_cast<QWidget*>(ui->matchCaseButton),
                           static_cast<QWidget*>(m_regularExpressionButton), static_cast<QWidget*>(ui->filterButton)})
    control->setEnabled(!on);
}

void floatAtTopRight(QWidget* host, Search_Bar* bar, int topGap) {
  auto* column = new QVBoxLayout(host);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);
  column->addSpacing(topGap);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch();
  row->addWidget(bar);
  row->addSpacing(host->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  column->addLayout(row);
  column->addStretch();
}
