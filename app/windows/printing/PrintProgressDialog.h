#pragma once

#include <QDialog>

#include <functional>

class PrintProgress;
class QLabel;
class QProgressBar;
class QPushButton;

// Shows a running print: the printer's condition, the share of the page
// sent, and a Cancel button (Esc too) that calls `onCancel` once.
class PrintProgressDialog : public QDialog {
    Q_OBJECT

public:
    PrintProgressDialog(PrintProgress& progress, std::function<void()> onCancel,
                        QWidget* parent = nullptr);

    QLabel* LabelState;
    QProgressBar* ProgressSent;
    QPushButton* BtCancel;

    void reject() override; // Esc and the Cancel button

private:
    void refresh();

    PrintProgress& progress_;
    std::function<void()> onCancel_;
};
