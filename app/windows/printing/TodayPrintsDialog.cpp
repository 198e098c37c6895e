#include "TodayPrintsDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <numeric>

namespace {

int PrintedCopies(const std::vector<PrintRecord>& records)
{
    return std::accumulate(records.begin(), records.end(), 0, [](int sum, const PrintRecord& record) {
        return sum + (record.outcome == u"已打印" ? record.copies : 0);
    });
}

} // namespace

TodayPrintsDialog::TodayPrintsDialog(const PrintDay& day, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TodayPrintsDialog"));
    setWindowTitle(QStringLiteral("今日打印"));
    LabelSummary = new QLabel(this);
    LabelSummary->setWordWrap(true);
    QString summary = QStringLiteral("今天打印 %1 次，共打印 %2 张").arg(day.records.size()).arg(PrintedCopies(day.records));
    if (!day.problem.isEmpty())
        summary += u'\n' + day.problem;
    LabelSummary->setText(summary);

    TablePrints = new QTableWidget(int(day.records.size()), 4, this);
    TablePrints->setHorizontalHeaderLabels(
        {QStringLiteral("时间"), QStringLiteral("模板"), QStringLiteral("份数"), QStringLiteral("结果")});
    TablePrints->verticalHeader()->hide();
    TablePrints->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TablePrints->setSelectionBehavior(QAbstractItemView::SelectRows);
    TablePrints->horizontalHeader()->setStretchLastSection(true);
    int row = 0;
    for (auto record = day.records.rbegin(); record != day.records.rend(); ++record, ++row) {
        const QStringList cells{record->time.toString(QStringLiteral("HH:mm:ss")), record->templateName,
                                QString::number(record->copies), record->outcome};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setToolTip(cells[column]);
            TablePrints->setItem(row, column, item);
        }
    }
    TablePrints->resizeColumnsToContents();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelSummary);
    layout->addWidget(TablePrints);
    layout->addWidget(buttons);
    resize(640, 400);
}
