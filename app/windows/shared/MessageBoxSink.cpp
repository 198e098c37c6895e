/*
 * Puts a message into a modal box and returns once the operator has closed it. Depending on the
 * number of line breaks it uses a message box or a dialog with a read-only text field, and a
 * scoped object keeps override cursors away meanwhile.
 */
#include "MessageBoxSink.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <vector>

namespace {

// More lines than this go into a scrollable list instead of a plain box.
constexpr int MaxBoxLines = 12;

// Lifts every override cursor for its lifetime, so a box never looks busy.
class NormalCursor {
public:
    NormalCursor()
    {
        // Qt keeps override cursors as a stack, so one restore would only uncover the next; the
        // loop runs until none is left.
        while (const QCursor* cursor = QApplication::overrideCursor()) {
            lifted_.push_back(*cursor);
            QApplication::restoreOverrideCursor();
        }
    }
    ~NormalCursor()
    {
        // The last one lifted was the bottom of the stack, so going backwards rebuilds the
        // original order.
        for (auto cursor = lifted_.rbegin(); cursor != lifted_.rend(); ++cursor)
            QApplication::setOverrideCursor(*cursor);
    }
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;

private:
    std::vector<QCursor> lifted_;
};

void ShowList(const QString& text)
{
    QDialog box(QApplication::activeWindow());
    box.setWindowTitle(QApplication::applicationDisplayName());
    auto* list = new QPlainTextEdit(text, &box);
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(list);
    layout->addWidget(buttons);
    box.resize(560, 360);
    box.exec();
}

} // namespace

void MessageBoxSink::show(const QString& text)
{
    // Has to live until exec() returns in either branch, as its destructor brings the cursors
    // back.
    const NormalCursor normal;
    // Breaks are counted, not lines: 11 breaks make 12 lines and still use the plain box, 12
    // breaks go to the list.
    if (text.count(u'\n') >= MaxBoxLines) {
        ShowList(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
