/*
 * Mirrors a PrintProgress on screen and passes on the operator's wish to cancel. Each changed
 * signal leads to refresh, which reads text and percentage anew; the progress object is held by
 * reference and must outlive the dialog.
 */
#include "PrintProgressDialog.h"

#include "PrintProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

PrintProgressDialog::PrintProgressDialog(PrintProgress& progress, std::function<void()> onCancel,
                                         QWidget* parent)
    : QDialog(parent), progress_(progress), onCancel_(std::move(onCancel))
{
    setObjectName(QStringLiteral("PrintProgressDialog"));
    setWindowTitle(QStringLiteral("打印"));
    setWindowModality(Qt::ApplicationModal);
    LabelState = new QLabel(this);
    ProgressSent = new QProgressBar(this);
    ProgressSent->setRange(0, 100);
    BtCancel = new QPushButton(QStringLiteral("取消"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelState);
    layout->addWidget(ProgressSent);
    layout->addWidget(BtCancel, 0, Qt::AlignRight);
    setMinimumWidth(360);
    connect(BtCancel, &QPushButton::clicked, this, &PrintProgressDialog::reject);
    connect(&progress_, &PrintProgress::changed, this, &PrintProgressDialog::refresh);
    // Shows the present state at once, without waiting for the first changed signal.
    refresh();
}

void PrintProgressDialog::refresh()
{
    LabelState->setText(progress_.text());
    ProgressSent->setValue(progress_.percent());
}

// The dialog stays until the print has ended; cancelling only asks for it.
void PrintProgressDialog::reject()
{
    // The disabled button doubles as the mark that cancelling was asked for, so a later Esc does
    // nothing. QDialog::reject is not called, which keeps the dialog open until done() closes it.
    if (!BtCancel->isEnabled())
        return;
    BtCancel->setEnabled(false);
    progress_.markCancelling();
    onCancel_();
}
