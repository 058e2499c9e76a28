// The print button and popup item of the orders tab, on the started program:
// the copies question, the jobs, the rows leaving the list.
#include "ListsFixture.h"

#include <QPushButton>
#include <QRadioButton>

#include "PrintCommand.h"
#include "pocetna1.h"
#include "JobBackend.h"
#include "printer/RawPrinter.h"

namespace {

class PrintWindow : public ListsFixture {
 protected:
  std::vector<std::string> jobs;
  std::vector<int> statuses;
  std::function<bool(TPocetna&, int)> realSetter;
  void SetUp() override {
    ListsFixture::SetUp();
    realSetter = SelectedOrdersStatusSetter();
    printer::SetPrinterBackend(std::make_unique<JobBackend>(&jobs));
    SelectedOrdersStatusSetter() = [this](TPocetna& w, int position) {
      statuses.push_back(position);
      for (const int64_t id : w.Orders()->SelectedIds())
        db::Execute(w.Transakcije, "update nalozi set id_statusa = " + std::to_string(position + 1) +
                                       " where id = " + std::to_string(id));
      w.Transakcije.CommitRetaining();
      return true;
    };
  }
  // Orders stored with that status id.
  int64_t withStatus(int id) {
    db::Query q(tr());
    q.SQL.Add("select count(*) as n from nalozi where id_statusa = " + std::to_string(id));
    q.Open();
    return q.FieldByName("n").AsInteger();
  }
  void TearDown() override {
    SelectedOrdersStatusSetter() = realSetter;
    printer::SetPrinterBackend(nullptr);
    ListsFixture::TearDown();
  }
};

TEST_F(PrintWindow, CopiesQuestionJobsAndRowsLeavingTheList) {
  for (int i = 0; i < 3; ++i) addOrder({});
  TPocetna& w = start();
  w.StampacSivTip->setCurrentIndex(0);
  w.vrPismoMatricniLatinica->setChecked(true);
  w.BrKopijaNaloga->setChecked(true);
  w.BrKopijaSiv->setValue(3);
  w.OpcijeOnPrintStatus->setCurrentIndex(1);
  ASSERT_EQ(orders()->model()->rowCount(), 3);

  // Cancel, and a text that is no number: nothing at all.
  selectRows(orders(), {0, 2});
  dialogs.inputs = {std::nullopt, QString("dva")};
  child<QPushButton>("BitBtn13")->click();
  w.Orders()->MenuItem(14)->trigger();
  EXPECT_TRUE(jobs.empty());
  EXPECT_TRUE(dialogs.messages.empty());

  // Counts outside the options' range: a warning each, no job, the orders
  // keep their status and stay in the list.
  dialogs.inputs = {QString("0"), QString("-2"), QString("1000")};
  for (int i = 0; i < 3; ++i) child<QPushButton>("BitBtn13")->click();
  EXPECT_TRUE(jobs.empty());
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(orders()->model()->rowCount(), 3);
  EXPECT_EQ(withStatus(1), 3);
  ASSERT_EQ(dialogs.messages.size(), 3u);
  for (const auto& m : dialogs.messages) {
    EXPECT_EQ(m.caption, "Štampa");
    EXPECT_EQ(m.text, "Broj kopija mora biti od 1 do 999. Ništa nije odštampano.");
  }
  dialogs.messages.clear();
  // The options' edit itself holds no count outside the range.
  EXPECT_EQ(w.BrKopijaSiv->minimum(), 1);
  EXPECT_EQ(w.BrKopijaSiv->maximum(), 999);

  dialogs.inputs = {QString("2")};
  RemovalSignals removal(orders()->model());
  child<QPushButton>("BitBtn13")->click();
  ASSERT_EQ(jobs.size(), 4u);  // two orders, two copies each
  EXPECT_EQ(statuses, std::vector<int>{1});
  EXPECT_EQ(orders()->model()->rowCount(), 1);  // the printed rows left the list
  EXPECT_TRUE(removal.OnePass()) << removal.rowsRemoved << " removals";  // both at once, not one by one
  EXPECT_EQ(cell(orders(), 0, 0), "2.");
  EXPECT_EQ(withStatus(2), 2);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Info") << dialogs.messages[0].text;
  EXPECT_EQ(w.BrKopijaSiv->value(), 3);  // the answer is not kept
  EXPECT_NE(summary().find("100,00"), std::string::npos);
}

}  // namespace
