#pragma once
// Before Orvo Bank keeps the club's money the director types how much lies
// in each place now; the start page posts it. The restart sheet throws the
// accounting away after the word «заново», and the start page comes back.

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include "core/data/orvobank.h"
#include "widgets/sheet_form.h"
#include "widgets/write_run.h"

class Btn;
class FloatingField;
class MoneyField;
class QLabel;

// The start button: "Сохраняю…" and off while its write runs, the failure of
// that write in red above it. A press goes to the page with the button held;
// the page checks what was typed and runs the write with it.
class ObStartButton : public QWidget {
    Q_OBJECT
public:
    using Work = std::function<QCoro::Task<>(Press)>;
    explicit ObStartButton(Work onPressed, QWidget *parent = nullptr);
    void press();
    // "Сохраняю…" while the write runs (hiding the last failure).
    void setSaving(bool saving);
    // A write's failure, in red above the button.
    std::function<void(const QString &)> failedAbove();
    bool busy() const;
    QString error() const;
    Btn *button() const { return _button; }

private:
    Work _onPressed;
    QLabel *_error;
    Btn *_button;
};

// The start page's body: the note on the drawer, the fields of the club's
// money and of the director's own, the start button. A later state changes
// only the note: what is typed stays.
class ObStartPage : public QWidget {
    Q_OBJECT
public:
    explicit ObStartPage(const ObState &state, QWidget *parent = nullptr);
    void setData(const ObState &state);
    // "Касса считается сама из смены — сейчас в ящике ₸ 0." and the shift sentence.
    static QString cashNote(const ObState &state);
    // The typed text of each wallet's field.
    QMap<QString, QString> typed() const;
    MoneyField *field(const QString &wallet) const { return _fields.value(wallet); }
    ObStartButton *startButton() const { return _start; }

private:
    QCoro::Task<> start(Press held);

    QLabel *_note;
    QMap<QString, MoneyField *> _fields;
    ObStartButton *_start;
};

// "Начать учёт заново?": the word «заново», then the reset.
class ObResetSheet : public SheetForm {
    Q_OBJECT
public:
    explicit ObResetSheet(QWidget *parent = nullptr);
    FloatingField *word() const { return _word; }

private:
    FloatingField *_word;
};
