#pragma once

#include "PrintLog.h"

#include <QDialog>

class QLabel;
class QTableWidget;

// "今日打印": today's prints from the print log, newest first, with what
// could not be read of the log said above the list.
class TodayPrintsDialog : public QDialog {
    Q_OBJECT

public:
    TodayPrintsDialog(const PrintDay& day, QWidget* parent = nullptr);

    QLabel* LabelSummary;
    QTableWidget* TablePrints;
};
